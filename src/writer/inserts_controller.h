// The book editor's side of insert tokens: it shows each token of the stored text as a marker
// picture, turns markers back into tokens when the text is stored, shows what a marker names when
// the pointer rests on it, offers the Insert sub-menus and the style change, and inserts markers
// for Sources items and designer frames and pages.
#pragma once

#include <QList>
#include <QObject>
#include <QTextCursor>

#include <functional>
#include <memory>
#include <optional>

class PersistentFontTextEdit;
struct LinkedSource;
class Project;
class QMenu;
struct Scene;

class InsertsController : public QObject {
    Q_OBJECT
public:
    using SceneGetter = std::function<std::shared_ptr<Scene>()>;
    using ProjectGetter = std::function<Project*()>;

    // A marker character of the document and the token it stands for.
    struct MarkerAt {
        int start = 0;
        int end = 0;
        QString token_text;
    };

    // Gives `editor` a document that shows the marker pictures and watches its viewport for tool
    // tips. A getter that fails counts as no scene or no project.
    InsertsController(PersistentFontTextEdit* editor, SceneGetter scene_getter, ProjectGetter project_getter,
                      QObject* parent = nullptr);

    // Loads stored text with its tokens as markers.
    void on_set_html(const QString& html);
    // The editor's HTML with its markers as tokens again.
    QString read_html() const;

    // "Change Insert Style…" for the Sources marker at `click_cursor`, followed by a separator;
    // nothing elsewhere or on a frame or page marker.
    void add_change_style_entry(QMenu& menu, const QTextCursor& click_cursor);
    // A separator and the six Insert sub-menus: the Sources items linked to the scene or the
    // chapter, act and book that hold it, and the designer's frames and Referenced pages.
    void build_context_menu(QMenu& parent_menu);

    // Inserts a marker for the Sources item with that id at the caret, in the item's own default
    // style; nothing for an unknown id or an item that cannot be inserted (a PDF).
    void insert_source(const QString& source_id, const QString& expected_type);
    // Inserts a marker for "[kind:content_name/ref_name]"; `kind` is "frame" or "page".
    void insert_designer_ref(const QString& kind, const QString& content_name, const QString& ref_name);

    std::optional<MarkerAt> token_at_cursor(const QTextCursor& cursor) const;
    // A cursor selecting the Sources marker at `cursor` (frame and page markers carry no style).
    std::optional<QTextCursor> cursor_at_insert(const QTextCursor& cursor) const;
    // Lets the writer choose another style for the selected Sources marker, as one undo step.
    void change_style_at(QTextCursor insert_cursor);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::optional<MarkerAt> _marker_at_position(int pos) const;
    bool _insert_marker(const QString& token_text);
    void _add_sources_submenu(QMenu& menu, const QList<LinkedSource>& sources, const QString& type,
                              const QString& empty_label);
    void _populate_designer_submenu(QMenu& menu, const QString& kind, const QString& empty_label);
    std::shared_ptr<Scene> _scene() const;
    Project* _project() const;

    PersistentFontTextEdit* editor_;
    SceneGetter scene_getter_;
    ProjectGetter project_getter_;
};
