// The Styled Book settings: the cover, mirrored margins, the publishing style, chapter and scene
// titles, the title page, the table of contents and what it lists, page numbers, indentation
// and the certificate.
#pragma once

#include "publishing/mode_panel.h"

#include <functional>

// The user's word for a level of the story tree ("Act", "Chapter", "Scene").
using StructureLabels = std::function<QString(const QString& internal_name)>;

class QComboBox;

class StyledBookPanel : public ModePanel {
    Q_OBJECT
public:
    explicit StyledBookPanel(const StructureLabels& labels, QWidget* parent = nullptr);

    // Lists the styles anew, after one was created, renamed, deleted or imported. The chosen style
    // stays chosen; when it is gone, "default" is, and the change is announced.
    void refresh_style_names();

private:
    QWidget* _build_contents_block(const StructureLabels& labels);

    QComboBox* style_box_ = nullptr;
};
