/*
 * Builds one HTML string for a label by joining three parts in order, the icon, the text and the
 * thumbnail, and leaves out either picture when it has nothing to draw.
 */
#include "widgets/card_face.h"

#include "model/asset_folders.h"
#include "model/card.h"

#include <QFileInfo>
#include <QUrl>

QString card_face_html(Card& card, int icon_side, int thumbnail_width)
{
    QString html;
    if (card.icon) {
        const QString path = resolve_asset(QStringLiteral("card_icons/%1.png").arg(*card.icon));
        // A number without a picture file adds no tag, so the label begins with the text instead
        // of a broken image.
        if (QFileInfo::exists(path))
            html = QStringLiteral("<img src=\"%1\" width=\"%2\" height=\"%2\" "
                                  "style=\"vertical-align: middle; margin-right: 2px;\"> ")
                       .arg(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded).toHtmlEscaped())
                       .arg(icon_side);
    }
    html += card.text;
    // The thumbnail pixmap is asked for before thumb_b64 is read below, since a missing thumbnail
    // is made from the picture at that point.
    if (card.image_b64 && !card.image_b64->isEmpty() && !card.get_thumb_pixmap().isNull())
        html += QStringLiteral("<br><img src=\"data:image/png;base64,%1\" width=\"%2\">")
                    .arg(card.thumb_b64.value_or(QString()))
                    .arg(thumbnail_width);
    return html;
}
