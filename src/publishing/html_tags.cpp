/*
 * Scans HTML as plain text, without building a tree, and produces edited copies of it. The centre
 * is next_html_tag: it finds the next complete tag and records its attributes as positions in the
 * source, and the paragraph, plain-text and rewriting functions walk on from one tag's end to the
 * next. Since the positions refer to the source, a rewrite copies the untouched stretches and
 * replaces just what changes. Style values are split into declarations separately, with ranges in
 * the style text. Nothing is kept between calls.
 */
#include "publishing/html_tags.h"

#include <algorithm>
#include <cstring>

namespace {

char16_t ascii_lower(char16_t c) { return c >= u'A' && c <= u'Z' ? c + (u'a' - u'A') : c; }

// Whether `text` is `name` in any case. Qt's comparison folds every character through the
// Unicode tables, and the passes ask it of most tags of a book, whose names are ASCII: those are
// compared by hand, and only a name with another character goes to Qt.
template <typename Name>
bool is_name(QStringView text, Name name)
{
    if (text.size() != name.size())
        return false;
    for (qsizetype at = 0; at < text.size(); ++at) {
        const char16_t mine = text[at].unicode();
        const char16_t theirs = name[at].unicode();
        if (mine >= 0x80 || theirs >= 0x80)
            return text.compare(name, Qt::CaseInsensitive) == 0;
        if (ascii_lower(mine) != ascii_lower(theirs))
            return false;
    }
    return true;
}

bool is_tag_name_char(QChar c) { return c.isLetterOrNumber() || c == u'-' || c == u':' || c == u'_'; }

bool is_attribute_name_end(QChar c) { return c.isSpace() || c == u'=' || c == u'>' || c == u'/'; }

qsizetype skip_spaces(QStringView html, qsizetype at)
{
    while (at < html.size() && html[at].isSpace())
        ++at;
    return at;
}

// Reads the attributes from `at` to the ">" that ends the tag; none when the tag never ends.
std::optional<qsizetype> read_attributes(QStringView html, qsizetype at, QVarLengthArray<HtmlAttribute, 6>& attributes)
{
    // Each round returns, passes one stray character or reads a name of at least one character, so
    // the position always advances and the loop ends.
    while (true) {
        const qsizetype space_begin = at;
        at = skip_spaces(html, at);
        if (at >= html.size())
            return std::nullopt;
        if (html[at] == u'>')
            return at + 1;
        if (html[at] == u'/' || html[at] == u'=' || html[at] == u'"' || html[at] == u'\'') {
            ++at;  // a self-closing slash, or a stray character between attributes
            continue;
        }
        HtmlAttribute attribute;
        // The attribute starts at the white space before it, so cutting from begin to end leaves
        // no doubled blank behind.
        attribute.begin = space_begin;
        const qsizetype name_begin = at;
        while (at < html.size() && !is_attribute_name_end(html[at]))
            ++at;
        attribute.name = html.sliced(name_begin, at - name_begin);
        const qsizetype after_name = at;
        at = skip_spaces(html, at);
        if (at < html.size() && html[at] == u'=') {
            attribute.has_value = true;
            at = skip_spaces(html, at + 1);
            if (at >= html.size())
                return std::nullopt;
            if (html[at] == u'"' || html[at] == u'\'') {
                attribute.quote = html[at];
                const qsizetype closing = html.indexOf(attribute.quote, at + 1);
                if (closing < 0)
                    return std::nullopt;
                attribute.value_begin = at + 1;
                attribute.value_end = closing;
                at = closing + 1;
            } else {
                attribute.value_begin = at;
                // An unquoted value runs to white space or the closing bracket, so a slash is part
                // of it: in href=a/b the value is a/b.
                while (at < html.size() && !html[at].isSpace() && html[at] != u'>')
                    ++at;
                attribute.value_end = at;
            }
        } else {
            // Goes back over the white space skipped in search of an equals sign, so that it
            // counts as the start of the next attribute. The empty value sits right behind the
            // name.
            at = after_name;
            attribute.value_begin = attribute.value_end = at;
        }
        attribute.end = at;
        attributes.append(attribute);
    }
}

// Past the end of a comment or declaration that starts at `at`; the end of the text when it
// never closes.
qsizetype skip_markup_declaration(QStringView html, qsizetype at)
{
    const bool comment = html.sliced(at).startsWith(u"<!--");
    // The search for a comment's end begins behind its four opening characters, and a lone closing
    // bracket inside the comment does not end it.
    const qsizetype close = comment ? html.indexOf(u"-->", at + 4) : html.indexOf(u'>', at);
    if (close < 0)
        return html.size();
    return close + (comment ? 3 : 1);
}

// The character a reference of `body` (the text between "&" and ";") stands for, if decoded.
std::optional<char32_t> referenced_character(QStringView body)
{
    if (body.startsWith(u'#')) {
        // x41 after the # is read in base 16 as 65, the letter A; 65 without the x gives the same
        // in base 10.
        const bool hex = body.size() > 1 && (body[1] == u'x' || body[1] == u'X');
        bool ok = false;
        const uint code = body.sliced(hex ? 2 : 1).toUInt(&ok, hex ? 16 : 10);
        // Zero, numbers beyond the last Unicode code point and digits that fail to parse are not
        // decoded, so the reference stays in the text as written.
        if (!ok || code == 0 || code > QChar::LastValidCodePoint)
            return std::nullopt;
        return char32_t(code);
    }
    static const std::pair<const char16_t*, char32_t> NAMED[]{
        {u"amp", U'&'}, {u"lt", U'<'}, {u"gt", U'>'}, {u"quot", U'"'}, {u"apos", U'\''}, {u"nbsp", U'\u00a0'},
    };
    // Case counts here: amp is decoded, AMP is not.
    for (const auto& [name, character] : NAMED)
        if (body == QStringView(name))
            return character;
    return std::nullopt;
}

// A character reference: the character it stands for and where it ends.
struct Reference {
    char32_t character = 0;
    qsizetype end = 0;
};

// The reference that the "&" at `amp` starts, if it is one that is decoded.
std::optional<Reference> reference_at(QStringView text, qsizetype amp)
{
    constexpr qsizetype LONGEST_REFERENCE = 12;
    // Only a ";" close enough can end one: the look goes no further.
    const qsizetype semicolon = text.sliced(amp + 1, std::min(LONGEST_REFERENCE, text.size() - amp - 1)).indexOf(u';');
    if (semicolon < 0)
        return std::nullopt;
    const std::optional<char32_t> character = referenced_character(text.sliced(amp + 1, semicolon));
    if (!character)
        return std::nullopt;
    // For &amp; at position 0 the semicolon has index 3 in the slice, so the end is 0 + 3 + 2 = 5,
    // just past the semicolon.
    return Reference{*character, amp + semicolon + 2};
}

// Decodes once, from left to right, and does not look at its own output again: &amp;lt; becomes
// &lt; and stays so.
void append_decoded(QString& out, QStringView text)
{
    qsizetype at = 0;
    while (at < text.size()) {
        const qsizetype amp = text.indexOf(u'&', at);
        if (amp < 0)
            break;
        out += text.sliced(at, amp - at);
        if (const std::optional<Reference> reference = reference_at(text, amp)) {
            out += QString::fromUcs4(&reference->character, 1);
            at = reference->end;
        } else {
            out += u'&';
            at = amp + 1;
        }
    }
    out += text.sliced(at);
}

// Whether the text, its references decoded, holds anything but white space.
bool shows_decoded_text(QStringView text)
{
    for (qsizetype at = 0; at < text.size(); ++at) {
        if (text[at] != u'&') {
            if (!text[at].isSpace())
                return true;
            continue;
        }
        const std::optional<Reference> reference = reference_at(text, at);
        // A no-break space is white space here, so &nbsp; alone shows nothing. A reference that is
        // not decoded counts as text, since its own characters show.
        if (!reference || !QChar::isSpace(reference->character))
            return true;
        at = reference->end - 1;
    }
    return false;
}

}  // namespace

bool HtmlAttribute::is(QLatin1StringView attribute_name) const { return is_name(name, attribute_name); }

bool HtmlTag::is(QLatin1StringView tag_name) const { return is_name(name, tag_name); }

bool HtmlTag::same_name(const HtmlTag& other) const { return is_name(name, other.name); }

const HtmlAttribute* HtmlTag::attribute(QLatin1StringView attribute_name) const
{
    for (const HtmlAttribute& candidate : attributes)
        if (candidate.is(attribute_name))
            return &candidate;
    return nullptr;
}

// The start must lie outside a tag, or an opening bracket inside a quoted value could be taken for
// a new tag. The walks here go on from the previous tag's end.
std::optional<HtmlTag> next_html_tag(QStringView html, qsizetype from)
{
    qsizetype at = from;
    while (true) {
        at = find_char(html, u'<', at);
        if (at < 0 || at + 1 >= html.size())
            return std::nullopt;
        const QChar next = html[at + 1];
        if (next == u'!' || next == u'?') {
            at = skip_markup_declaration(html, at);
            continue;
        }
        HtmlTag tag;
        tag.begin = at;
        tag.closing = next == u'/';
        qsizetype name_begin = at + (tag.closing ? 2 : 1);
        if (name_begin >= html.size() || !html[name_begin].isLetter()) {
            ++at;  // a "<" that is text
            continue;
        }
        qsizetype name_end = name_begin;
        while (name_end < html.size() && is_tag_name_char(html[name_end]))
            ++name_end;
        tag.name = html.sliced(name_begin, name_end - name_begin);
        const std::optional<qsizetype> end = read_attributes(html, name_end, tag.attributes);
        // An unfinished tag ends the walk, so callers that copy text take everything from there on
        // as text.
        if (!end)
            return std::nullopt;
        tag.end = *end;
        return tag;
    }
}

qsizetype find_char(QStringView text, char16_t c, qsizetype from)
{
    Q_ASSERT(c <= 0xff);
    const auto* bytes = reinterpret_cast<const char*>(text.utf16());
    const qsizetype end = text.size() * 2;
    // A negative start is raised to 0 and one at or past the end gives -1, so callers may pass a
    // hit plus one unchecked.
    for (qsizetype at = std::max<qsizetype>(from, 0) * 2; at < end;) {
        const auto* hit = static_cast<const char*>(std::memchr(bytes + at, c, size_t(end - at)));
        if (!hit)
            return -1;
        // The byte found may be either half of a character: a search for 0x3C also stops at
        // U+3C00. Halving the offset gives the character's index, and the comparison decides.
        const qsizetype index = (hit - bytes) / 2;
        if (text[index] == c)
            return index;
        at = (index + 1) * 2;  // the byte belongs to another character
    }
    return -1;
}

qsizetype find_text(QStringView html, QStringView needle, qsizetype from, qsizetype anchor)
{
    // The anchor picks which character of the needle is searched for, so a rare one makes the
    // search quicker; it must be one that find_char accepts. With anchor 2, a hit at 12 tests the
    // needle from 10.
    const char16_t mark = needle[anchor].unicode();
    for (qsizetype at = find_char(html, mark, from + anchor); at >= 0; at = find_char(html, mark, at + 1)) {
        const qsizetype start = at - anchor;
        if (html.size() - start >= needle.size() && std::equal(needle.begin(), needle.end(), html.begin() + start))
            return start;
    }
    return -1;
}

qsizetype find_last_char(QStringView text, char16_t c, qsizetype end)
{
    // Stretches that double: a character near the end costs one short search, one far back a few.
    constexpr qsizetype FIRST_STRETCH = 64;
    // With end at 1000 the stretches are 936 to 1000, 808 to 936, then 552 to 808, so no part is
    // searched twice. end itself is excluded and must not exceed the text's size.
    for (qsizetype stretch = FIRST_STRETCH; end > 0; stretch *= 2) {
        const QStringView before = text.first(end);
        const qsizetype begin = std::max<qsizetype>(end - stretch, 0);
        qsizetype last = -1;
        for (qsizetype at = find_char(before, c, begin); at >= 0; at = find_char(before, c, at + 1))
            last = at;
        if (last >= 0)
            return last;
        end = begin;
    }
    return -1;
}

qsizetype find_start_tag(QStringView html, QLatin1StringView name, qsizetype from)
{
    // From one "<" to the next: a search for one character is much faster than one for a word.
    for (qsizetype at = find_char(html, u'<', from); at >= 0; at = find_char(html, u'<', at + 1)) {
        const qsizetype after = at + 1 + name.size();
        if (after > html.size() || !is_name(html.sliced(at + 1, name.size()), name))
            continue;
        // Keeps p from matching pre, and a name from matching a longer hyphenated one.
        if (after == html.size() || !(html[after].isLetterOrNumber() || html[after] == u'-'))
            return at;
    }
    return -1;
}

std::optional<HtmlParagraph> next_html_paragraph(QStringView html, qsizetype from)
{
    std::optional<HtmlTag> start = next_html_tag(html, from);
    while (start && !start->opens(QLatin1StringView("p")))
        start = next_html_tag(html, start->end);
    if (!start)
        return std::nullopt;
    std::optional<HtmlTag> end = next_html_tag(html, start->end);
    // The first closing p ends the paragraph; opening p tags before it are passed over and lie
    // inside. Without a closing p there is no paragraph.
    while (end && !end->closes(QLatin1StringView("p")))
        end = next_html_tag(html, end->end);
    if (!end)
        return std::nullopt;
    return HtmlParagraph{*start, *end};
}

QString html_plain_text(QStringView html)
{
    QString out;
    out.reserve(html.size());
    qsizetype at = 0;
    // Tags leave nothing in their place, so the text of two adjoining paragraphs runs together
    // without a blank.
    while (const std::optional<HtmlTag> tag = next_html_tag(html, at)) {
        append_decoded(out, html.sliced(at, tag->begin - at));
        at = tag->end;
    }
    append_decoded(out, html.sliced(at));
    return out;
}

bool html_shows_text(QStringView html)
{
    qsizetype at = 0;
    while (const std::optional<HtmlTag> tag = next_html_tag(html, at)) {
        if (shows_decoded_text(html.sliced(at, tag->begin - at)))
            return true;
        at = tag->end;
    }
    return shows_decoded_text(html.sliced(at));
}

QStringView CssDeclaration::property() const
{
    const qsizetype colon = text.indexOf(u':');
    return (colon < 0 ? text : text.first(colon)).trimmed();
}

QStringView CssDeclaration::value() const
{
    const qsizetype colon = text.indexOf(u':');
    // Cut at the first colon, so later ones stay in the value: background: url(a:b) gives
    // url(a:b). Without a colon the whole text is the property and the value is empty.
    return colon < 0 ? QStringView() : text.sliced(colon + 1).trimmed();
}

QList<CssDeclaration> css_declarations(QStringView style)
{
    QList<CssDeclaration> declarations;
    QChar quote;
    int brackets = 0;
    qsizetype begin = 0;
    // at is where the text stops, end where the declaration's range stops, its semicolon included.
    // For a:b; c:d the ranges are 0 to 4 and 4 to 8. An empty piece adds no entry.
    const auto close = [&](qsizetype at, qsizetype end) {
        const QStringView text = style.sliced(begin, at - begin).trimmed();
        if (!text.isEmpty())
            declarations.append({begin, end, text});
        begin = end;
    };
    for (qsizetype at = 0; at < style.size(); ++at) {
        const QChar c = style[at];
        // Inside quotes only the matching quote matters; semicolons and brackets there are text.
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'(') {
            ++brackets;
        } else if (c == u')') {
            // Without the floor, a stray closing bracket would leave the count at -1, and the
            // semicolons after it would no longer split.
            brackets = std::max(0, brackets - 1);
        } else if (c == u';' && brackets == 0) {
            close(at, at + 1);
        }
    }
    // Closes the last declaration, which may have no semicolon behind it.
    close(style.size(), style.size());
    return declarations;
}

QString tidy_declarations(const QList<QStringView>& declarations)
{
    QString out;
    for (const QStringView declaration : declarations) {
        if (declaration.trimmed().isEmpty())
            continue;
        if (!out.isEmpty())
            out += QLatin1StringView("; ");
        out += declaration.trimmed();
    }
    return out;
}

QString rewrite_tag_attributes(QStringView html, const HtmlTag& tag, const StyleEdit& edit_style,
                               const AttributeFilter& drop)
{
    QString out;
    // Marks how far the source has been written or dropped. The attributes come in source order,
    // so it only moves forward, and a tag without changes comes back exactly as it was.
    qsizetype copied = tag.begin;
    const auto copy_to = [&](qsizetype position) {
        out += html.sliced(copied, position - copied);
        copied = position;
    };
    for (const HtmlAttribute& attribute : tag.attributes) {
        if (drop && drop(attribute)) {
            copy_to(attribute.begin);
            copied = attribute.end;
            continue;
        }
        if (!edit_style || !attribute.is(QLatin1StringView("style")))
            continue;
        const QStringView value = html.sliced(attribute.value_begin, attribute.value_end - attribute.value_begin);
        const QString edited = edit_style(value);
        if (edited == value)
            continue;
        copy_to(attribute.begin);
        // A blank result removes the attribute, along with the white space before it.
        if (!edited.trimmed().isEmpty()) {
            const QChar quote = attribute.quote.isNull() ? QChar(u'"') : attribute.quote;
            // For a quoted value this stretch includes the opening quote, so one is added only
            // where the source had none. The edited text goes in as it stands and must not contain
            // the quote.
            out += html.sliced(attribute.begin, attribute.value_begin - attribute.begin);
            if (!attribute.has_value)
                out += u'=';
            if (attribute.quote.isNull())
                out += quote;
            out += edited;
            out += quote;
        }
        copied = attribute.end;
    }
    copy_to(tag.end);
    return out;
}

QString rewrite_tags(QStringView html, const TagRewrite& rewrite)
{
    QString out;
    out.reserve(html.size());
    qsizetype copied = 0;
    for (std::optional<HtmlTag> tag = next_html_tag(html, 0); tag; tag = next_html_tag(html, tag->end)) {
        // No value leaves the tag as it is, while an empty string removes it. The walk goes on in
        // the source, so tags inside a replacement are not visited.
        std::optional<QString> replacement = rewrite(*tag);
        if (!replacement)
            continue;
        out += html.sliced(copied, tag->begin - copied);
        out += *replacement;
        copied = tag->end;
    }
    out += html.sliced(copied);
    return out;
}
