/*
 * Keeps a growing list of headings, excerpts and card tiles whose wrapped rows are costly to
 * measure, so heights are cached by row. Appending fills the model, gives cards their widgets and
 * measures the new rows through the delegate, which asks the list back for the cached height.
 * After a change of width the old heights stay in use while timed turns replace them, each turn
 * ending in a new layout, which in turn sets the widget's fixed height. Hovering swaps a painted
 * excerpt for a label that the delegate makes and places.
 */
#include "atlas/scene_findings_list.h"

#include "atlas/atlas_panel.h"
#include "platform/clock.h"
#include "platform/sliced_steps.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QResizeEvent>
#include <QStyledItemDelegate>
#include <QTextDocument>
#include <QTimer>
#include <QtMath>

#include <algorithm>

namespace {

using RowKind = SceneFindingsModel::RowKind;

RowKind kind_of(const QModelIndex& index)
{
    return RowKind(index.data(SceneFindingsModel::KIND_ROLE).toInt());
}

// Rich text laid out as a word-wrapped label lays it out at `width`.
std::unique_ptr<QTextDocument> text_at(const QString& html, const QFont& font, int width)
{
    auto text = std::make_unique<QTextDocument>();
    text->setDefaultFont(font);
    text->setDocumentMargin(0);
    text->setHtml(html);
    text->setTextWidth(width);
    return text;
}

// The excerpt label's border and padding.
QMargins excerpt_inset()
{
    // One pixel of border plus the padding. row_height_at and paint both take it off the width, so
    // measured and painted text wrap alike.
    const int inset = 1 + EXCERPT_PADDING;
    return {inset, inset, inset, inset};
}

int gap_above(const QModelIndex& index) { return index.row() > 0 ? AtlasPanel::SPACING : 0; }

// Where a row shows its heading, excerpt or tile: below the gap that parts it from the row before.
QRect content_rect(const QRect& row, const QModelIndex& index) { return row.adjusted(0, gap_above(index), 0, 0); }

// The row's height at `width`, gap included; a card's from its tile.
int row_height_at(const QStyleOptionViewItem& option, const QModelIndex& index, int width, const QWidget* tile)
{
    int content = 0;
    switch (kind_of(index)) {
    case RowKind::Card:
        content = tile ? tile->sizeHint().height() : 0;
        break;
    case RowKind::Excerpt: {
        const QMargins inset = excerpt_inset();
        const int text_width = width - inset.left() - inset.right();
        // Rounded up, since a text 37.2 high given 37 pixels would lose part of its last line.
        content = qCeil(text_at(index.data().toString(), option.font, text_width)->size().height()) + inset.top()
                  + inset.bottom();
        break;
    }
    case RowKind::Heading:
        content = qCeil(text_at(index.data().toString(), option.font, width)->size().height());
        break;
    }
    return gap_above(index) + content;
}

// Paints headings and excerpts as the panel's labels look, and makes the label that stands in for
// the excerpt under the pointer.
class FindingsDelegate : public QStyledItemDelegate {
public:
    explicit FindingsDelegate(SceneFindingsList& list) : QStyledItemDelegate(&list), list_(list) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return {list_.viewport()->width(), list_.row_height(option, index)};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const RowKind kind = kind_of(index);
        if (kind == RowKind::Card)
            return;  // its tile paints itself
        const QRect content = content_rect(option.rect, index);
        QRect text_box = content;
        QColor ink{QLatin1String(SCENE_HEADING_INK)};
        painter->save();
        if (kind == RowKind::Excerpt) {
            painter->setRenderHint(QPainter::Antialiasing);
            painter->setPen(QColor(QLatin1String(EXCERPT_BORDER)));
            painter->setBrush(Qt::white);
            // A one-pixel pen is centred on its path, so the half-pixel inset puts the line on
            // whole pixels: in a box 100 wide it runs from 0.5 to 99.5.
            painter->drawRoundedRect(QRectF(content).adjusted(0.5, 0.5, -0.5, -0.5), EXCERPT_RADIUS, EXCERPT_RADIUS);
            text_box = content.marginsRemoved(excerpt_inset());
            ink = QColor(QLatin1String(EXCERPT_INK));
        }
        const std::unique_ptr<QTextDocument> text = text_at(index.data().toString(), option.font, text_box.width());
        painter->translate(text_box.topLeft());
        QAbstractTextDocumentLayout::PaintContext context;
        context.palette.setColor(QPalette::Text, ink);
        context.clip = QRectF(0, 0, text_box.width(), text_box.height());
        text->documentLayout()->draw(painter, context);
        painter->restore();
    }

    // Reached through openPersistentEditor in _hover, which works although the edit triggers are
    // off.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        QLabel* excerpt = excerpt_box(index.data().toString());
        excerpt->setParent(parent);
        return excerpt;
    }

    // The label holds its text from the start and edits nothing.
    void setEditorData(QWidget*, const QModelIndex&) const override {}
    void setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const override {}

    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override
    {
        editor->setGeometry(content_rect(option.rect, index));
    }

private:
    SceneFindingsList& list_;
};

}  // namespace

void SceneFindingsModel::append(const SceneFindings& scene, bool with_cards)
{
    // The count must match the rows added below, as the view is told the range beforehand: onto 10
    // rows, a scene with 3 excerpts and 2 shown cards adds 6 and announces rows 10 to 15.
    const int added = 1 + int(scene.excerpts.size()) + (with_cards ? int(scene.cards.size()) : 0);
    beginInsertRows({}, int(rows_.size()), int(rows_.size()) + added - 1);
    rows_.append({RowKind::Heading, scene_heading_html(scene.chapter_name, scene.scene_name), nullptr});
    for (const QString& excerpt : scene.excerpts)
        rows_.append({RowKind::Excerpt, excerpt, nullptr});
    if (with_cards)
        for (const std::shared_ptr<Card>& card : scene.cards)
            rows_.append({RowKind::Card, {}, card});
    endInsertRows();
}

int SceneFindingsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

QVariant SceneFindingsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rows_.size())
        return {};
    const Row& row = rows_.at(index.row());
    if (role == KIND_ROLE)
        return int(row.kind);
    if (role == Qt::DisplayRole && row.kind != RowKind::Card)
        return row.html;
    return {};
}

SceneFindingsList::SceneFindingsList(CardTile card_tile, QWidget* parent)
    : QListView(parent), model_(new SceneFindingsModel(this)), card_tile_(std::move(card_tile))
{
    setObjectName(QStringLiteral("scene_findings"));
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setMinimumWidth(WrappedLabel::MINIMUM_WIDTH);
    setFixedHeight(0);
    setItemDelegate(new FindingsDelegate(*this));
    setModel(model_);
    // Without tracking, entered would fire just while a mouse button is held, and hovering would
    // not bring up the label.
    setMouseTracking(true);
    connect(this, &QAbstractItemView::entered, this, &SceneFindingsList::_hover);
}

void SceneFindingsList::append(const SceneFindings& scene, bool with_cards)
{
    const int first = model_->rowCount();
    model_->append(scene, with_cards);
    for (int row = first; row < model_->rowCount(); ++row) {
        const QModelIndex index = model_->index(row);
        // The tile goes in before the measuring below, which reads the card's height from it;
        // measured without it, a card would be stored with a height of 0.
        if (model_->kind(row) == SceneFindingsModel::RowKind::Card)
            setIndexWidget(index, card_tile_(model_->card(row)));
        // Called for its effect: it reaches row_height through the delegate and fills the cache.
        sizeHintForIndex(index);
    }
}

int SceneFindingsList::row_height(const QStyleOptionViewItem& option, const QModelIndex& index)
{
    const int width = viewport()->width();
    if (heights_.size() <= index.row())
        heights_.resize(index.row() + 1);
    Measured& row = heights_[index.row()];
    // A stored height is returned even when its width is out of date, so a layout after a resize
    // costs no measuring: a row 80 high at width 400 still answers 80 at width 300 until _catch_up
    // reaches it.
    if (row.width < 0)
        row = {width, row_height_at(option, index, width, indexWidget(index))};
    return row.height;
}

void SceneFindingsList::_catch_up()
{
    // Cleared first so that a later resize can queue a new turn; set again below if the budget
    // runs out.
    catch_up_queued_ = false;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const int width = viewport()->width();
    const Clock& clock = current_clock();
    const qint64 turn_start = clock.monotonic_ms();
    for (; next_to_catch_up_ < heights_.size(); ++next_to_catch_up_) {
        // The position is kept for the next turn, and the zero timer lets waiting events run in
        // between.
        if (clock.monotonic_ms() - turn_start >= SlicedSteps::TURN_BUDGET_MS) {
            catch_up_queued_ = true;
            QTimer::singleShot(0, this, &SceneFindingsList::_catch_up);
            break;
        }
        Measured& row = heights_[next_to_catch_up_];
        // Rows at width -1 are left for row_height, and rows already at the current width are
        // skipped, as when the list returns to its earlier width partway.
        if (row.width >= 0 && row.width != width) {
            const QModelIndex index = model_->index(int(next_to_catch_up_));
            row = {width, row_height_at(option, index, width, indexWidget(index))};
        }
    }
    scheduleDelayedItemsLayout();
}

void SceneFindingsList::updateGeometries()
{
    QListView::updateGeometries();
    // The fixed height resizes the widget again, but at the same width, so resizeEvent returns
    // before queuing more work.
    setFixedHeight(std::max(0, contentsSize().height()) + 2 * frameWidth());  // none before the first layout
}

void SceneFindingsList::resizeEvent(QResizeEvent* event)
{
    QListView::resizeEvent(event);
    // Wrapped rows change height with the width; the list's own resize rule only follows heights.
    if (event->size().width() == event->oldSize().width())
        return;
    // Back to the top, since rows done for the previous width are out of date too. A turn already
    // queued reads the width when it runs, so a second is not needed.
    next_to_catch_up_ = 0;
    if (!catch_up_queued_) {
        catch_up_queued_ = true;
        QTimer::singleShot(0, this, &SceneFindingsList::_catch_up);
    }
}

void SceneFindingsList::_hover(const QModelIndex& index)
{
    // Headings and cards leave the last label open, so a selection in it survives the pointer
    // passing over them.
    if (index == live_excerpt_ || model_->kind(index.row()) != SceneFindingsModel::RowKind::Excerpt)
        return;
    if (live_excerpt_.isValid())
        closePersistentEditor(live_excerpt_);
    live_excerpt_ = index;
    openPersistentEditor(index);
}
