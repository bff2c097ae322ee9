// The Jotter: a modal dialog for typing an outline as indented text, one item per line, the tabs
// choosing its level from book to card, added to the outliner as one undo step.
#pragma once

#include "outline/jotter_outline.h"

#include <QDialog>

class JotterColumnHeader;
class JotterHost;
class JotterTextEdit;
class QPushButton;
class StudioContext;

class JotterDialog : public QDialog {
    Q_OBJECT
public:
    // Grey at this alpha stripes every other column of the editor and its header.
    static constexpr int STRIPE_ALPHA = 35;

    JotterDialog(StudioContext& context, JotterHost& main_window, QWidget* parent = nullptr);

    JotterTextEdit* editor() const { return editor_; }
    JotterColumnHeader* column_header() const { return header_; }
    QPushButton* add_button() const { return add_button_; }

    JotterParse _parse_buffer() const;
    // Parses, anchors and adds the outline; errors are shown and leave the text for correction.
    void _on_add_clicked();

private:
    // The user's words for the four story levels, then "Card".
    QStringList _column_labels() const;
    void _show_warning(const QString& text);

    StudioContext& context_;
    JotterHost& main_window_;
    const QStringList labels_;
    JotterTextEdit* editor_ = nullptr;
    JotterColumnHeader* header_ = nullptr;
    QPushButton* add_button_ = nullptr;
};
