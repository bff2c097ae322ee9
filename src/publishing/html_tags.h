// Tags, attributes and style declarations found in HTML text by position, for the passes that
// rewrite publishing HTML in place: every byte outside what a pass changes stays as it was.
#pragma once

#include <QList>
#include <QString>
#include <QStringView>
#include <QVarLengthArray>

#include <functional>
#include <optional>

struct HtmlAttribute {
    qsizetype begin = 0;        // the white space in front of the name
    qsizetype end = 0;          // past the value and its closing quote
    qsizetype value_begin = 0;  // inside the quotes
    qsizetype value_end = 0;
    QStringView name;
    QChar quote;  // '"' or '\''; null for an unquoted value or none
    bool has_value = false;

    bool is(QLatin1StringView attribute_name) const;
};

struct HtmlTag {
    qsizetype begin = 0;  // at "<"
    qsizetype end = 0;    // past ">"
    QStringView name;
    bool closing = false;
    QVarLengthArray<HtmlAttribute, 6> attributes;  // tags rarely have more: no allocation

    bool is(QLatin1StringView tag_name) const;
    bool opens(QLatin1StringView tag_name) const { return !closing && is(tag_name); }
    bool closes(QLatin1StringView tag_name) const { return closing && is(tag_name); }
    // Whether both have one name, in any case.
    bool same_name(const HtmlTag& other) const;
    // The first attribute of that name (any case), or nullptr.
    const HtmlAttribute* attribute(QLatin1StringView attribute_name) const;
};

// The next start or end tag at or after `from`. Comments, declarations and a "<" that opens no
// tag are passed over as text; a tag that never ends is no tag.
std::optional<HtmlTag> next_html_tag(QStringView html, qsizetype from);

// Where the character `c`, one of Latin-1, stands at or after `from`, or -1. The C library
// searches the text's bytes for its low byte several times faster than QStringView::indexOf finds
// the character, and the passes that go from one "<" to the next through a book search thousands
// of times per scene.
qsizetype find_char(QStringView text, char16_t c, qsizetype from = 0);

// Where `needle` stands at or after `from` (case matters), or -1: found from one of its character
// at `anchor` to the next (find_char), many times faster than a search for a word. The anchor is
// a Latin-1 character of the needle that the text seldom holds ("[" of a token, "/" of an end tag).
qsizetype find_text(QStringView html, QStringView needle, qsizetype from = 0, qsizetype anchor = 0);

// Where the character `c`, one of Latin-1, last stands before `end`, or -1. Qt looks back at one
// character after another; this looks at stretches back from the end, each with find_char.
qsizetype find_last_char(QStringView text, char16_t c, qsizetype end);

// Where "<" and `name` (lower case) stand at or after `from`, the name in any case and not the
// start of a longer name; -1 for nowhere. Much faster than a search that ignores case, for
// documents of megabytes.
qsizetype find_start_tag(QStringView html, QLatin1StringView name, qsizetype from = 0);

// A paragraph: its start tag and the first closing paragraph tag after it.
struct HtmlParagraph {
    HtmlTag start;
    HtmlTag end;

    QStringView inner(QStringView html) const { return html.sliced(start.end, end.begin - start.end); }
};

// The next paragraph whose start tag lies at or after `from`.
std::optional<HtmlParagraph> next_html_paragraph(QStringView html, qsizetype from);

// The text of `html` with the tags removed and the character references "&amp;", "&lt;",
// "&gt;", "&quot;", "&apos;", "&nbsp;" and numeric ones decoded; other text stays as written.
QString html_plain_text(QStringView html);
// Whether that text holds anything but white space (no-break spaces count as white space): the
// question asked of many paragraphs, answered without making the text.
bool html_shows_text(QStringView html);

// One declaration of a style attribute's value; `end` lies past the ";" that ends it.
struct CssDeclaration {
    qsizetype begin = 0;
    qsizetype end = 0;
    QStringView text;  // trimmed, without the ";"

    // The property name before ":", trimmed.
    QStringView property() const;
    // Whether the property is `name`, in any case.
    bool is(QLatin1StringView name) const { return property().compare(name, Qt::CaseInsensitive) == 0; }
    // The value after ":", trimmed.
    QStringView value() const;
};

// The declarations of a style value, split at ";" outside quotes and brackets (a font name in
// quotes or a data address in url(...) stays whole); empty ones are left out.
QList<CssDeclaration> css_declarations(QStringView style);

// Declarations joined with "; ": runs of separators become one, none leads or trails.
QString tidy_declarations(const QList<QStringView>& declarations);

// `tag` as written with each style attribute's value passed through `edit_style` (the value in,
// the new value out) and every attribute that `drop` accepts left out; a style attribute whose new
// value is blank goes too. An unquoted value is written back in double quotes; a tag that nothing
// changes comes back as written.
using StyleEdit = std::function<QString(QStringView value)>;
using AttributeFilter = std::function<bool(const HtmlAttribute& attribute)>;
QString rewrite_tag_attributes(QStringView html, const HtmlTag& tag, const StyleEdit& edit_style,
                               const AttributeFilter& drop = {});

// `html` with every tag for which `rewrite` gives a text replaced by that text.
using TagRewrite = std::function<std::optional<QString>(const HtmlTag& tag)>;
QString rewrite_tags(QStringView html, const TagRewrite& rewrite);
