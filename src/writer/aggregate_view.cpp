/*
 * Shows the scenes of a scope as one scrolling column whose editors are made near the view first.
 * show_scope lays down gaps of estimated height, and a timer swaps them for real blocks and
 * separators, a slice per turn of the event loop. The entries, the scenes and the layout's places
 * share one index, so they must stay in step. As real heights replace estimates, a kept block and
 * its offset say where the scroll bar belongs. Caret passes and focus changes wait for a later
 * turn, when the geometry has settled.
 */
#include "writer/aggregate_view.h"

#include "model/app_settings.h"
#include "model/project.h"
#include "platform/guarded.h"
#include "platform/qss_generator.h"
#include "platform/rounding.h"
#include "writer/extra_selection_layers.h"
#include "writer/scene_block_widget.h"
#include "writer/scene_editor.h"
#include "writer/screenplay_edit.h"
#include "writer/screenplay_tool_binding.h"
#include "writer/separator_widget.h"
#include "writer/writer_scroll.h"
#include "writer/writer_controller.h"
#include "writer/writer_struct_ops.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLoggingCategory>
#include <QHash>
#include <QMenu>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSpacerItem>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <limits>

Q_LOGGING_CATEGORY(lcAggregate, "writer.aggregate")

namespace {

const QColor MATCH_BACKGROUND(0xff, 0xea, 0xa3);

// Every start of `term` (lower case) in `text`, each search starting after the previous match.
QList<int> match_starts(const QString& text, const QString& term)
{
    // `term` must not be empty, or the search would stay at one place for good; both callers test
    // for that. Matches do not overlap: "aa" in "aaaa" gives 0 and 2.
    QList<int> starts;
    const QString lowered = text.toLower();
    for (qsizetype at = lowered.indexOf(term); at >= 0; at = lowered.indexOf(term, at + term.size()))
        starts.append(int(at));
    return starts;
}

QString model_plain_text(const Scene& scene, const QString& mode)
{
    const QString html = mode == QLatin1String("script") ? scene.current_version_text(SceneTextKind::Screenplay)
                                                         : scene.current_version_text(SceneTextKind::Book);
    return QTextDocumentFragment::fromHtml(html).toPlainText();
}

QSpacerItem* gap_of_height(int height) { return new QSpacerItem(0, height, QSizePolicy::Minimum, QSizePolicy::Fixed); }

// An entry's block and separator sit at these places of the column's layout.
int block_layout_index(qsizetype index) { return int(2 * index); }
// Separators count from 1, each standing before the block of the same index: block 0 is item 0,
// separator 1 item 1, block 1 item 2, separator 2 item 3.
int separator_layout_index(qsizetype index) { return int(2 * index - 1); }

}  // namespace

AggregateView::AggregateView(WriterController& host, QWidget* parent)
    : QScrollArea(parent), host_(host), page_(new QWidget), layout_(new QVBoxLayout(page_))
{
    setObjectName(QStringLiteral("aggScroll"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setStyleSheet(QStringLiteral("QScrollArea#aggScroll { background: transparent; }"));
    viewport()->setAutoFillBackground(false);
    page_->setObjectName(QStringLiteral("aggPage"));
    page_->setAutoFillBackground(false);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    // The scroll area owns the page from here on. The page already has its layout, as setWidget
    // needs for the content to show.
    setWidget(page_);
    build_timer_.setSingleShot(true);
    // An interval of zero fires on the next turn of the event loop, and starting a waiting timer
    // again still gives one run, so many requests in a turn cost one slice.
    build_timer_.setInterval(0);
    connect(&build_timer_, &QTimer::timeout, this, &AggregateView::_build_next_slice);
    font_timer_.setSingleShot(true);
    font_timer_.setInterval(0);
    connect(&font_timer_, &QTimer::timeout, this, [this] { _restyle_stale_fonts(FONT_SLICE_MS); });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        // A move made by _hold_kept_place must not choose a new kept place. Other moves, such as
        // the wheel, the scroll bar or the caret pass, make the block at the top the kept one.
        if (!holding_place_)
            _keep_place_at_top();
        _schedule_building();
    });
    // The range follows the column's height a turn after the blocks' heights change.
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, &AggregateView::_hold_kept_place);
}

// ---- Building the column ----

void AggregateView::show_scope(const QString& scope, const std::shared_ptr<Scene>& anchor, const QString& mode)
{
    // The order counts: the blocks write their text back while they are still here, and the kept
    // scene is looked up in the old column before _clear() empties both.
    flush_all();
    const std::shared_ptr<Scene> kept_scene = kept_.index >= 0 ? column_.scenes.value(kept_.index) : nullptr;
    const int kept_offset = kept_.offset;
    _clear();
    // _rebuild passes scope_ and mode_ themselves by reference, so _clear() must leave these two
    // alone.
    scope_ = scope;
    mode_ = mode == QLatin1String("script") ? mode : QStringLiteral("book");
    anchor_ = anchor;
    const Project* project = host_.writer_project();
    column_ = project ? scope_column(*project, anchor, scope) : ScopeColumn{};
    if (column_.scenes.isEmpty()) {
        placeholder_ = new QLabel(tr("Nothing to display here yet."));
        placeholder_->setAlignment(Qt::AlignCenter);
        placeholder_->setProperty(HINT_PROPERTY, true);
        placeholder_->setStyleSheet(QStringLiteral("padding: 40px;"));
        layout_->addWidget(placeholder_);
        layout_->addStretch(1);
        return;
    }
    entries_.reserve(column_.scenes.size());
    // Each block but the first is preceded by its separator's gap; block_layout_index and
    // separator_layout_index rely on this alternation from item 0.
    for (qsizetype i = 0; i < column_.scenes.size(); ++i) {
        entries_.append(ColumnEntry{.estimated_height = SceneBlockWidget::estimated_height(*column_.scenes[i], mode_)});
        if (i > 0)
            layout_->addItem(gap_of_height(_separator_height(i)));
        layout_->addItem(gap_of_height(entries_.last().estimated_height));
    }
    spacer_ = new QWidget(page_);
    spacer_->setObjectName(QStringLiteral("aggBottomSpacer"));
    spacer_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    layout_->addWidget(spacer_);
    layout_->addStretch(1);
    _size_spacer();
    refresh_page_layout();
    // A scene that is also in the new column keeps its distance from the top of the view, even if
    // its index changed. If it is gone, kept_ stays empty and the view follows the scroll bar's
    // own value.
    if (const qsizetype index = _index_of(kept_scene.get()); index >= 0)
        _keep_place(index, kept_offset);
    _schedule_building();
}

void AggregateView::_clear()
{
    // Else the focus would pass through every going block in turn.
    if (page_->isAncestorOf(QApplication::focusWidget()))
        setFocus(Qt::OtherFocusReason);
    // The tools may still point at an editor inside one of the blocks about to go.
    _restore_single_editor_targets();
    for (const ColumnEntry& entry : std::as_const(entries_))
        for (QWidget* widget : {static_cast<QWidget*>(entry.block), static_cast<QWidget*>(entry.separator)})
            if (widget) {
                // Hidden at once but deleted later, as the call may come from a handler of this
                // very widget, which must outlive it.
                widget->hide();
                widget->deleteLater();
            }
    entries_.clear();
    stale_font_blocks_.clear();
    font_timer_.stop();
    column_ = {};
    kept_ = {};
    if (placeholder_)
        placeholder_->deleteLater();
    if (spacer_)
        spacer_->deleteLater();
    // Deleting an item leaves its widget alone; the widgets are dealt with above. An empty layout
    // is also what lets the next column count its places from 0.
    while (QLayoutItem* item = layout_->takeAt(0))
        delete item;
}

void AggregateView::_restore_single_editor_targets()
{
    WriterPage* page = host_.page();
    if (!page)
        return;
    guarded(lcAggregate(), "Pointing the tools back at the single editors failed", [page] {
        page->book_editor->_external_target = nullptr;
        page->screenplay_tools->set_target(page->screenplay_editor);
    });
}

qsizetype AggregateView::_index_of(const Scene* scene) const
{
    // Without this a null scene would be searched for like any other; -1 is what callers test for.
    if (!scene)
        return -1;
    const auto found = std::find_if(column_.scenes.cbegin(), column_.scenes.cend(),
                                    [scene](const std::shared_ptr<Scene>& shown) { return shown.get() == scene; });
    return found == column_.scenes.cend() ? -1 : found - column_.scenes.cbegin();
}

SceneBlockWidget* AggregateView::built_block_of(const Scene* scene)
{
    const qsizetype index = _index_of(scene);
    return index >= 0 ? _block_at(index) : nullptr;
}

// Gives the block at `index`, which must be valid, making and building what is still missing. A
// block whose build failed earlier is tried again here, whereas _build_next_slice passes it over.
SceneBlockWidget* AggregateView::_block_at(qsizetype index)
{
    ColumnEntry& entry = entries_[index];
    if (!entry.block)
        _make_entry(index);
    _build_block(entry.block);
    // Shown once built: the editor shows with its block, on this turn.
    entry.block->show();
    if (entry.separator)
        entry.separator->show();
    return entry.block;
}

void AggregateView::_make_entry(qsizetype index)
{
    ColumnEntry& entry = entries_[index];
    // The first block has no separator. The others take the kind at index - 1, that of the
    // boundary with the scene before.
    if (index > 0) {
        entry.separator = new SeparatorWidget(column_.kinds[index - 1], lines_visible_, this, column_.scenes[index - 1],
                                              column_.scenes[index], page_);
        entry.separator->hide();
        _replace_gap(separator_layout_index(index), entry.separator);
    }
    entry.block = new SceneBlockWidget(host_, column_.scenes[index], mode_, page_);
    // Stays hidden until _block_at has tried to build it, so no empty frame shows in between.
    entry.block->hide();
    connect(entry.block, &SceneBlockWidget::edited, this, &AggregateView::_on_block_edited);
    entry.block->installEventFilter(this);
    _replace_gap(block_layout_index(index), entry.block);
}

void AggregateView::_replace_gap(int layout_index, QWidget* widget)
{
    // One item goes and one comes at the same place, so the places of all later items hold. What
    // is taken out must be a gap, since deleting a widget's item would leave the widget behind.
    delete layout_->takeAt(layout_index);
    layout_->insertWidget(layout_index, widget);
}

void AggregateView::_resize_gap(int layout_index, int height)
{
    // The place must still hold a gap: spacerItem() is null for a widget's item, which is why
    // callers look for a block or separator first. A layout does not notice changeSize by itself,
    // hence the invalidate.
    layout_->itemAt(layout_index)->spacerItem()->changeSize(0, height, QSizePolicy::Minimum, QSizePolicy::Fixed);
    layout_->invalidate();
}

void AggregateView::_build_block(SceneBlockWidget* block)
{
    if (block->is_built())
        return;
    // While this is set, _on_block_edited and the focus branch of eventFilter do nothing, so
    // filling the editor does not pass for the writer's work. The rollback puts the former value
    // back, which keeps nested uses right.
    const QScopedValueRollback building(building_, true);
    guarded(lcAggregate(), "Building a block failed", [&] {
        block->build();
        QTextEdit* inner = block->inner();
        // The editor, its viewport and its scroll bar can each receive the wheel, so all three are
        // filtered to let the column scroll instead.
        inner->installEventFilter(this);
        inner->viewport()->installEventFilter(this);
        inner->verticalScrollBar()->installEventFilter(this);
        // The block never scrolls itself: the column follows a caret the arrow keys move.
        connect(inner, &QTextEdit::cursorPositionChanged, this, [this, block] { _request_caret_pass(block, false); });
        if (auto* editor = block->scene_editor())
            connect(inner, &QTextEdit::selectionChanged, editor, [this] { host_.page()->book_editor->update_format(); });
        if (ScreenplayEdit* editor = block->screenplay_editor())
            connect(editor, &QTextEdit::cursorPositionChanged, this, [this, editor] {
                // The element box is shared by all the blocks, so a cursor moved by code in an
                // unfocused one must not change it.
                if (!editor->hasFocus())
                    return;
                host_.page()->screenplay_tools->update_element_combo(editor);
                // On the next turn, as the column's other geometry work: while a key is handled the
                // block's caret rectangle is not settled yet.
                QTimer::singleShot(0, editor, [this, editor] { editor->reveal_caret_sideways(*this); });
            });
        // The search may have been made before this block was built; its marks are added now.
        if (!highlight_term_.isEmpty())
            _apply_highlights(block);
    });
}

QList<SceneBlockWidget*> AggregateView::blocks() const
{
    QList<SceneBlockWidget*> made;
    for (const ColumnEntry& entry : entries_)
        if (entry.block)
            made.append(entry.block);
    return made;
}

QList<SeparatorWidget*> AggregateView::separators() const
{
    QList<SeparatorWidget*> made;
    for (const ColumnEntry& entry : entries_)
        if (entry.separator)
            made.append(entry.separator);
    return made;
}

// ---- Building near the view ----

void AggregateView::_schedule_building()
{
    if (!entries_.isEmpty())
        build_timer_.start();
}

// `index` must be 1 or more, as block 0 has no separator and no kind. A separator not made yet
// answers with the height its gap was given.
int AggregateView::_separator_height(qsizetype index) const
{
    const SeparatorWidget* separator = entries_[index].separator;
    return separator ? separator->minimumHeight()
                     : SeparatorWidget::height_for(column_.kinds[index - 1], lines_visible_);
}

QList<ColumnSpan> AggregateView::_block_spans() const
{
    QList<ColumnSpan> spans;
    spans.reserve(entries_.size());
    // The places are added up from fixed heights rather than read from the layout, which catches
    // up a turn later. Blocks of 200 and 300 with a separator of 30 give {0, 200} and {230, 300}.
    int y = 0;
    for (qsizetype i = 0; i < entries_.size(); ++i) {
        if (i > 0)
            y += _separator_height(i);
        const SceneBlockWidget* block = entries_[i].block;
        spans.append({y, block ? block->minimumHeight() : entries_[i].estimated_height});  // fixed heights
        y += spans.last().height;
    }
    return spans;
}

void AggregateView::_build_next_slice()
{
    if (isHidden())
        return;  // the single editor shows; showing the column again rebuilds it
    // Taken once per slice. The heights change while it runs, so the order may go slightly stale;
    // the next slice measures afresh.
    const QList<ColumnSpan> spans = _block_spans();
    const ColumnWindow window = _view_window(spans, int(viewport()->height() * BUILD_AHEAD_SCREENS));
    QElapsedTimer slice;
    slice.start();
    bool built = false;
    qint64 longest_build_ms = 0;
    for (const qsizetype index : blocks_in_build_order(spans, window)) {
        if (entries_[index].block)
            continue;  // made, and built unless building it failed
        // Another block only when it can be expected to end within the slice.
        const qint64 started_ms = slice.elapsed();
        // The first block is built however long it takes, so a slice always gets something done.
        // If the slowest so far took 8 ms, another starts only while at least 8 ms are left.
        if (built && started_ms + longest_build_ms > BUILD_SLICE_MS)
            break;
        _block_at(index);
        longest_build_ms = std::max(longest_build_ms, slice.elapsed() - started_ms);
        built = true;
    }
    // Built blocks take their real heights, which may bring others within reach.
    if (built)
        build_timer_.start();
}

ColumnWindow AggregateView::_view_window(const QList<ColumnSpan>& spans, int ahead) const
{
    // Where the view is going to be: the kept block stays where it was kept.
    const int view_top = kept_.index >= 0 ? spans[kept_.index].top - kept_.offset : verticalScrollBar()->value();
    return {view_top, viewport()->height(), ahead};
}

// ---- Keeping the view in place ----

void AggregateView::_keep_place(qsizetype index, int offset)
{
    kept_ = {index, offset};
    _hold_kept_place();
}

void AggregateView::_hold_kept_place()
{
    if (kept_.index < 0)
        return;
    // The bar clamps the value to its range, which may still be that of a shorter column. The flag
    // keeps the clamped value from replacing kept_, so the rangeChanged signal can bring the view
    // the rest of the way.
    const QScopedValueRollback holding(holding_place_, true);
    verticalScrollBar()->setValue(_block_spans()[kept_.index].top - kept_.offset);
}

void AggregateView::_keep_place_at_top()
{
    const int top = verticalScrollBar()->value();
    const QList<ColumnSpan> spans = _block_spans();
    // Finds the first block ending below the view's top; the ends rise along the column, as the
    // search needs. With blocks at 0 to 400 and 430 to 900, a top of 500 keeps the second at
    // offset -70, and a top of 410, in the separator, keeps it at 20. Past the last block nothing
    // is kept.
    const auto at_top = std::partition_point(spans.cbegin(), spans.cend(),
                                             [top](const ColumnSpan& span) { return span.top + span.height <= top; });
    kept_ = at_top == spans.cend() ? KeptPlace{} : KeptPlace{at_top - spans.cbegin(), at_top->top - top};
}

// ---- Re-syncing ----

std::shared_ptr<Scene> AggregateView::_live_anchor(const std::shared_ptr<Scene>& preferred) const
{
    const Project* project = host_.writer_project();
    if (!project)
        return nullptr;
    // A scene taken out of the project lives on while a pointer holds it, so being non-null is not
    // enough: it must still be found in a chapter. The first candidate that passes wins, and the
    // project's first scene is the last resort.
    for (const std::shared_ptr<Scene>& candidate : {preferred, anchor_, host_.current_scene()})
        if (candidate && locate_scene(*project, candidate.get()))
            return candidate;
    return first_scene_of(*project);
}

void AggregateView::rebuild_if_active()
{
    const Project* project = host_.writer_project();
    if (!scope_ || !project)
        return;
    const std::shared_ptr<Scene> anchor = _live_anchor(nullptr);
    // Compares scene pointers and separator kinds, so a change of text alone does not rebuild.
    // With no anchor left the rebuild goes ahead and shows the placeholder.
    if (anchor && scope_column(*project, anchor, *scope_) == column_)
        return;
    _rebuild(anchor);
}

void AggregateView::force_rebuild(const std::shared_ptr<Scene>& anchor)
{
    if (scope_)
        _rebuild(_live_anchor(anchor));
}

void AggregateView::_rebuild(const std::shared_ptr<Scene>& anchor) { show_scope(*scope_, anchor, mode_); }

void AggregateView::replicate_chapter_refresh()
{
    if (settling_ || !scope_ || entries_.isEmpty())
        return;
    // A call that comes in while this rebuild is still running is dropped by the test above.
    const QScopedValueRollback settling(settling_, true);
    force_rebuild();
}

void AggregateView::reload_scenes(const QList<std::shared_ptr<Scene>>& scenes)
{
    // The reloaded text must not be taken for an edit by the writer.
    const QScopedValueRollback building(building_, true);
    for (qsizetype i = 0; i < entries_.size(); ++i) {
        if (!scenes.contains(column_.scenes[i]))
            continue;
        ColumnEntry& entry = entries_[i];
        if (entry.block) {
            entry.block->reload();
            continue;
        }
        // There is no editor to refresh here, but the gap must fit the new text, or the blocks
        // after it would be placed by the old estimate.
        entry.estimated_height = SceneBlockWidget::estimated_height(*column_.scenes[i], mode_);
        _resize_gap(block_layout_index(i), entry.estimated_height);
    }
    // Gaps above the view may have changed size, which would otherwise shift what it shows.
    _hold_kept_place();
}

// ---- Writing back ----

void AggregateView::flush_all()
{
    // A block's stored form names its font: none is stored in a family the script left.
    _restyle_stale_fonts(std::numeric_limits<qint64>::max());
    for (SceneBlockWidget* block : blocks())
        guarded(lcAggregate(), "Writing a block back failed", [block] { block->write_back(); });
}

void AggregateView::_on_block_edited(SceneBlockWidget* block, bool first)
{
    if (building_)
        return;
    if (first)
        host_.note_continuous_view_edit();
    // Requested even when it is not the block's first edit, since each change can move the caret
    // out of view.
    _request_caret_pass(block, true);
}

// ---- Focus and scrolling ----

void AggregateView::_on_block_focused(SceneBlockWidget* block)
{
    WriterPage* page = host_.page();
    if (block->scene_editor()) {
        page->book_editor->_external_target = block->inner();
        page->book_editor->update_format();
    } else if (ScreenplayEdit* editor = block->screenplay_editor()) {
        page->screenplay_tools->set_target(editor);
        page->screenplay_tools->update_element_combo(editor);
    }
    // The blocks are written back first, so the scenes hold the column's latest text when the host
    // turns to the new one. Focus returning to the current scene's block stops here.
    if (block->scene != host_.current_scene()) {
        flush_all();
        host_.sync_sidebar_to_scene(block->scene);
    }
}

void AggregateView::scroll_to_scene(const std::shared_ptr<Scene>& scene)
{
    const qsizetype index = _index_of(scene.get());
    if (index < 0)
        return;
    // Works before the block exists: its estimated place serves at first, and each later height
    // change puts it back at the same distance from the top.
    _keep_place(index, SCROLL_TOP_GAP);
    _schedule_building();
    _focus_when_built(scene);
}

void AggregateView::_focus_when_built(const std::shared_ptr<Scene>& scene)
{
    // Takes one turn for a built block and two for one still to build. The index is looked up
    // again each time, as the column may have been rebuilt in between. A failed build ends the
    // chain, so it cannot go round for ever.
    QTimer::singleShot(0, this, [this, scene] {
        const qsizetype index = _index_of(scene.get());
        if (index < 0)
            return;
        const SceneBlockWidget* block = entries_[index].block;
        if (block && block->is_built()) {
            block->inner()->setFocus(Qt::OtherFocusReason);
            return;
        }
        // Following the focused scene (the sidebar, the compass) takes a turn of its own.
        if (_block_at(index)->is_built())
            _focus_when_built(scene);
    });
}

void AggregateView::_request_caret_pass(SceneBlockWidget* block, bool edited)
{
    // Requests made in one turn end in a single pass for the latest block. An edit is remembered
    // for its own block: (A, edited) then (A, moved) stays edited, but a following (B, moved) is a
    // mere move.
    const bool waiting = caret_pass_.has_value();
    const bool edited_before = waiting && caret_pass_->block == block && caret_pass_->edited;
    caret_pass_ = CaretPass{block, edited || edited_before};
    if (waiting)
        return;
    QTimer::singleShot(0, this, [this] {
        // Emptied before the pass runs, so a request raised by the pass itself starts a timer of
        // its own.
        const CaretPass pass = *std::exchange(caret_pass_, std::nullopt);
        if (pass.block)
            _typewriter_pass(pass.block, pass.edited);
    });
}

void AggregateView::_typewriter_pass(SceneBlockWidget* block, bool edited)
{
    QTextEdit* editor = block->inner();
    // By this turn the focus may have moved on; scrolling for a caret the writer has left would
    // pull the view away.
    if (building_ || !editor || !editor->isVisible() || !editor->hasFocus())
        return;
    const WriterScrollSettings settings = read_writer_scroll_settings(host_.writer_settings());
    // Asked of the host on an edit alone, because && skips the call otherwise; a plain caret move
    // leaves a pending Enter for the edit it belongs to.
    const bool enter_pending = edited && host_.take_writer_enter();
    QScrollBar* bar = verticalScrollBar();
    // This is in the editor's own viewport, so it is mapped to the column's viewport below before
    // it can be compared with the view's height.
    const QRect caret = editor->cursorRect();
    const CaretInView view{.caret_top = editor->viewport()->mapTo(viewport(), caret.topLeft()).y(),
                           .caret_height = caret.height(),
                           .viewport_height = viewport()->height(),
                           .scroll_value = bar->value(),
                           .document_height = page_->height()};
    // A plain caret move is always follow_only. With only_on_enter set, a typed letter is too,
    // while an edit with an Enter pending is not.
    const ScrollPass pass{.typewriter = host_.typewriter_mode_enabled(),
                          .follow_only = !edited || (settings.only_on_enter && !enter_pending)};
    if (const std::optional<int> value = writer_scroll_value(view, settings, pass, typewriter_anchor_))
        bar->setValue(std::clamp(*value, bar->minimum(), bar->maximum()));
}

bool AggregateView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        // With Ctrl held the event goes on to the widget it was meant for.
        if (wheel->modifiers() & Qt::ControlModifier)
            return false;
        // An ordinary wheel notch counts 120, so one notch up takes the bar from 500 to 380.
        // Returning true keeps the editor from scrolling as well.
        verticalScrollBar()->setValue(verticalScrollBar()->value() - wheel->angleDelta().y());
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - wheel->angleDelta().x());
        return true;
    }
    // A block's height changed: the blocks below it move, the kept one stays where it is.
    if (event->type() == QEvent::Resize && qobject_cast<SceneBlockWidget*>(watched))
        _hold_kept_place();
    if (event->type() == QEvent::FocusIn && !building_)
        for (SceneBlockWidget* block : blocks())
            if (block->inner() == watched) {
                guarded(lcAggregate(), "Following the focused block failed", [&] { _on_block_focused(block); });
                break;
            }
    if (event->type() == QEvent::Resize && qobject_cast<QTextEdit*>(watched)) {
        const auto* resize = static_cast<QResizeEvent*>(event);
        // A new width wraps the text anew and changes the height it needs. Changes of height alone
        // are passed over, as resizing to fit may cause them itself. The call waits a turn and is
        // dropped if the block goes first.
        if (resize->size().width() != resize->oldSize().width())
            for (SceneBlockWidget* block : blocks())
                if (block->inner() == watched)
                    QTimer::singleShot(0, block, &SceneBlockWidget::autosize);
    }
    return QScrollArea::eventFilter(watched, event);
}

void AggregateView::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    QTimer::singleShot(0, this, [this] {
        refresh_page_layout();
        _schedule_building();
    });
}

// ---- Page layout and looks ----

void AggregateView::_size_spacer()
{
    if (!spacer_)
        return;
    // Leaves room below the last scene to bring its end up to the target line: with a viewport of
    // 800 and a ratio of 0.5 the spacer is 400 plus SPACER_EXTRA. A ratio above 1 counts as no
    // room rather than a negative height.
    const double ratio = read_writer_scroll_settings(host_.writer_settings()).target_ratio;
    spacer_->setFixedHeight(std::max(0, int(viewport()->height() * (1.0 - ratio))) + SPACER_EXTRA);
}

void AggregateView::refresh_page_layout()
{
    const Project* project = host_.writer_project();
    WriterPage* page = host_.page();
    if (!project || !page)
        return;
    guarded(lcAggregate(), "Laying out the page failed", [&] {
        if (mode_ == QLatin1String("script")) {
            // A built script block in the column is the better measure; until there is one, the
            // single editor stands in.
            const QList<SceneBlockWidget*> made = blocks();
            const ScreenplayEdit* sample = made.isEmpty() || !made.first()->screenplay_editor()
                                               ? page->screenplay_editor
                                               : made.first()->screenplay_editor();
            // The single editor's page: a pane narrower than it scrolls sideways.
            page_->setMinimumWidth(sample->page_width());
            page_->setMaximumWidth(sample->page_width());
        } else {
            // A zoom of zero or less counts as 1, as it would make the column's width zero or
            // negative.
            const double zoom = page->book_editor->zoom_factor > 0 ? page->book_editor->zoom_factor : 1.0;
            // Prose wraps to the pane instead.
            page_->setMinimumWidth(0);
            page_->setMaximumWidth(project->fixed_width_enabled
                                       ? round_half_even_int(SceneEditor::FIXED_WIDTH * zoom)
                                       : QWIDGETSIZE_MAX);
        }
        _size_spacer();
    });
    // The new width reaches the editors once the layout has run, so heights are fitted a turn
    // later, for the blocks there are by then.
    QTimer::singleShot(0, this, [this] {
        for (SceneBlockWidget* block : blocks())
            block->autosize();
    });
}

void AggregateView::set_separator_lines_visible(bool visible)
{
    lines_visible_ = visible;
    // Starts at 1, as no separator stands before the first block. Those not made yet have their
    // gap resized instead, so both kinds take the same height.
    for (qsizetype i = 1; i < entries_.size(); ++i) {
        if (SeparatorWidget* separator = entries_[i].separator)
            separator->set_lines_visible(visible);
        else
            _resize_gap(separator_layout_index(i), _separator_height(i));
    }
    // Separators above the view may have grown or shrunk.
    _hold_kept_place();
}

void AggregateView::follow_writer_look()
{
    stale_font_blocks_.clear();  // each block takes the script's family with the zoom
    for (SceneBlockWidget* block : blocks())
        guarded(lcAggregate(), "Restyling a block failed", [block] { block->follow_writer_look(); });
    refresh_page_layout();
}

void AggregateView::apply_text_color()
{
    for (SceneBlockWidget* block : blocks())
        block->apply_text_color();
}

void AggregateView::follow_script_font()
{
    const QList<ColumnSpan> spans = _block_spans();
    const ColumnWindow shown = _view_window(spans, 0);
    stale_font_blocks_.clear();
    for (qsizetype index = 0; index < entries_.size(); ++index)
        if (SceneBlockWidget* block = entries_[index].block; block && block->is_built())
            stale_font_blocks_.insert(block);
    // What the writer sees takes the family at once; the rest follows a slice per turn.
    for (const qsizetype index : blocks_in_build_order(spans, shown)) {
        // Even with nothing ahead, the order includes blocks that just touch the view: for a view
        // from 100 to 300, one at 300 to 400 is listed though no pixel of it shows. The strict
        // test leaves it for a later slice.
        const ColumnSpan& span = spans[index];
        if (span.top < shown.top + shown.height && span.top + span.height > shown.top)
            _restyle_font_of(entries_[index].block);
    }
    if (!stale_font_blocks_.isEmpty())
        font_timer_.start();
}

void AggregateView::_restyle_font_of(SceneBlockWidget* block)
{
    // Removal comes first and answers false for a block that is not waiting, or for the null of a
    // gap, so each waiting block is restyled once. One whose restyling fails is not tried again.
    if (!stale_font_blocks_.remove(block))
        return;
    guarded(lcAggregate(), "Restyling a block failed", [block] { block->follow_script_font(); });
}

void AggregateView::_restyle_stale_fonts(qint64 budget_ms)
{
    // Also protects spans.last() below: a waiting block means the column has entries.
    if (stale_font_blocks_.isEmpty())
        return;
    // The reach used below is the column's full height, so blocks far from the view are found too
    // and none is left waiting for good.
    const QList<ColumnSpan> spans = _block_spans();
    QElapsedTimer slice;
    slice.start();
    qint64 longest_ms = 0;
    // Nearest the view first, wherever the writer has scrolled since.
    for (const qsizetype index : blocks_in_build_order(spans, _view_window(spans, spans.last().top + spans.last().height))) {
        SceneBlockWidget* block = entries_[index].block;
        if (!stale_font_blocks_.contains(block))
            continue;
        // Another block only when it can be expected to end within the slice.
        const qint64 started_ms = slice.elapsed();
        // The first block is done whatever the budget. flush_all passes the largest qint64, which
        // makes the loop run through all the waiting blocks.
        if (longest_ms > 0 && started_ms + longest_ms > budget_ms)
            break;
        _restyle_font_of(block);
        // Counted as at least 1 ms, since 0 means that no block has been done yet; quick blocks
        // would otherwise switch the budget off.
        longest_ms = std::max<qint64>({longest_ms, slice.elapsed() - started_ms, 1});
    }
    if (stale_font_blocks_.isEmpty())
        font_timer_.stop();
    else
        font_timer_.start();
}

// ---- Finder highlights ----

QList<int> AggregateView::_apply_highlights(SceneBlockWidget* block)
{
    QTextEdit* inner = block->inner();
    QList<QTextEdit::ExtraSelection> selections;
    // An empty term gives no matches, and setting the empty layer then clears the marks of the
    // search before.
    const QList<int> starts =
        highlight_term_.isEmpty() ? QList<int>{} : match_starts(inner->document()->toPlainText(), highlight_term_);
    for (int start : starts) {
        QTextEdit::ExtraSelection selection;
        selection.cursor = QTextCursor(inner->document());
        selection.cursor.setPosition(start);
        // A match at 12 of a term of five letters selects 12 to 17.
        selection.cursor.setPosition(start + int(highlight_term_.size()), QTextCursor::KeepAnchor);
        selection.format.setBackground(MATCH_BACKGROUND);
        selections.append(selection);
    }
    set_selection_layer(*inner, SelectionLayer::Search, selections);
    return starts;
}

QString AggregateView::_shown_plain_text(qsizetype index) const
{
    const SceneBlockWidget* block = entries_[index].block;
    // A built block can hold typing that is not in the scene yet, so its document is read in
    // preference to the stored text.
    return block && block->is_built() ? block->inner()->document()->toPlainText()
                                      : model_plain_text(*column_.scenes[index], mode_);
}

int AggregateView::highlight_matches(const QString& term, bool jump)
{
    // Kept in lower case, as match_starts expects, and for the blocks that are built after this
    // search.
    highlight_term_ = term.toLower();
    int total = 0;
    qsizetype first_index = -1;
    for (qsizetype i = 0; i < entries_.size(); ++i) {
        // A block not built yet is counted from its scene's text and highlighted when it is built.
        SceneBlockWidget* block = entries_[i].block;
        const QList<int> starts = block && block->is_built() ? _apply_highlights(block)
                                  : highlight_term_.isEmpty()
                                      ? QList<int>{}
                                      : match_starts(model_plain_text(*column_.scenes[i], mode_), highlight_term_);
        total += int(starts.size());
        if (first_index < 0 && !starts.isEmpty())
            first_index = i;
    }
    if (jump && first_index >= 0) {
        SceneBlockWidget* first_block = _block_at(first_index);
        // Searched again in the block just built, as the positions found in the scene's text need
        // not be those of the editor's document. The cursor is set now; the focus follows a turn
        // or more later.
        const QList<int> starts = _apply_highlights(first_block);
        if (!starts.isEmpty()) {
            QTextCursor cursor = first_block->inner()->textCursor();
            cursor.setPosition(starts.first());
            first_block->inner()->setTextCursor(cursor);
        }
        scroll_to_scene(first_block->scene);
    }
    return total;
}

QList<SceneBlockWidget*> AggregateView::blocks_holding(const QString& term, const Scene* scene)
{
    // Every block found is built within this call, not in slices, so a common word can take long
    // on a big scope; an empty term is contained in any text and builds the whole column. `scene`
    // is included even without a match.
    QList<SceneBlockWidget*> holding;
    for (qsizetype i = 0; i < entries_.size(); ++i)
        if (column_.scenes[i].get() == scene || _shown_plain_text(i).contains(term, Qt::CaseInsensitive))
            holding.append(_block_at(i));
    return holding;
}

void AggregateView::reveal_caret(const SceneBlockWidget& block)
{
    const QTextEdit* editor = block.inner();
    if (!editor)
        return;
    // Applies pending height changes at once, so the caret is mapped through the blocks' present
    // places.
    page_->layout()->activate();
    const QPoint caret = editor->viewport()->mapTo(page_, editor->cursorRect().center());
    // The margin keeps the caret away from the edges: in a viewport of 800 it ends up at least 200
    // from top and bottom where the scroll range allows.
    ensureVisible(caret.x(), caret.y(), 0, viewport()->height() / 4);
}

// ---- Separators' menu ----

void AggregateView::show_separator_menu(SeparatorWidget* separator, const QPoint& global_pos)
{
    guarded(lcAggregate(), "The separator menu failed", [&] {
        // For each kind, the level that is merged and the one above it that is split: at a chapter
        // boundary the menu offers to merge the chapters or to split the act.
        static const QHash<QString, std::pair<QString, QString>> LEVELS{
            {SEP_SCENE, {QStringLiteral("Scene"), QStringLiteral("Chapter")}},
            {SEP_CHAPTER, {QStringLiteral("Chapter"), QStringLiteral("Act")}},
            {SEP_ACT, {QStringLiteral("Act"), QStringLiteral("Book")}},
        };
        const auto& [level, split_into] = LEVELS.value(separator->kind);
        QMenu menu(this);
        // Copied before the menu opens, because exec runs an event loop in which the column may be
        // rebuilt and the separator deleted.
        const auto before = separator->before_scene;
        const auto after = separator->after_scene;
        const QString kind = separator->kind;
        QAction* merge = menu.addAction(tr("Merge %1s").arg(host_.get_structure_label(level)));
        QAction* split = menu.addAction(tr("Split %1 Here…").arg(host_.get_structure_label(split_into)));
        // Null when the menu is dismissed, which matches neither action, so nothing happens.
        QAction* chosen = menu.exec(global_pos);
        if (chosen == merge)
            WriterStructOps(host_).merge_at_separator(before, after, kind, this);
        else if (chosen == split)
            WriterStructOps(host_).split_at_separator(before, after, kind, this);
    });
}

#include "moc_aggregate_view.cpp"
