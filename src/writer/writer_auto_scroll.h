// Typewriter and snap scrolling of the Writer's two single editors. The editors never scroll
// themselves: each grows to its document plus room below, inside a scroll area, and after every
// edit or caret move one pass on the next turn of the event loop scrolls that area so the caret
// stays at the chosen height (typewriter) or jumps back up once it nears the bottom (snap).
#pragma once

#include "writer/writer_scroll.h"

#include <QHash>
#include <QObject>
#include <QPointer>

#include <optional>
#include <utility>

class AppSettings;
class QScrollArea;
class QTextEdit;

class WriterAutoScroll : public QObject {
    Q_OBJECT
public:
    static inline const QString BOOK = QStringLiteral("book");
    static inline const QString SCREENPLAY = QStringLiteral("screenplay");

    WriterAutoScroll(const AppSettings& settings, bool typewriter_on, QObject* parent = nullptr);

    // The editor of a mode ("book" or "screenplay") and the scroll area that moves it; its passes
    // follow its edits and caret moves, and a mouse button held in it pauses them.
    void attach(const QString& mode, QTextEdit* editor, QScrollArea* scroll);

    bool typewriter_mode_enabled() const { return typewriter_mode_enabled_; }
    // For this run only (the setting is never written); re-centres the editor of `mode` at once.
    void toggle_typewriter_mode(bool enabled, const QString& mode);
    WriterScrollSettings _writer_scroll_settings() const { return read_writer_scroll_settings(settings_); }

    // An Enter key was typed; the next pass scrolls for it even with only-on-Enter set.
    void note_enter() { _writer_scroll_enter_pending = true; }
    bool enter_pending() const { return _writer_scroll_enter_pending; }
    // Whether an Enter waits for its scroll, for a pass made elsewhere (the continuous view); clears it.
    bool take_enter() { return std::exchange(_writer_scroll_enter_pending, false); }
    bool mouse_active() const { return _writer_scroll_mouse_active; }
    // Drops the anchor of "book" or "screenplay", or of both without a mode.
    void _invalidate_typewriter_anchor(const std::optional<QString>& mode = std::nullopt);
    std::optional<double> anchor(const QString& mode) const;

    // Keeps room below an editor's text so its last line can reach the target height.
    void _ensure_writer_bottom_padding(QTextEdit* editor, QScrollArea* scroll) const;
    // Both editors' room, after their layout changed.
    void ensure_all_padding() const;
    // One scroll pass for the editor of `mode`; nothing for a hidden editor.
    void _writer_auto_scroll(const QString& mode, bool for_enter = false, bool forced = false);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Target {
        QPointer<QTextEdit> editor;
        QPointer<QScrollArea> scroll;
    };
    // Runs the mode's pass on the next turn of the event loop, once however many edits ask.
    void _schedule(const QString& mode);

    const AppSettings& settings_;
    QHash<QString, Target> targets_;
    QHash<QString, bool> scheduled_;
    bool typewriter_mode_enabled_;
    QHash<QString, double> _typewriter_anchor;
    bool _writer_scroll_enter_pending = false;
    bool _writer_scroll_mouse_active = false;
};
