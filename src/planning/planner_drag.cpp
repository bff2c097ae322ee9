/*
 * Writes ids into drag payloads as UTF-8 bytes under a mime format and reads them back with a
 * strict decode, so bytes that are not valid UTF-8 count as no id. A payload for several cards
 * also carries a single card's id, so a reader has to look for the list first and turn to the
 * single id when there is none.
 */
#include "planning/planner_drag.h"

#include "model/mime_types.h"

#include <QApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QStringDecoder>

namespace {

std::optional<QString> decoded(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    // Converting the decoder's result to QString is what runs the decode, so hasError() has
    // nothing to report before this line.
    QString text = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

}  // namespace

bool is_drag_start(const QMouseEvent& event, const std::optional<QPoint>& press_pos)
{
    // `press_pos` is tested before it is dereferenced. The distance adds both axes: 6 across and 4
    // down count as 10.
    return (event.buttons() & Qt::LeftButton) && press_pos
           && (event.position().toPoint() - *press_pos).manhattanLength() >= QApplication::startDragDistance();
}

bool accepts_card_drag(const QMimeData& mime) { return mime.hasFormat(CARD_MIME) || mime.hasText(); }

bool take_card_drag(QDropEvent& event)
{
    const bool card = accepts_card_drag(*event.mimeData());
    if (card)
        event.acceptProposedAction();
    else
        event.ignore();
    return card;
}

void settle_drop(QDropEvent& event, bool done)
{
    if (done)
        event.acceptProposedAction();
    else
        event.ignore();
}

QString dragged_card_id(const QMimeData& mime)
{
    if (mime.hasFormat(CARD_MIME))
        if (const std::optional<QString> id = decoded(mime.data(CARD_MIME)))
            return *id;
    return mime.text();
}

std::optional<QStringList> _extract_multi_card_ids(const QMimeData& mime)
{
    if (!mime.hasFormat(MULTI_CARD_MIME))
        return std::nullopt;
    const std::optional<QString> joined = decoded(mime.data(MULTI_CARD_MIME));
    if (!joined)
        return std::nullopt;
    // "a,,b" gives a and b; a lone "," gives an empty list, which is reported as no list.
    QStringList ids = joined->split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (ids.isEmpty())
        return std::nullopt;
    return ids;
}

QString dragged_id(const QMimeData& mime, const QString& format)
{
    return mime.hasFormat(format) ? decoded(mime.data(format)).value_or(QString()) : QString();
}

QMimeData* card_drag_data(const QString& card_id, const QStringList& multi_ids)
{
    auto* mime = new QMimeData;
    mime->setData(CARD_MIME, card_id.toUtf8());
    mime->setText(card_id);
    if (!multi_ids.isEmpty())
        mime->setData(MULTI_CARD_MIME, multi_ids.join(QLatin1Char(',')).toUtf8());
    return mime;
}

QMimeData* id_drag_data(const QString& format, const QString& id)
{
    auto* mime = new QMimeData;
    mime->setData(format, id.toUtf8());
    return mime;
}
