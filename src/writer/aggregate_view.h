// The continuous view: every scene of a chapter, an act or a book as one scrolling column of scene
// blocks with a separator between neighbours, for reading and editing across scene boundaries.
// Each block edits its own scene's current version; edits are written back block by block, only
// from the blocks that changed. Blocks are made as they come near the view, a few per turn of the
// event loop, so a whole book opens at once; until then the column keeps the height their text is
// expected to need, and the block at the view's top keeps its place while the heights settle.
// The Writer host owns one and moves it between the book and screenplay panes.
#pragma once

#include "writer/aggregate_build_order.h"
#include "writer/aggregate_scope.h"

#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QSet>
#include <QTimer>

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
    // A turn of the event loop builds blocks for about this long, and at least one.
    static constexpr int BUILD_SLICE_MS = 25;
    // A turn of the event loop gives blocks out of view a new script font for about this long,
    // and at least one.
    static constexpr int FONT_SLICE_MS = 15;

    explicit AggregateView(WriterController& host, QWidget* parent = nullptr);

    // Rebuilds the column for `scope` ("chapter", "act" or "book") around `anchor`, in `mode`
    // ("book" or "script"). The scene at the top of the view stays there when it is in the new column.
    void show_scope(const QString& scope, const std::shared_ptr<Scene>& anchor,
                    const QString& mode = QStringLiteral("book"));
    // Re-syncs the column with the story's structure; rebuilds only when the scenes or the
    // separators between them differ from what shows.
    void rebuild_if_active();
    // Rebuilds for the current scope in any case, around `anchor` (else the kept anchor, else the
    // current scene, else the project's first scene).
    void force_rebuild(const std::shared_ptr<Scene>& anchor = nullptr);
    // A full rebuild that keeps the view where it is, for blocks measured at a width that changed.
    void replicate_chapter_refresh();
    // Writes every changed block back into its scene; clean blocks are skipped.
    void flush_all();
    // Shows the scene's block 8 px below the top, there to stay while the blocks around it are
    // built, and gives it the keyboard focus on a later turn.
    void scroll_to_scene(const std::shared_ptr<Scene>& scene);
    // True while blocks within reach of the view wait to be built.
    bool building_in_slices() const { return build_timer_.isActive(); }
    // True while built blocks out of view wait for the script font the writer chose.
    bool restyling_in_slices() const { return font_timer_.isActive(); }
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
    // The script's font family on every built script block: a font, not a zoom or a colour, so
    // nothing else is restyled. The blocks in view take it at once, the others a slice per turn,
    // nearest the view first; writing the blocks back takes it on the rest first.
    void follow_script_font();
    // The column's width for the zoom and the Fixed Width choice; every block fits its height again.
    void refresh_page_layout();
    void show_separator_menu(SeparatorWidget* separator, const QPoint& global_pos);
    // Blocks of these scenes show the model's text again, discarding their own.
    void reload_scenes(const QList<std::shared_ptr<Scene>>& scenes);

    const std::optional<QString>& scope() const { return scope_; }
    const QString& mode() const { return mode_; }
    const std::shared_ptr<Scene>& anchor() const { return anchor_; }
    // The scenes the column shows and the separators between them.
    const ScopeColumn& column() const { return column_; }
    // The blocks built so far and the separators above them, in column order.
    QList<SceneBlockWidget*> blocks() const;
    QList<SeparatorWidget*> separators() const;
    bool lines_visible() const { return lines_visible_; }
    // The scene's block, built; none when the scene is not in the column.
    SceneBlockWidget* built_block_of(const Scene* scene);
    // "Nothing to display here yet." while no scene shows; none otherwise.
    QLabel* placeholder() const { return placeholder_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // One scene of the column. Its block and the separator above it are made as they come within
    // reach of the view; until then the column holds a gap of the height they are expected to
    // need, which costs the window nothing to lay out or to show.
    struct ColumnEntry {
        SceneBlockWidget* block = nullptr;
        SeparatorWidget* separator = nullptr;
        int estimated_height = 0;
    };
    // The scene the view keeps in place: how far below the view's top its block's top edge sits.
    struct KeptPlace {
        qsizetype index = -1;
        int offset = 0;
    };
    // The block whose caret waits for its scroll pass, and whether it was edited since the last.
    struct CaretPass {
        QPointer<SceneBlockWidget> block;
        bool edited = false;
    };

    void _clear();
    void _rebuild(const std::shared_ptr<Scene>& anchor);
    qsizetype _index_of(const Scene* scene) const;
    // The entry's block, made and built, and shown with the separator above it.
    SceneBlockWidget* _block_at(qsizetype index);
    void _make_entry(qsizetype index);
    // Puts `widget` in place of the gap at `layout_index`.
    void _replace_gap(int layout_index, QWidget* widget);
    void _resize_gap(int layout_index, int height);
    void _build_block(SceneBlockWidget* block);
    // Builds the blocks within reach of the view, a slice of about BUILD_SLICE_MS per turn.
    void _schedule_building();
    void _build_next_slice();
    // The part of the column the view shows, where the scrolling is going, and `ahead` beyond it.
    ColumnWindow _view_window(const QList<ColumnSpan>& spans, int ahead) const;
    // Gives the block the script font when it still waits for it.
    void _restyle_font_of(SceneBlockWidget* block);
    // Gives the waiting blocks the script font, nearest the view first, for about `budget_ms`.
    void _restyle_stale_fonts(qint64 budget_ms);
    // Where each scene's block lies in the column, from the heights its widgets and gaps are given:
    // right after the column was filled it is not laid out yet.
    QList<ColumnSpan> _block_spans() const;
    // The height of the separator above the scene at `index`, which is not the first.
    int _separator_height(qsizetype index) const;
    void _keep_place(qsizetype index, int offset);
    // Scrolls so that the kept block sits where it was kept.
    void _hold_kept_place();
    // Keeps the block at the view's top where the scrolling put it.
    void _keep_place_at_top();
    // Gives the scene's block the keyboard focus on a later turn, once it is built.
    void _focus_when_built(const std::shared_ptr<Scene>& scene);
    void _on_block_focused(SceneBlockWidget* block);
    // Highlights the term in a built block; returns where its matches start.
    QList<int> _apply_highlights(SceneBlockWidget* block);
    void _on_block_edited(SceneBlockWidget* block, bool first);
    // One scroll pass on the next turn for the focused block's caret: after an edit as the single
    // editors scroll, after a caret move only to keep the caret in view.
    void _request_caret_pass(SceneBlockWidget* block, bool edited);
    void _typewriter_pass(SceneBlockWidget* block, bool edited);
    void _size_spacer();
    void _restore_single_editor_targets();
    // The kept anchor while it is in the project, else the current scene, else the first scene.
    std::shared_ptr<Scene> _live_anchor(const std::shared_ptr<Scene>& preferred) const;
    // The scene's text as it shows: its block's once built, else the model's.
    QString _shown_plain_text(qsizetype index) const;

    WriterController& host_;
    QWidget* page_;
    QVBoxLayout* layout_;
    QPointer<QWidget> spacer_;
    QPointer<QLabel> placeholder_;
    ScopeColumn column_;
    QList<ColumnEntry> entries_;
    std::optional<QString> scope_;
    QString mode_ = QStringLiteral("book");
    std::shared_ptr<Scene> anchor_;
    bool lines_visible_ = true;
    bool building_ = false;
    bool settling_ = false;
    QTimer build_timer_;
    // Built blocks still in the script font they had before the writer chose another.
    QSet<const SceneBlockWidget*> stale_font_blocks_;
    QTimer font_timer_;
    KeptPlace kept_;
    bool holding_place_ = false;
    std::optional<CaretPass> caret_pass_;
    // The caret height typewriter scrolling keeps while the writer types on.
    std::optional<double> typewriter_anchor_;
    QString highlight_term_;
};
