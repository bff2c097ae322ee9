// Items pasted from the Sources clipboard: pictures become image items, notes become square
// dynamic texts sized to their text; the whole lot is laid out as a grid around a point. The
// canvas adds them to the scene, to the undo stack and to the current content.
#pragma once

#include <QList>
#include <QPointF>
#include <QString>

#include <memory>
#include <vector>

class BaseItem;
class DynamicTextItem;
class QGraphicsItem;
struct SourcesClipboardEntry;

struct PastedSources {
    std::vector<std::unique_ptr<BaseItem>> items;  // in entry order, not yet in a scene
    QList<DynamicTextItem*> notes;                 // the note items among them
};

// One item per image or note entry; entries of other types, and pictures that are not valid
// Base64 PNG data, are skipped. Pictures wider than 150 are shown 150 wide by their transform.
PastedSources build_sources_paste_items(const QList<SourcesClipboardEntry>& entries);

// The side of a square that a note's HTML is likely to fill at the pasted font size: grows with
// the text and with its line breaks, list ends and headings; at least 200, at most 1512.
double estimate_note_side(const QString& html);

// A grid of ceil(sqrt(n)) columns, each as wide as its widest item and each row as high as its
// tallest, 30 apart, centred on `centre`; each item at the top-left of its cell.
void arrange_pasted_items(const QList<QGraphicsItem*>& items, const QPointF& centre);

// Makes the note's square just large enough for its whole template (up to 1512), then, if the
// text still does not fit, takes the largest font size from 8.0 down to 4.5 that fits.
void fit_pasted_note(DynamicTextItem& note);
