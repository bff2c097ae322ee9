// The page designer's way into the window: the Sources clipboard it pastes from, whether its tab
// is the one shown, and the project and outliner object its dynamic texts show.
#pragma once

#include "designer/designer_host.h"

class MainWindow;

class DesignerAdapter : public DesignerHost {
public:
    explicit DesignerAdapter(MainWindow& window) : window_(window) {}

    const QList<SourcesClipboardEntry>& sources_clipboard() const override;
    bool designer_tab_current() const override;
    const Project* current_project() const override;
    OutlineObject current_outline_object() const override;
    OutlineObject first_selected_outline_object() const override;

private:
    MainWindow& window_;
};
