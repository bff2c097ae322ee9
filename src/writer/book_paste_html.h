// What a paste or drop into a book editor becomes before it reaches the document: only the
// structure the editor's own tools make (paragraphs, two heading levels, bulleted and numbered
// lists, tables, bold, italic, underline). Everything else of the source's look is dropped, so
// that pasted text looks like typed text once the normaliser has stamped the project's typography.
#pragma once

#include <QString>

#include <optional>

// The first paragraph a paste brings: the paragraph at the paste start takes its shape, since
// inserting HTML there would otherwise keep the paragraph's own.
struct PastedBlockShape {
    int heading_level = 0;
    Qt::Alignment alignment = Qt::AlignLeft;
    QString list_tag;  // "ul", "ol", or empty outside a list
    bool is_table = false;
    bool is_empty = true;
};

struct SanitisedPaste {
    QString html;
    PastedBlockShape first_block;
};

// The source's HTML (none for a plain-text paste) reduced to the editor's structure. An internal
// paste (the application's own copy) also keeps alignment and images.
SanitisedPaste _build_sanitised_paste_html(const std::optional<QString>& src_html, const QString& plain_text,
                                           bool internal = false);

// "&", "<", ">" and the double quotation mark as entities, and nothing else: no-break spaces stay.
QString _html_escape(const QString& text);
// The same, with each run of tabs and each run of two or more spaces kept as those characters.
QString _html_escape_ws(const QString& text);
