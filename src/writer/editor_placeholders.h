// A stand-in for the screenplay editor until it is built: a plain text surface that the Writer
// frame holds, whose document reports changes like the real editor will.
#pragma once

#include <QTextEdit>

// A typewriter-pitch page of 60 characters.
class ScreenplayEditPlaceholder : public QTextEdit {
    Q_OBJECT
public:
    static constexpr int PAGE_WIDTH_CHARS = 60;

    explicit ScreenplayEditPlaceholder(QWidget* parent = nullptr);

    int page_width_chars() const { return PAGE_WIDTH_CHARS; }
    qreal char_width() const;
    QString current_font_family() const;

    // What the Writer host asks of the screenplay editor. A plain text surface has no element
    // marks to recover, no spelling marks and no zoom.
    void restore_block_data_from_margins() {}
    void _clear_undo_history() { document()->clearUndoRedoStacks(); }
    void set_spell_check(bool, const QString&) {}
    void set_zoom_level(int) {}
};
