/*
 * Turns markup characters into entities and character references back into characters. Both
 * directions scan the input once and keep `copied`, the position up to which it has been dealt
 * with; plain stretches are appended in one piece when a replacement interrupts them or the text
 * ends. Text without anything to replace is returned without building a new string, or, when
 * decoding, if it holds no ampersand.
 */
#include "platform/html_escape.h"

namespace {

// What `c` is written as; empty for a character written as it is.
QLatin1StringView escape_of(QChar c, bool quotes)
{
    switch (c.unicode()) {
    case '"':
        return quotes ? QLatin1StringView("&quot;") : QLatin1StringView();
    case '\'':
        return quotes ? QLatin1StringView("&#x27;") : QLatin1StringView();
    case '&':
        return QLatin1StringView("&amp;");
    case '<':
        return QLatin1StringView("&lt;");
    case '>':
        return QLatin1StringView("&gt;");
    default:
        return QLatin1StringView();
    }
}

}  // namespace

QString html_escape(const QString& text, HtmlEscapeMode mode)
{
    // Most texts hold nothing to escape and come back as they are; others are copied a run at a time.
    const bool quotes = mode == HtmlEscapeMode::Quotes;
    QString escaped;
    // For "a<b" the "<" at 1 appends "a" and "&lt;" and sets this to 2; the "b" follows after the
    // loop.
    qsizetype copied = 0;
    for (qsizetype at = 0; at < text.size(); ++at) {
        const QLatin1StringView reference = escape_of(text[at], quotes);
        if (reference.isEmpty())
            continue;
        // True only at the first replacement, since each one appends at least a reference. The
        // extra eighth is a guess at the growth, not a limit.
        if (escaped.isEmpty())
            escaped.reserve(text.size() + text.size() / 8);
        escaped += QStringView(text).sliced(copied, at - copied);
        escaped += reference;
        copied = at + 1;
    }
    // Each replacement sets `copied` to at least 1, so 0 means that nothing was escaped.
    if (copied == 0)
        return text;
    escaped += QStringView(text).sliced(copied);
    return escaped;
}

namespace {

struct NamedReference {
    const char* name;
    char16_t character;
};

// The references rich-text editors and word processors write for the characters of prose.
constexpr NamedReference NAMED_REFERENCES[]{
    {"amp", u'&'},         {"lt", u'<'},          {"gt", u'>'},          {"quot", u'"'},        {"apos", u'\''},
    {"nbsp", u'\u00a0'},   {"ensp", u'\u2002'},   {"emsp", u'\u2003'},   {"thinsp", u'\u2009'}, {"shy", u'\u00ad'},
    {"ndash", u'\u2013'},  {"mdash", u'\u2014'},  {"hellip", u'\u2026'}, {"lsquo", u'\u2018'},  {"rsquo", u'\u2019'},
    {"sbquo", u'\u201a'},  {"ldquo", u'\u201c'},  {"rdquo", u'\u201d'},  {"bdquo", u'\u201e'},  {"laquo", u'\u00ab'},
    {"raquo", u'\u00bb'},  {"lsaquo", u'\u2039'}, {"rsaquo", u'\u203a'}, {"bull", u'\u2022'},   {"middot", u'\u00b7'},
    {"copy", u'\u00a9'},   {"reg", u'\u00ae'},    {"trade", u'\u2122'},  {"deg", u'\u00b0'},    {"sect", u'\u00a7'},
    {"para", u'\u00b6'},   {"dagger", u'\u2020'}, {"euro", u'\u20ac'},   {"pound", u'\u00a3'},  {"yen", u'\u00a5'},
    {"cent", u'\u00a2'},   {"times", u'\u00d7'},  {"divide", u'\u00f7'}, {"iexcl", u'\u00a1'},  {"iquest", u'\u00bf'},
    {"agrave", u'\u00e0'}, {"aacute", u'\u00e1'}, {"acirc", u'\u00e2'},  {"auml", u'\u00e4'},   {"aring", u'\u00e5'},
    {"ccedil", u'\u00e7'}, {"egrave", u'\u00e8'}, {"eacute", u'\u00e9'}, {"ecirc", u'\u00ea'},  {"euml", u'\u00eb'},
    {"igrave", u'\u00ec'}, {"iacute", u'\u00ed'}, {"icirc", u'\u00ee'},  {"iuml", u'\u00ef'},   {"ntilde", u'\u00f1'},
    {"ograve", u'\u00f2'}, {"oacute", u'\u00f3'}, {"ocirc", u'\u00f4'},  {"ouml", u'\u00f6'},   {"oslash", u'\u00f8'},
    {"ugrave", u'\u00f9'}, {"uacute", u'\u00fa'}, {"ucirc", u'\u00fb'},  {"uuml", u'\u00fc'},   {"szlig", u'\u00df'},
    {"Agrave", u'\u00c0'}, {"Aacute", u'\u00c1'}, {"Auml", u'\u00c4'},   {"Ccedil", u'\u00c7'}, {"Eacute", u'\u00c9'},
    {"Egrave", u'\u00c8'}, {"Ntilde", u'\u00d1'}, {"Ouml", u'\u00d6'},   {"Uuml", u'\u00dc'},
};

constexpr qsizetype LONGEST_REFERENCE = 10;  // "&#x10FFFF;" less its ampersand, generously

// The character a reference's name (between "&" and ";") stands for, as text; empty when unknown.
QString referenced_character(QStringView name, HtmlReferences references)
{
    if (name.startsWith(u'#')) {
        const bool hex = name.size() > 1 && (name[1] == u'x' || name[1] == u'X');
        bool ok = false;
        const uint code = name.mid(hex ? 2 : 1).toUInt(&ok, hex ? 16 : 10);
        // Refuses digits that do not parse or overflow, zero, values past the end of Unicode and
        // surrogate halves, which are no characters by themselves. "#xE9" is read as hexadecimal
        // 233, "#233" as decimal 233.
        if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return {};
        // A code point above 0xFFFF takes two QChars, which is why the result is a string rather
        // than one character.
        const char32_t point = code;
        return QString::fromUcs4(&point, 1);
    }
    if (references == HtmlReferences::NumericOnly)
        return {};
    // The comparison respects case: "Agrave" and "agrave" are different letters, and "AMP" is
    // unknown.
    for (const NamedReference& reference : NAMED_REFERENCES)
        if (name == QLatin1String(reference.name))
            return QString(QChar(reference.character));
    return {};
}

}  // namespace

QString decode_html_entities(const QString& text, HtmlReferences references)
{
    qsizetype amp = text.indexOf(u'&');
    if (amp < 0)
        return text;
    QString decoded;
    decoded.reserve(text.size());
    qsizetype copied = 0;
    // An ampersand passed over with `continue` leaves `copied` alone, so it is carried over
    // unchanged with the next plain stretch.
    for (; amp >= 0; amp = text.indexOf(u'&', amp + 1)) {
        const qsizetype semicolon = text.indexOf(u';', amp + 1);
        // With no semicolon after this ampersand there is none after a later one either, so the
        // search can end.
        if (semicolon < 0)
            break;
        // The semicolon may belong to a later reference. In "Tom & Jerry &amp; Co" the first
        // ampersand is 11 characters away from it and is passed over; the second is 3 away and is
        // decoded.
        if (semicolon - amp - 1 > LONGEST_REFERENCE)
            continue;
        const QString character = referenced_character(QStringView(text).mid(amp + 1, semicolon - amp - 1), references);
        if (character.isEmpty())
            continue;
        decoded += QStringView(text).mid(copied, amp - copied);
        decoded += character;
        copied = semicolon + 1;
        // The search resumes behind the reference and never looks at decoded text, so "&amp;lt;"
        // becomes "&lt;" and not "<".
        amp = semicolon;
    }
    // Appends what follows the last replacement, or the whole text when no reference was
    // recognised.
    decoded += QStringView(text).mid(copied);
    return decoded;
}
