/*
 * Measures and paints rows from the HTML and icon stored under the item's roles; a row without
 * HTML gets the standard look. sizeHint and paint lay the text out through the same helper, so the
 * measured height fits what is drawn. Only heights are cached, so paint builds its document anew
 * each time.
 */
#include "finder/finder_delegate.h"

#include <QAbstractItemView>
#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextDocument>

namespace {

constexpr qsizetype HEIGHT_CACHE_LIMIT = 20000;

// The margin is zeroed because the row paddings already supply the spacing and a document's
// default margin would add to the measured height.
void lay_out(QTextDocument& document, const QString& html, int width)
{
    document.setDocumentMargin(0);
    document.setHtml(html);
    document.setTextWidth(width);
}

}  // namespace

void FinderDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QString html = index.data(HTML_ROLE).toString();
    if (html.isEmpty()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    painter->save();
    QColor background = index.row() % 2 ? ROW_BG_ODD : ROW_BG_EVEN;
    if (option.state & QStyle::State_Selected)
        background = ROW_BG_SELECTED;
    else if (option.state & QStyle::State_MouseOver)
        background = ROW_BG_HOVER;
    painter->fillRect(option.rect, background);

    const QPixmap icon = index.data(ICON_ROLE).value<QPixmap>();
    if (!icon.isNull()) {
        // Scaling is done in device pixels to stay sharp: at ratio 2 the icon fits 72 by 72 and is
        // shown at 36 by 36.
        const QPixmap scaled = icon.scaled(QSize(ICON_SIZE, ICON_SIZE) * icon.devicePixelRatio(), Qt::KeepAspectRatio,
                                           Qt::SmoothTransformation);
        const QSize shown = scaled.size() / icon.devicePixelRatio();
        const QRect place(option.rect.left() + ICON_PAD_LEFT, option.rect.center().y() - shown.height() / 2,
                          shown.width(), shown.height());
        painter->drawPixmap(place, scaled);
    }

    QTextDocument document;
    lay_out(document, html, text_width(option.rect.width()));
    painter->translate(option.rect.left() + text_left(), option.rect.top() + ROW_PAD_TOP);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = QRectF(0, 0, document.textWidth(), option.rect.height());
    document.documentLayout()->draw(painter, context);
    painter->restore();
}

QSize FinderDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QString html = index.data(HTML_ROLE).toString();
    if (html.isEmpty())
        return QStyledItemDelegate::sizeHint(option, index);
    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    const int row_width = view ? view->viewport()->width() : FALLBACK_VIEW_WIDTH;
    const int width = text_width(row_width);
    // The separator ends the digits, so a width cannot run into HTML that starts with a number.
    const QString key = QString::number(width) + u'\x1f' + html;
    auto found = height_cache_.constFind(key);
    if (found == height_cache_.cend()) {
        if (height_cache_.size() > HEIGHT_CACHE_LIMIT)
            height_cache_.clear();
        QTextDocument document;
        lay_out(document, html, width);
        found = height_cache_.insert(key, qCeil(document.size().height()));
    }
    // A text 30 high needs 46 with padding and is raised to 56; one 70 high gives 86.
    return {row_width, std::max(MIN_ROW_HEIGHT, *found + ROW_PAD_TOP + ROW_PAD_BOT)};
}

#include "moc_finder_delegate.cpp"
