// The book editor's content tools: Paragraph, two heading levels, bulleted and numbered lists,
// table, styled box and picture, appended to the scene editor's format toolbar. They act at the
// caret of the editor the toolbar drives, keep their ticks in step with that caret, hand every
// result to the scene editor's normaliser, and keep styled boxes in their look after each edit.
#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTextCharFormat>
#include <QTextEdit>
#include <QTextListFormat>

class QAction;
class QTimer;
class QToolBar;
class SceneEditor;

inline constexpr char SETTING_SHOW_CONTENT_TOOLS[] = "book_show_content_tools";
inline constexpr bool SETTING_SHOW_CONTENT_TOOLS_DEFAULT = false;

class BookContentTools : public QObject {
    Q_OBJECT
public:
    // Appends a separator and the eight actions to the scene editor's format toolbar, which must
    // exist, as must its editor.
    explicit BookContentTools(SceneEditor& scene_editor);

    SceneEditor& scene_editor;
    QToolBar* const toolbar;

    // Every toolbar entry added, in order: the separator, then the eight actions.
    const QList<QAction*>& actions() const { return actions_; }
    // The action of a state key: "p", "h1", "h2", "ul", "ol", "table", "styled_box" or "image".
    QAction* action(const QString& state_key) const { return state_actions_.value(state_key); }

    void set_visible(bool visible);
    bool is_visible() const;
    // The setting "book_show_content_tools"; false when unreadable.
    bool is_enabled_in_settings() const;

    // Schedules one refresh of the ticks for `editor` (the driven editor when none); any number
    // of calls in one turn of the event loop give one refresh.
    void update_state(QTextEdit* editor = nullptr);

    // The typography of the driven editor's scene editor.
    QTextCharFormat _body_char_format(bool bold = false, bool italic = false) const;
    QTextCharFormat _heading_char_format(int level) const;

    void apply_paragraph();
    void apply_h1();
    void apply_h2();
    void apply_ul();
    void apply_ol();
    void insert_table();
    void insert_styled_box();
    void insert_image();

private:
    void _add_action(const QString& text, const QString& tip, const QString& icon_file, const QString& state_key,
                     void (BookContentTools::*operation)());
    void _apply_heading(int level);
    void _apply_list(QTextListFormat::Style style);
    void _trigger(const QString& state_key, void (BookContentTools::*operation)());
    void _refuse_in_box();
    QTextEdit* _driven_editor() const;
    SceneEditor& _driven_scene_editor() const;
    void _finish_paragraph_edit(QTextEdit& editor, const QTextCharFormat& typing);
    void _run_normaliser();
    void _apply_state();
    void _fix_boxes();

    QList<QAction*> actions_;
    QHash<QString, QAction*> state_actions_;
    QPointer<QTextEdit> state_editor_;
    QTimer* state_timer_;
    QTimer* box_fix_timer_;
};
