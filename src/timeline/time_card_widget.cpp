/*
 * Shows one card on a strip and turns mouse and key input into selecting, dragging, editing and
 * deleting it. Text is measured lazily: update_text only drops stale results, and the next paint
 * calls shown_text, which fits the text and keeps a laid-out document if the whole HTML fits.
 * Fitted results are shared by all cards through one static cache, while each widget keeps its own
 * document. Selection and drag state live in the planner and the timeline; the widget itself
 * remembers just where it was pressed. Edits and deletions end in recompute_all, so that the
 * timeline follows the changed cards.
 */
#include "timeline/time_card_widget.h"

#include "model/asset_folders.h"
#include "model/color_tables.h"
#include "planning/planner_host.h"
#include "timeline/strip_content.h"
#include "timeline/timeline_widget.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QMenu>
#include <QPainter>
#include <QTextDocument>
#include <QUrl>

namespace {

constexpr int ICON_SIDE = 18;
const QString ELLIPSIS = QStringLiteral("...");

using FitKey = std::pair<QString, std::pair<int, int>>;

QHash<FitKey, FittedCardText>& fit_cache()
{
    // One cache serves every widget, so cards with the same HTML and area are measured once.
    // fit_card_text hands out copies, which is why clearing the cache leaves no widget with a
    // dangling result.
    static QHash<FitKey, FittedCardText> cache;
    return cache;
}

// The zero margin makes the document's size comparable with the area directly, since the caller
// has already taken off the card's padding. The text width makes the document wrap, so its height
// can be read afterwards.
void lay_out(QTextDocument& document, const QString& html, int width, const QFont& font)
{
    document.setDocumentMargin(0);
    document.setDefaultFont(font);
    document.setHtml(html);
    document.setTextWidth(width);
}

}  // namespace

// Bases are initialised before members, so the planner base receives card_ while it still holds
// the card, and the move into the member comes after.
TimeCardWidget::TimeCardWidget(std::shared_ptr<Card> card_, StripContent& row_, TimelineWidget& timeline,
                               QWidget* parent)
    : QWidget(parent), PlannerTargetWidget(card_), card(std::move(card_)), row(row_), timeline_(timeline)
{
    setFixedSize(TimelineWidget::CARD_VISIBLE_WIDTH, TimelineWidget::CARD_HEIGHT);
    setFocusPolicy(Qt::ClickFocus);
    // The rounded corners leave pixels unpainted, so Qt must still draw what lies behind the card.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

// Defined here because the header only forward-declares QTextDocument, and destroying document_
// needs the complete type.
TimeCardWidget::~TimeCardWidget() = default;

QString TimeCardWidget::_html() const
{
    QString html;
    if (card->icon) {
        const QString path = resolve_asset(QStringLiteral("card_icons/%1.png").arg(*card->icon));
        // A missing icon file adds no image tag, so the card shows its text alone.
        if (QFileInfo::exists(path))
            html = QStringLiteral("<img src=\"%1\" width=\"%2\" height=\"%2\"> ")
                       .arg(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded).toHtmlEscaped())
                       .arg(ICON_SIDE);
    }
    return html + card->text;
}

TimeCardWidget::RenderKey TimeCardWidget::_render_key() const { return {card->text, card->icon, card->theme, size()}; }

void TimeCardWidget::update_text()
{
    // An empty rendered_ equals no key, so a card not yet measured passes through to the resets
    // below, which then cost next to nothing.
    if (rendered_ == _render_key())
        return;
    // Measured when first painted: a strip of hundreds of cards shows only a few at a time.
    rendered_.reset();
    fitted_.reset();
    document_.reset();
    update();
}

// Measures on the first call after a reset and returns the stored result until the next one. The
// reference points into fitted_, so it must not be kept across update_text.
const FittedCardText& TimeCardWidget::shown_text()
{
    if (!fitted_) {
        rendered_ = _render_key();
        const QSize area = size() - QSize(2 * PADDING, 2 * PADDING);
        document_ = std::make_unique<QTextDocument>();
        fitted_ = fit_card_text(_html(), area, font(), document_.get());
        // Cut text is drawn straight by the painter, so its document is not kept.
        if (!fitted_->rich)
            document_.reset();
    }
    return *fitted_;
}

FittedCardText TimeCardWidget::fit_card_text(const QString& html, const QSize& area, const QFont& font,
                                             QTextDocument* laid_out)
{
    QHash<FitKey, FittedCardText>& cache = fit_cache();
    const FitKey key{html, {area.width(), area.height()}};
    // The cache holds the outcome but no layout, so a hit on rich text still has to lay out the
    // caller's own document for painting.
    if (const auto found = cache.constFind(key); found != cache.cend()) {
        if (laid_out && found->rich)
            lay_out(*laid_out, html, area.width(), font);
        return *found;
    }
    QTextDocument own_document;
    QTextDocument& document = laid_out ? *laid_out : own_document;
    lay_out(document, html, area.width(), font);
    FittedCardText fitted{html, true};
    if (document.size().height() > area.height()) {
        const QString plain = document.toPlainText();
        const QFontMetrics metrics(font);
        // Wraps the first characters plus the dots to the area's width in a box of practically
        // unlimited height, then compares the height needed. Half of the largest int leaves room
        // for sums inside the measuring.
        const auto fits = [&](qsizetype length) {
            const QRect box(0, 0, area.width(), std::numeric_limits<int>::max() / 2);
            return metrics.boundingRect(box, Qt::TextWordWrap, plain.left(length) + ELLIPSIS).height() <= area.height();
        };
        qsizetype low = 0;
        qsizetype high = plain.size();
        // Binary search for the longest beginning that fits. With ten characters of which six fit,
        // middle runs 5 (fits), 8 (too long), 6 (fits), 7 (too long) and low ends at 6. Rounding
        // middle up is needed: with low 6 and high 7, rounding down would try 6 again for ever. If
        // nothing fits, low stays 0 and the dots stand alone.
        while (low < high) {
            const qsizetype middle = (low + high + 1) / 2;
            if (fits(middle))
                low = middle;
            else
                high = middle - 1;
        }
        fitted = {plain.left(low) + ELLIPSIS, false};
    }
    // Cleared before the insert, so the cache never grows past the limit. Dropped entries are just
    // measured again when needed.
    if (cache.size() >= FIT_CACHE_LIMIT)
        cache.clear();
    cache.insert(key, fitted);
    return fitted;
}

qsizetype TimeCardWidget::fit_cache_size() { return fit_cache().size(); }

bool TimeCardWidget::event(QEvent* event)
{
    // A card paints all of itself and takes nothing from the style. Polishing matches the whole
    // application style sheet against each widget, which for the thousands of cards of a long
    // book would cost more than laying out the timeline.
    if (event->type() == QEvent::Polish)
        return true;
    return QWidget::event(event);
}

void TimeCardWidget::paintEvent(QPaintEvent*)
{
    const CardTheme& theme = card_theme(card->theme);
    const QColor text_colour(QLatin1String(theme.text));
    const FittedCardText& fitted = shown_text();
    {
        // The block around this painter ends it before the selection outline is painted, as a
        // widget can have only one active painter.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(QLatin1String(theme.bg)));
        painter.drawRoundedRect(rect(), RADIUS, RADIUS);
        painter.translate(PADDING, PADDING);
        const QRect area(QPoint(0, 0), size() - QSize(2 * PADDING, 2 * PADDING));
        if (fitted.rich && document_) {
            QAbstractTextDocumentLayout::PaintContext context;
            // A document layout takes its default text colour from this palette, not from the
            // painter's pen.
            context.palette.setColor(QPalette::Text, text_colour);
            context.clip = area;
            painter.setClipRect(area);
            document_->documentLayout()->draw(&painter, context);
        } else {
            painter.setPen(text_colour);
            painter.drawText(area, Qt::AlignTop | Qt::AlignLeft | Qt::TextWordWrap, fitted.text);
        }
    }
    if (timeline_.planner().planner_is_selected(card))
        paint_selection_outline(*this);
}

// Empty unless the selection is at card level, so the Delete key and the menu don't act on cards
// while something else is selected.
QList<std::shared_ptr<Card>> TimeCardWidget::_selected_cards() const
{
    QList<std::shared_ptr<Card>> cards;
    if (timeline_.planner().planner_selection_level() != PlannerLevel::Card)
        return cards;
    for (const StoryObject& item : timeline_.planner().planner_selection_items())
        if (const auto* held = std::get_if<std::shared_ptr<Card>>(&item))
            cards.append(*held);
    return cards;
}

void TimeCardWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // Kept relative to the card: it serves both as the start for the drag threshold and as the
    // grip point while the card moves.
    press_pos_ = event->position().toPoint();
    PlannerHost& planner = timeline_.planner();
    // Ctrl toggles this card. A plain press on a card that is already part of a larger selection
    // leaves that selection alone, so a drag can begin with all of it; any other plain press
    // selects this card alone.
    if (event->modifiers() & Qt::ControlModifier)
        planner.planner_toggle_selection(card, PlannerLevel::Card);
    else if (!(planner.planner_is_selected(card) && _selected_cards().size() > 1))
        planner.planner_set_single_selection(card, PlannerLevel::Card);
    timeline_.repaint_card_widgets();
    setFocus(Qt::MouseFocusReason);
    event->accept();
}

void TimeCardWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton) || !press_pos_) {
        event->ignore();
        return;
    }
    const QPoint global = event->globalPosition().toPoint();
    if (!timeline_.is_dragging()) {
        if ((event->position().toPoint() - *press_pos_).manhattanLength() <= QApplication::startDragDistance())
            return;
        timeline_.start_drag(this);
    }
    if (timeline_.drag_primary() != this)
        return;
    // Uses the global position because the card itself moves under the pointer. Pressed at (10, 8)
    // with the pointer now at (200, 50) in the parent, the card goes to (190, 42), keeping the
    // same spot under the pointer.
    move(parentWidget()->mapFromGlobal(global) - *press_pos_);
    timeline_.update_drag_extras_positions();
}

void TimeCardWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && timeline_.is_dragging() && timeline_.drag_primary() == this) {
        // Cleared before end_drag, and nothing of this widget is touched after that call.
        press_pos_.reset();
        timeline_.end_drag(event->globalPosition().toPoint());
        return;
    }
    press_pos_.reset();
    QWidget::mouseReleaseEvent(event);
}

void TimeCardWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        edit_card();
    else
        QWidget::mouseDoubleClickEvent(event);
}

void TimeCardWidget::edit_card()
{
    PlannerHost& planner = timeline_.planner();
    if (!planner.edit_card)
        return;
    planner.edit_card(card, this);
    update_text();
    timeline_.recompute_all();
}

void TimeCardWidget::_delete_cards(const QList<std::shared_ptr<Card>>& cards)
{
    timeline_.planner().delete_cards_by_objects(cards);
    timeline_.recompute_all();
}

void TimeCardWidget::fill_context_menu(QMenu& menu)
{
    menu.addAction(tr("Edit Card"), this, &TimeCardWidget::edit_card)->setEnabled(bool(timeline_.planner().edit_card));
    // The delete action captures this list by copy, so it deletes the cards selected when the menu
    // was filled. A card outside the selection gets an action for itself alone.
    const QList<std::shared_ptr<Card>> selected = _selected_cards();
    const qsizetype selected_items = timeline_.planner().planner_selection_items().size();
    if (selected.contains(card) && selected.size() > 1)
        menu.addAction(tr("Delete %1 Cards").arg(selected_items), this, [this, selected] { _delete_cards(selected); });
    else
        menu.addAction(tr("Delete Card"), this, [this] { _delete_cards({card}); });
}

void TimeCardWidget::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    fill_context_menu(menu);
    menu.exec(event->globalPos());
}

void TimeCardWidget::keyPressEvent(QKeyEvent* event)
{
    const QList<std::shared_ptr<Card>> selected = _selected_cards();
    // With no cards selected the key goes on to the base class, which lets the parent have it.
    if ((event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) && !selected.isEmpty()) {
        _delete_cards(selected);
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

#include "moc_time_card_widget.cpp"
