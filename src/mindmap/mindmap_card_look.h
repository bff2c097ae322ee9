// How a card looks on the mind map: the colours of its theme and the text document it paints,
// with its icon before the text.
#pragma once

#include <QColor>
#include <QString>

class QTextDocument;
struct Card;

struct MindmapCardLook {
    QColor bg;
    QColor text;
    QColor border;
};

// The colours of card theme `theme`, clamped into the theme table.
MindmapCardLook bubble_card_look(int theme);
// The first "#" colour of a border text, up to a blank or ";"; an invalid colour when none.
QColor first_hash_colour(const QString& border);
// A card's text as plain text: unchanged unless it holds "<" or "&", else read as rich text.
QString _strip_html(const QString& text);

// Fills `document` with the card's text (and icon) laid out at the card's text width.
void fill_card_document(QTextDocument& document, const Card& card);
