#include "outline/index_card_view.h"

#include "model/pending_edits.h"
#include "outline/child_item_container.h"
#include "outline/index_card_host.h"
#include "outline/limited_text_edits.h"
#include "outline/outliner_model.h"

#include <QScrollArea>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

// "book", "act" or "chapter": the levels that have index cards.
QString index_card_level(const OutlineObject& object)
{
    const QString type = outline_type_name(object);
    if (type != QLatin1String("Book") && type != QLatin1String("Act") && type != QLatin1String("Chapter"))
        throw std::invalid_argument("Invalid item type for IndexCardView");
    return type.toLower();
}

}  // namespace

IndexCardView::IndexCardView(IndexCardHost* host, const OutlineObject& object, QWidget* parent)
    : QWidget(parent), item_model(object), level(index_card_level(object)), child_type(outline_child_type(object)),
      host_(*host)
{
    const QString label = host_.get_structure_label(outline_type_name(item_model));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(20);

    item_title = new LimitedLineEdit;
    item_title->setFont(QFont(QStringLiteral("Arial"), 22));
    item_title->setAlignment(Qt::AlignLeft);
    item_title->setPlaceholderText(tr("Enter %1 Title").arg(label));
    // A typed title waits until Return or leaving the field; a save or close renames first.
    title_pending_ = new PendingEdit(host_.pending_edits(), *item_title, [this] { _commit_title(); });
    connect(item_title, &QLineEdit::textEdited, title_pending_, &PendingEdit::mark_waiting);
    connect(item_title, &QLineEdit::editingFinished, this, &IndexCardView::_commit_title);
    layout->addWidget(item_title);

    summary = new LimitedTextEdit(SUMMARY_WORD_LIMIT);
    summary->setFont(QFont(QStringLiteral("Arial"), 16));
    summary->setMaximumHeight(100);
    summary->setPlaceholderText(tr("%1 Summary (recommended max 150 words)").arg(label));
    connect(summary, &QPlainTextEdit::textChanged, this,
            [this] { write_summary_from_index_card(host_, item_model, summary->toPlainText()); });
    layout->addWidget(summary);
    reload_header();

    items_container = new ChildItemContainer(host_, item_model);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setWidget(items_container);
    layout->addWidget(scroll, 1);
    items_container->populate_widgets_in_slices();

    refresh_timer.setSingleShot(true);
    refresh_timer.setInterval(0);
    connect(&refresh_timer, &QTimer::timeout, this, &IndexCardView::_do_structural_refresh);
    OutlinerModel& outliner = host_.outliner_model();
    connect(&outliner, &QAbstractItemModel::dataChanged, this, [this] { _refresh_from_model(false); });
    // A burst of row changes (a Jotter outline, its undo) reloads the cards once, with the grid,
    // rather than once per row.
    connect(&outliner, &QAbstractItemModel::rowsInserted, this, &IndexCardView::_schedule_structural_refresh);
    connect(&outliner, &QAbstractItemModel::rowsRemoved, this, &IndexCardView::_schedule_structural_refresh);
    connect(&outliner, &QAbstractItemModel::rowsMoved, this, &IndexCardView::_schedule_structural_refresh);
}

IndexCardView::~IndexCardView()
{
    // The title field goes with the widget's children, after this view's own members: the focus it
    // loses on the way must not commit into them.
    disconnect(item_title, nullptr, this, nullptr);
}

void IndexCardView::reload_header() { reload_index_card_fields(item_model, *item_title, *summary); }

void IndexCardView::_commit_title()
{
    title_pending_->forget();
    rename_from_index_card(host_, item_model, item_title->text());
}

void IndexCardView::_refresh_from_model(bool structural)
{
    _reload_texts();
    if (structural)
        _schedule_structural_refresh();
}

void IndexCardView::_schedule_structural_refresh()
{
    if (!refresh_timer.isActive())
        refresh_timer.start();
}

void IndexCardView::_reload_texts()
{
    reload_header();
    // A rename in the outliner reaches the cards too, not only a change of rows.
    for (ChildItemWidget* card : std::as_const(items_container->item_widgets))
        card->update_from_model();
}

void IndexCardView::_do_structural_refresh()
{
    _reload_texts();
    // Safe while the user types in a card: cards are kept across refreshes, so the field with
    // the caret is moved at most, never rebuilt.
    items_container->populate_widgets_in_slices();
    items_container->updateGeometry();
}

#include "moc_index_card_view.cpp"
