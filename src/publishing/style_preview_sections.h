// The elements of a style's preview page, each drawn from its style record with inline CSS: a
// heading or paragraph, a list, a table, an image beside a paragraph, and a styled box.
#pragma once

#include "platform/json.h"

#include <QList>
#include <QString>
#include <QStringList>

// "&", "<", ">" and the double quote as entities; the single quote stays.
QString esc(const QString& text);

// A heading or paragraph: `tag` ("h1", "h2", "p") around `inner_html`, which is markup (escape
// plain text with esc). A paragraph is always full width.
QString render_block(const QString& tag, const ordered_json& record, const QString& inner_html);

// A bulleted ("ul") or numbered ("ol") list of plain-text items, preceded by the style block
// that colours and sizes its built-in markers (none when an icon is the marker).
QString render_list(const QString& tag, const ordered_json& record, const QStringList& items);

struct TableSample {
    QString caption;
    QStringList headers;
    QList<QStringList> rows;
};
QString render_table(const ordered_json& record, const TableSample& sample);

struct ImageSample {
    QString address;  // the picture's address, written escaped into the image element
    QString label;
    QString paragraph;  // plain text that the picture stands beside
};
// The figure and the paragraph it belongs to, drawn with the `image` and `p` records: a centred
// figure follows the paragraph, a floating one precedes it so the text wraps round it.
QString render_image_section(const ordered_json& image, const ordered_json& paragraph, const ImageSample& sample);

struct StyledBoxSample {
    QString upper;
    QString message;  // its line breaks are kept
    QString lower;
};
QString render_styled_box_section(const ordered_json& styled_box, const StyledBoxSample& sample);
