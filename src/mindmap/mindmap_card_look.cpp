/*
 * Turns a card's theme number into colours and its text into a laid-out document.
 * fill_card_document prepares the icon first, then takes one of two paths, for rich text or for
 * plain text, and both end with the icon in front.
 */
#include "mindmap/mindmap_card_look.h"

#include "model/asset_folders.h"
#include "model/card.h"
#include "model/color_tables.h"
#include "model/html_text.h"
#include "mindmap/mindmap_style.h"

#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

#include <algorithm>

namespace {

const QString ICON_RESOURCE = QStringLiteral("bubbles-card-icon");

// The image fragment that puts the card's icon before its text; empty without a readable icon.
QString icon_fragment(QTextDocument& document, const Card& card)
{
    if (!card.icon)
        return {};
    const QString path = resolve_asset(QStringLiteral("card_icons/%1.png").arg(*card.icon));
    if (!QFileInfo::exists(path))
        return {};
    const QImage picture(path);
    if (picture.isNull())
        return {};
    document.addResource(QTextDocument::ImageResource, QUrl(ICON_RESOURCE),
                         picture.scaled(20, 20, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    return QStringLiteral("<img src=\"%1\" width=\"20\" height=\"20\">&nbsp;").arg(ICON_RESOURCE);
}

}  // namespace

MindmapCardLook bubble_card_look(int theme)
{
    // Out-of-range themes take the nearest entry: −1 reads the first one.
    const CardTheme& entry = themes[std::clamp<int>(theme, 0, int(themes.size()) - 1)];
    MindmapCardLook look{QColor(entry.bg), QColor(entry.text), first_hash_colour(entry.border)};
    // A border text without a usable colour falls back to a darker shade of the background.
    if (!look.border.isValid())
        look.border = look.bg.darker(140);
    return look;
}

QColor first_hash_colour(const QString& border)
{
    // The match runs to the next blank or semicolon, so "1px solid #aabbcc;" gives "#aabbcc".
    static const QRegularExpression COLOUR(QStringLiteral("#[^ ;]+"));
    const QRegularExpressionMatch match = COLOUR.match(border);
    return match.hasMatch() ? QColor(match.captured()) : QColor();
}

QString _strip_html(const QString& text)
{
    if (!text.contains(QLatin1Char('<')) && !text.contains(QLatin1Char('&')))
        return text;
    return html_as_plain_text(text);
}

void fill_card_document(QTextDocument& document, const Card& card)
{
    document.setDocumentMargin(0);
    document.setTextWidth(CARD_W - CARD_PADDING_H);
    document.setDefaultFont(_app_font(11));
    const QString icon = icon_fragment(document, card);
    if (_looks_like_html(card.text)) {
        document.setHtml(card.text);
        // A fresh cursor stands at position 0, so the icon lands before the text without being
        // glued onto markup that may be a whole HTML page.
        if (!icon.isEmpty())
            QTextCursor(&document).insertHtml(icon);
        return;
    }
    // Escaping comes before the line breaks are put in; the other way round, the <br/> tags would
    // be escaped and shown as text.
    QString lines = html_escape(card.text);
    lines.replace(QLatin1Char('\n'), QLatin1String("<br/>"));
    document.setHtml(icon + lines);
}
