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

#include <QCheckBox>
#include <QLabel>
#include <QLoggingCategory>
#include <QHash>
#include <QMenu>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>

Q_LOGGING_CATEGORY(lcAggregate, "writer.aggregate")

namespace {

const QColor MATCH_BACKGROUND(0xff, 0xea, 0xa3);

// Every start of `term` (lower case) in `text`, each search starting after the previous match.
QList<int> match_starts(const QString& text, const QString& term)
{
    QList<int> starts;
    const QString lowered = text.toLower();
    for (qsizetype at = lowered.indexOf(term); at >= 0; at = lowered.indexOf(term, at + term.size()))
        starts.append(int(at));
    return starts;
}

QString model_plain_text(const SceneBlockWidget& block)
{
    const Scene& scene = *block.scene;
    const QString html = block.kind == QLatin1String("script") ? scene.current_version_text(SceneTextKind::Screenplay)
                                                               : scene.current_version_text(SceneTextKind::Book);
    return QTextDocumentFragment::fromHtml(html).toPlainText();
}

// The block's text as it shows: its editor's once built, else its scene's.
QString shown_plain_text(const SceneBlockWidget& block)
{
    return block.is_built() ? block.inner()->document()->toPlainText() : model_plain_text(block);
}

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
    setWidget(page_);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &AggregateView::_build_blocks_in_view);
}

// ---- Building the column ----

void AggregateView::show_scope(const QString& scope, const std::shared_ptr<Scene>& anchor, const QString& mode)
{
    flush_all();
    _clear();
    scope_ = scope;
    mode_ = mode == QLatin1String("script") ? mode : QStringLiteral("book");
    anchor_ = anchor;
    const Project* project = host_.writer_project();
    const ScopeColumn column = project ? scope_column(*project, anchor, scope) : ScopeColumn{};
    if (column.scenes.isEmpty()) {
        placeholder_ = new QLabel(tr("Nothing to display here yet."));
        placeholder_->setAlignment(Qt::AlignCenter);
        placeholder_->setProperty(HINT_PROPERTY, true);
        placeholder_->setStyleSheet(QStringLiteral("padding: 40px;"));
        layout_->addWidget(placeholder_);
        layout_->addStretch(1);
        return;
    }
    for (qsizetype i = 0; i < column.scenes.size(); ++i) {
        if (i > 0) {
            auto* separator = new SeparatorWidget(column.kinds[i - 1], lines_visible_, this, column.scenes[i - 1],
                                                  column.scenes[i], page_);
            separators_.append(separator);
            layout_->addWidget(separator);
        }
        auto* block = new SceneBlockWidget(host_, column.scenes[i], mode_, page_);
        connect(block, &SceneBlockWidget::edited, this, &AggregateView::_on_block_edited);
        blocks_.append(block);
        layout_->addWidget(block);
    }
    spacer_ = new QWidget(page_);
    spacer_->setObjectName(QStringLiteral("aggBottomSpacer"));
    spacer_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    layout_->addWidget(spacer_);
    layout_->addStretch(1);
    _size_spacer();
    refresh_page_layout();
    QTimer::singleShot(0, this, &AggregateView::_build_blocks_in_view);
}

void AggregateView::_clear()
{
    _restore_single_editor_targets();
    for (SceneBlockWidget* block : std::as_const(blocks_)) {
        block->hide();
        block->deleteLater();
    }
    for (SeparatorWidget* separator : std::as_const(separators_)) {
        separator->hide();
        separator->deleteLater();
    }
    blocks_.clear();
    separators_.clear();
    if (placeholder_)
        placeholder_->deleteLater();
    if (spacer_)
        spacer_->deleteLater();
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

void AggregateView::_build_block(SceneBlockWidget* block)
{
    if (block->is_built())
        return;
    const QScopedValueRollback building(building_, true);
    guarded(lcAggregate(), "Building a block failed", [&] {
        block->build();
        QTextEdit* inner = block->inner();
        inner->installEventFilter(this);
        inner->viewport()->installEventFilter(this);
        inner->verticalScrollBar()->installEventFilter(this);
        if (auto* editor = block->scene_editor())
            connect(inner, &QTextEdit::selectionChanged, editor, [this] { host_.page()->book_editor->update_format(); });
        if (ScreenplayEdit* editor = block->screenplay_editor())
            connect(editor, &QTextEdit::cursorPositionChanged, this, [this, editor] {
                if (!editor->hasFocus())
                    return;
                host_.page()->screenplay_tools->update_element_combo(editor);
                // On the next turn, as the column's other geometry work: while a key is handled the
                // block's caret rectangle is not settled yet.
                QTimer::singleShot(0, editor, [this, editor] { editor->reveal_caret_sideways(*this); });
            });
        if (!highlight_term_.isEmpty())
            _apply_highlights(block);
    });
}

void AggregateView::_build_blocks_in_view()
{
    if (blocks_.isEmpty())
        return;
    const int ahead = int(viewport()->height() * BUILD_AHEAD_SCREENS);
    const int top = verticalScrollBar()->value() - ahead;
    const int bottom = verticalScrollBar()->value() + viewport()->height() + ahead;
    // Places from the heights the column's widgets ask for, not from their geometry: right after
    // the column was filled it is neither shown nor laid out, and every block would seem in view.
    int y = 0;
    for (int i = 0; i < layout_->count() && y <= bottom; ++i) {
        QWidget* widget = layout_->itemAt(i)->widget();
        if (!widget)
            continue;
        const int height = std::max(widget->minimumHeight(), widget->sizeHint().height());
        if (auto* block = qobject_cast<SceneBlockWidget*>(widget); block && y + height >= top)
            _build_block(block);
        y += height;
    }
}

SceneBlockWidget* AggregateView::built_block_of(const Scene* scene)
{
    for (SceneBlockWidget* block : std::as_const(blocks_))
        if (block->scene.get() == scene) {
            _build_block(block);
            return block;
        }
    return nullptr;
}

// ---- Re-syncing ----

std::shared_ptr<Scene> AggregateView::_live_anchor(const std::shared_ptr<Scene>& preferred) const
{
    const Project* project = host_.writer_project();
    if (!project)
        return nullptr;
    for (const std::shared_ptr<Scene>& candidate : {preferred, anchor_, host_.current_scene()})
        if (candidate && locate_scene(*project, candidate.get()))
            return candidate;
    return first_scene_of(*project);
}

ScopeColumn AggregateView::_shown_column() const
{
    ScopeColumn shown;
    for (const SceneBlockWidget* block : blocks_)
        shown.scenes.append(block->scene);
    for (const SeparatorWidget* separator : separators_)
        shown.kinds.append(separator->kind);
    return shown;
}

void AggregateView::rebuild_if_active()
{
    const Project* project = host_.writer_project();
    if (!scope_ || !project)
        return;
    const std::shared_ptr<Scene> anchor = _live_anchor(nullptr);
    if (anchor && scope_column(*project, anchor, *scope_) == _shown_column())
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
    if (settling_ || !scope_ || blocks_.isEmpty())
        return;
    const QScopedValueRollback settling(settling_, true);
    const int value = verticalScrollBar()->value();
    force_rebuild();
    QTimer::singleShot(0, this, [this, value] { verticalScrollBar()->setValue(value); });
}

void AggregateView::reload_scenes(const QList<std::shared_ptr<Scene>>& scenes)
{
    const QScopedValueRollback building(building_, true);
    for (SceneBlockWidget* block : std::as_const(blocks_))
        if (scenes.contains(block->scene))
            block->reload();
}

// ---- Writing back ----

void AggregateView::flush_all()
{
    for (SceneBlockWidget* block : std::as_const(blocks_))
        guarded(lcAggregate(), "Writing a block back failed", [block] { block->write_back(); });
}

void AggregateView::_on_block_edited(SceneBlockWidget* block, bool first)
{
    if (building_)
        return;
    if (first)
        host_.note_continuous_view_edit();
    QTimer::singleShot(0, block, [this, block] { _typewriter_pass(block); });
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
    if (block->scene != host_.current_scene()) {
        flush_all();
        host_.sync_sidebar_to_scene(block->scene);
    }
}

void AggregateView::scroll_to_scene(const std::shared_ptr<Scene>& scene)
{
    QTimer::singleShot(0, this, [this, scene] {
        SceneBlockWidget* block = built_block_of(scene.get());
        if (!block)
            return;
        block->autosize();
        page_->layout()->activate();
        verticalScrollBar()->setValue(std::max(0, block->y() - SCROLL_TOP_GAP));
        _build_blocks_in_view();
        block->inner()->setFocus(Qt::OtherFocusReason);
    });
}

void AggregateView::_typewriter_pass(SceneBlockWidget* block)
{
    QTextEdit* editor = block->inner();
    if (building_ || !editor || !editor->isVisible() || !editor->hasFocus())
        return;
    const WriterScrollSettings settings = read_writer_scroll_settings(host_.writer_settings());
    const bool enter_pending = host_.take_writer_enter();
    QScrollBar* bar = verticalScrollBar();
    const QRect caret = editor->cursorRect();
    const CaretInView view{.caret_top = editor->viewport()->mapTo(viewport(), caret.topLeft()).y(),
                           .caret_height = caret.height(),
                           .viewport_height = viewport()->height(),
                           .scroll_value = bar->value(),
                           .document_height = page_->height()};
    const ScrollPass pass{.typewriter = host_.typewriter_mode_enabled(),
                          .follow_only = settings.only_on_enter && !enter_pending};
    if (const std::optional<int> value = writer_scroll_value(view, settings, pass, typewriter_anchor_))
        bar->setValue(std::clamp(*value, bar->minimum(), bar->maximum()));
}

bool AggregateView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        if (wheel->modifiers() & Qt::ControlModifier)
            return false;
        verticalScrollBar()->setValue(verticalScrollBar()->value() - wheel->angleDelta().y());
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - wheel->angleDelta().x());
        return true;
    }
    if (event->type() == QEvent::FocusIn && !building_)
        for (SceneBlockWidget* block : std::as_const(blocks_))
            if (block->inner() == watched) {
                guarded(lcAggregate(), "Following the focused block failed", [&] { _on_block_focused(block); });
                break;
            }
    if (event->type() == QEvent::Resize && qobject_cast<QTextEdit*>(watched)) {
        const auto* resize = static_cast<QResizeEvent*>(event);
        if (resize->size().width() != resize->oldSize().width())
            for (SceneBlockWidget* block : std::as_const(blocks_))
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
        _build_blocks_in_view();
    });
}

// ---- Page layout and looks ----

void AggregateView::_size_spacer()
{
    if (!spacer_)
        return;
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
            const ScreenplayEdit* sample =
                blocks_.isEmpty() || !blocks_.first()->screenplay_editor() ? page->screenplay_editor
                                                                           : blocks_.first()->screenplay_editor();
            // The single editor's page: a pane narrower than it scrolls sideways.
            page_->setMinimumWidth(sample->page_width());
            page_->setMaximumWidth(sample->page_width());
        } else {
            const double zoom = page->book_editor->zoom_factor > 0 ? page->book_editor->zoom_factor : 1.0;
            // Prose wraps to the pane instead.
            page_->setMinimumWidth(0);
            page_->setMaximumWidth(project->fixed_width_enabled
                                       ? round_half_even_int(SceneEditor::FIXED_WIDTH * zoom)
                                       : QWIDGETSIZE_MAX);
        }
        _size_spacer();
    });
    QTimer::singleShot(0, this, [this] {
        for (SceneBlockWidget* block : std::as_const(blocks_))
            block->autosize();
    });
}

void AggregateView::set_separator_lines_visible(bool visible)
{
    lines_visible_ = visible;
    for (SeparatorWidget* separator : std::as_const(separators_))
        separator->set_lines_visible(visible);
}

void AggregateView::follow_writer_look()
{
    for (SceneBlockWidget* block : std::as_const(blocks_))
        guarded(lcAggregate(), "Restyling a block failed", [block] { block->follow_writer_look(); });
    refresh_page_layout();
}

void AggregateView::apply_text_color()
{
    for (SceneBlockWidget* block : std::as_const(blocks_))
        block->apply_text_color();
}

// ---- Finder highlights ----

QList<int> AggregateView::_apply_highlights(SceneBlockWidget* block)
{
    QTextEdit* inner = block->inner();
    QList<QTextEdit::ExtraSelection> selections;
    const QList<int> starts =
        highlight_term_.isEmpty() ? QList<int>{} : match_starts(inner->document()->toPlainText(), highlight_term_);
    for (int start : starts) {
        QTextEdit::ExtraSelection selection;
        selection.cursor = QTextCursor(inner->document());
        selection.cursor.setPosition(start);
        selection.cursor.setPosition(start + int(highlight_term_.size()), QTextCursor::KeepAnchor);
        selection.format.setBackground(MATCH_BACKGROUND);
        selections.append(selection);
    }
    set_selection_layer(*inner, SelectionLayer::Search, selections);
    return starts;
}

int AggregateView::highlight_matches(const QString& term, bool jump)
{
    highlight_term_ = term.toLower();
    int total = 0;
    SceneBlockWidget* first_block = nullptr;
    for (SceneBlockWidget* block : std::as_const(blocks_)) {
        // A block not built yet is counted from its scene's text and highlighted when it is built.
        const QList<int> starts = block->is_built()       ? _apply_highlights(block)
                                  : highlight_term_.isEmpty() ? QList<int>{}
                                                              : match_starts(model_plain_text(*block), highlight_term_);
        total += int(starts.size());
        if (!first_block && !starts.isEmpty())
            first_block = block;
    }
    if (jump && first_block) {
        _build_block(first_block);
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
    QList<SceneBlockWidget*> holding;
    for (SceneBlockWidget* block : std::as_const(blocks_))
        if (block->scene.get() == scene || shown_plain_text(*block).contains(term, Qt::CaseInsensitive)) {
            _build_block(block);
            holding.append(block);
        }
    return holding;
}

void AggregateView::reveal_caret(const SceneBlockWidget& block)
{
    const QTextEdit* editor = block.inner();
    if (!editor)
        return;
    page_->layout()->activate();
    const QPoint caret = editor->viewport()->mapTo(page_, editor->cursorRect().center());
    ensureVisible(caret.x(), caret.y(), 0, viewport()->height() / 4);
}

// ---- Separators' menu ----

void AggregateView::show_separator_menu(SeparatorWidget* separator, const QPoint& global_pos)
{
    guarded(lcAggregate(), "The separator menu failed", [&] {
        static const QHash<QString, std::pair<QString, QString>> LEVELS{
            {SEP_SCENE, {QStringLiteral("Scene"), QStringLiteral("Chapter")}},
            {SEP_CHAPTER, {QStringLiteral("Chapter"), QStringLiteral("Act")}},
            {SEP_ACT, {QStringLiteral("Act"), QStringLiteral("Book")}},
        };
        const auto& [level, split_into] = LEVELS.value(separator->kind);
        QMenu menu(this);
        const auto before = separator->before_scene;
        const auto after = separator->after_scene;
        const QString kind = separator->kind;
        QAction* merge = menu.addAction(tr("Merge %1s").arg(host_.get_structure_label(level)));
        QAction* split = menu.addAction(tr("Split %1 Here…").arg(host_.get_structure_label(split_into)));
        QAction* chosen = menu.exec(global_pos);
        if (chosen == merge)
            WriterStructOps(host_).merge_at_separator(before, after, kind, this);
        else if (chosen == split)
            WriterStructOps(host_).split_at_separator(before, after, kind, this);
    });
}

#include "moc_aggregate_view.cpp"
