// The continuous view: every scene of a chapter, an act or a book as one scrolling column of scene
// blocks with a separator between neighbours, for reading and editing across scene boundaries.
// Each block edits its own scene's current version; edits are written back block by block, only
// from the blocks that changed. Blocks build their editors as they come into view, so a whole book
// opens at once. The Writer host owns one and moves it between the book and screenplay panes.
#pragma once

#include "writer/aggregate_scope.h"

#include <QLabel>
#include <QPointer>
#include <QScrollArea>

#include <memory>
#include <optional>

class QVBoxLayout;
class SceneBlockWidget;
class SeparatorWidget;
class WriterController;

class AggregateView : public QScrollArea {
    Q_OBJECT
public:
    // A scrolled-to block starts this far below the top of the view.
    static constexpr int SCROLL_TOP_GAP = 8;
    static constexpr int SPACER_EXTRA = 24;
    // Blocks this many view heights above and below what shows are built ahead of the scrolling.
    static constexpr double BUILD_AHEAD_SCREENS = 1.0;

    explicit AggregateView(WriterController& host, QWidget* parent = nullptr);

    // Rebuilds the column for `scope` ("chapter", "act" or "book") around `anchor`, in `mode`
    // ("book" or "script").
    void show_scope(const QString& scope, const std::shared_ptr<Scene>& anchor,
                    const QString& mode = QStringLiteral("book"));
    // Re-syncs the column with the story's structure; rebuilds only when the scenes or the
    // separators between them differ from what shows.
    void rebuild_if_active();
    // Rebuilds for the current scope in any case, around `anchor` (else the kept anchor, else the
    // current scene, else the project's first scene).
    void force_rebuild(const std::shared_ptr<Scene>& anchor = nullptr);
    // A full rebuild that keeps the scroll position, for blocks measured at a width that changed.
    void replicate_chapter_refresh();
    // Writes every changed block back into its scene; clean blocks are skipped.
    void flush_all();
    // Shows the scene's block 8 px below the top and gives it the keyboard focus, on the next turn.
    void scroll_to_scene(const std::shared_ptr<Scene>& scene);
    // Highlights `term` (case-insensitive) in every block and returns how many matches there
    // are; with `jump`, shows the first and puts the caret on it.
    int highlight_matches(const QString& term, bool jump = true);
    // The blocks whose text holds `term` (case-insensitive), and the block of `scene` in any case,
    // in column order; each built.
    QList<SceneBlockWidget*> blocks_holding(const QString& term, const Scene* scene);
    // Scrolls the column so that the caret of the block's editor shows.
    void reveal_caret(const SceneBlockWidget& block);
    void set_separator_lines_visible(bool visible);
    // The single editors' zoom, book or script font and text colour on every built block (a
    // block built later takes them as it is built), and the page width for them.
    void follow_writer_look();
    // The writer's text colour on every built block.
    void apply_text_color();
    // The column's width for the zoom and the Fixed Width choice; every block fits its height again.
    void refresh_page_layout();
    void show_separator_menu(SeparatorWidget* separator, const QPoint& global_pos);
    // Blocks of these scenes show the model's text again, discarding their own.
    void reload_scenes(const QList<std::shared_ptr<Scene>>& scenes);

    const std::optional<QString>& scope() const { return scope_; }
    const QString& mode() const { return mode_; }
    const std::shared_ptr<Scene>& anchor() const { return anchor_; }
    const QList<SceneBlockWidget*>& blocks() const { return blocks_; }
    const QList<SeparatorWidget*>& separators() const { return separators_; }
    bool lines_visible() const { return lines_visible_; }
    // The scene's block, built; none when the scene has no block.
    SceneBlockWidget* built_block_of(const Scene* scene);
    // "Nothing to display here yet." while no scene shows; none otherwise.
    QLabel* placeholder() const { return placeholder_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void _clear();
    void _rebuild(const std::shared_ptr<Scene>& anchor);
    void _build_block(SceneBlockWidget* block);
    void _build_blocks_in_view();
    void _on_block_focused(SceneBlockWidget* block);
    // Highlights the term in a built block; returns where its matches start.
    QList<int> _apply_highlights(SceneBlockWidget* block);
    void _on_block_edited(SceneBlockWidget* block, bool first);
    void _typewriter_pass(SceneBlockWidget* block);
    void _size_spacer();
    void _restore_single_editor_targets();
    // The kept anchor while it is in the project, else the current scene, else the first scene.
    std::shared_ptr<Scene> _live_anchor(const std::shared_ptr<Scene>& preferred) const;
    ScopeColumn _shown_column() const;

    WriterController& host_;
    QWidget* page_;
    QVBoxLayout* layout_;
    QPointer<QWidget> spacer_;
    QPointer<QLabel> placeholder_;
    QList<SceneBlockWidget*> blocks_;
    QList<SeparatorWidget*> separators_;
    std::optional<QString> scope_;
    QString mode_ = QStringLiteral("book");
    std::shared_ptr<Scene> anchor_;
    bool lines_visible_ = true;
    bool building_ = false;
    bool settling_ = false;
    // The caret height typewriter scrolling keeps while the writer types on.
    std::optional<double> typewriter_anchor_;
    QString highlight_term_;
};
