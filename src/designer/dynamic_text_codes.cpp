/*
 * Turns design text with codes in square brackets, such as [Chapter00] or [Summary:Arrival], into
 * HTML filled from an outline record. A context is first built for the bound entry;
 * resolve_template then cuts the codes out of the template and hands them one by one to
 * resolve_code. A code with a colon looks up an entry by name in the record, while a plain one is
 * looked up in DYNAMIC_CODES and computed from the context. Both kinds of value end in
 * code_value_html, which decides between cleaning and escaping. Page numbers go through a
 * replaceable function shared by both routes.
 */
#include "designer/dynamic_text_codes.h"

#include "designer/designer_settings.h"
#include "platform/html_escape.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <functional>
#include <limits>

namespace {

using Pattern = QRegularExpression;
constexpr auto CI = QRegularExpression::CaseInsensitiveOption;
// The dot must match line breaks too, since head, style and span elements can run over several
// lines.
constexpr auto CI_DOTALL = QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption;

// Six no-break spaces: one step of a block indent.
const QString INDENT_RUN = QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;");

bool holds_tag(const QString& text)
{
    // Needs at least one character between the brackets and does not check for a real element
    // name, so "a < b > c" counts as tagged.
    static const Pattern TAG(QStringLiteral("<[^>]+>"));
    return text.contains(TAG);
}

// A declaration's name, a colon and its value. The value ends before ";", "}", a double quote or
// a tag bracket, so a declaration in an attribute never runs on into the text after the element.
Pattern declaration(const QString& property)
{
    // The lookbehind refuses a word character or hyphen in front, so "color" does not match inside
    // "background-color". The closing semicolon is not part of the match and stays in the text.
    return Pattern(QStringLiteral(R"((?<![\w-])%1\s*:[^;}"<>]*)").arg(property), CI);
}

QString without_font_declarations(QString html)
{
    static const Pattern FAMILY = declaration(QStringLiteral("font-family"));
    static const Pattern SIZE = declaration(QStringLiteral("font-size"));
    return html.remove(FAMILY).remove(SIZE);
}

QString letter_cased(const QString& text, const QString& letter_case)
{
    // Any other word, the empty one included, leaves the text in the case it came in.
    if (letter_case == QLatin1String("lower"))
        return text.toLower();
    if (letter_case == QLatin1String("upper"))
        return text.toUpper();
    return text;
}

// The digits are a minimum width: 7 in two digits gives "07", while 123 in two digits stays "123".
QString padded(int number, int digits) { return QStringLiteral("%1").arg(number, digits, 10, QChar(u'0')); }

// The number in the format a code's suffix names: "0", "00", "000", or words in a letter case.
enum class NumberFormat { Plain, TwoDigits, ThreeDigits, Words, LowerWords, UpperWords };

QString formatted_number(int number, NumberFormat format)
{
    switch (format) {
    case NumberFormat::TwoDigits:
        return padded(number, 2);
    case NumberFormat::ThreeDigits:
        return padded(number, 3);
    case NumberFormat::Words:
        return num_to_word(number);
    case NumberFormat::LowerWords:
        return num_to_word(number, QStringLiteral("lower"));
    case NumberFormat::UpperWords:
        return num_to_word(number, QStringLiteral("upper"));
    // Plain leaves the switch for the undecorated digits below. With no default label, a compiler
    // can still warn about an enumerator that has no case.
    case NumberFormat::Plain:
        break;
    }
    return QString::number(number);
}

QString joined_formatted_cards(const QList<OutlineCard>& cards)
{
    QStringList formatted;
    formatted.reserve(cards.size());
    for (const OutlineCard& card : cards)
        formatted.append(format_card_text(card));
    return formatted.join(QStringLiteral(", "));
}

// ------------------------------------------------------------------ the table of plain codes

using NameKey = QString DynamicTextContext::*;
using NumberKey = int DynamicTextContext::*;

// Registers three spellings whose own case sets the case of the value: [Author] gives the name as
// stored, [author] in lower case and [AUTHOR] in upper case. The lookup is case-sensitive, so a
// mix such as [aUTHOR] is no code.
void add_name_codes(QHash<QString, DynamicCode>& table, const QString& title, NameKey key)
{
    table.insert('[' + title + ']', [key](const DynamicTextContext& c) { return CodeValue{c.*key}; });
    table.insert('[' + title.toLower() + ']',
                 [key](const DynamicTextContext& c) { return CodeValue{(c.*key).toLower()}; });
    table.insert('[' + title.toUpper() + ']',
                 [key](const DynamicTextContext& c) { return CodeValue{(c.*key).toUpper()}; });
}

// For the title "Scene" and the number 7 the codes give: [Scene0] "7", [Scene00] "07", [Scene000]
// "007", [SceneNumber] "Seven", [scenenumber] "seven" and [SCENENUMBER] "SEVEN".
void add_number_codes(QHash<QString, DynamicCode>& table, const QString& title, NumberKey key, bool three_digits)
{
    // The outer lambda may capture by reference because it only runs inside this function. The
    // inner one is stored in the table and outlives the call, so it copies the member pointer and
    // the format.
    const auto add = [&](const QString& code, NumberFormat format) {
        table.insert(
            code, [key, format](const DynamicTextContext& c) { return CodeValue{formatted_number(c.*key, format)}; });
    };
    add('[' + title + "0]", NumberFormat::Plain);
    add('[' + title + "00]", NumberFormat::TwoDigits);
    if (three_digits)
        add('[' + title + "000]", NumberFormat::ThreeDigits);
    add('[' + title + "Number]", NumberFormat::Words);
    add('[' + title.toLower() + "number]", NumberFormat::LowerWords);
    add('[' + title.toUpper() + "NUMBER]", NumberFormat::UpperWords);
}

void add_card_codes(QHash<QString, DynamicCode>& table, const QString& title, OutlineLevel level)
{
    table.insert('[' + title + "Cards]", [level](const DynamicTextContext& c) {
        // The joined cards are already escaped. Without the ReadyHtml kind, a list that holds no
        // tag would be escaped a second time and an ampersand would show as its entity.
        return CodeValue{joined_formatted_cards(c.cards(level)), CodeValueKind::ReadyHtml};
    });
    table.insert('[' + title + "CardList]",
                 [level](const DynamicTextContext& c) { return CodeValue{make_bulleted_list(c.cards(level))}; });
}

// A field of the bound record when it is a scene, else empty.
DynamicCode bound_scene_field(QString OutlineEntry::*field, CodeValueKind kind)
{
    return [field, kind](const DynamicTextContext& c) {
        // Only the bound entry itself counts: with a chapter bound, [Content] is empty even when
        // the chapter has scenes.
        const bool scene = c.bound && c.bound->level == OutlineLevel::Scene;
        return CodeValue{scene ? c.bound->*field : QString(), kind};
    };
}

QHash<QString, DynamicCode> make_dynamic_codes()
{
    // The keys keep their brackets, because resolve_code looks a code up exactly as it was cut
    // from the template. Inserting a key twice would replace the earlier entry.
    QHash<QString, DynamicCode> table;
    add_name_codes(table, QStringLiteral("Author"), &DynamicTextContext::author_name);
    add_name_codes(table, QStringLiteral("BookTitle"), &DynamicTextContext::bookname);
    add_name_codes(table, QStringLiteral("Part"), &DynamicTextContext::partname);
    add_name_codes(table, QStringLiteral("Chapter"), &DynamicTextContext::chaptername);
    add_name_codes(table, QStringLiteral("Scene"), &DynamicTextContext::scenename);

    // The last argument adds the three-digit form, which only scenes, relative scenes and pages
    // get. [Chapter000] is therefore not in the table and resolves to nothing.
    add_number_codes(table, QStringLiteral("Book"), &DynamicTextContext::book_index, false);
    add_number_codes(table, QStringLiteral("Part"), &DynamicTextContext::part_index, false);
    add_number_codes(table, QStringLiteral("Chapter"), &DynamicTextContext::chapter_index, false);
    add_number_codes(table, QStringLiteral("RelChapter"), &DynamicTextContext::chapter_index_rel, false);
    add_number_codes(table, QStringLiteral("Scene"), &DynamicTextContext::scene_index, true);
    add_number_codes(table, QStringLiteral("RelScene"), &DynamicTextContext::scene_index_rel, true);
    add_number_codes(table, QStringLiteral("Page"), &DynamicTextContext::page_start, true);

    // Content and script carry the SceneText kind, which sends them through clean_scene_text; the
    // summary below goes the way of ordinary text.
    table.insert(QStringLiteral("[Content]"), bound_scene_field(&OutlineEntry::content, CodeValueKind::SceneText));
    table.insert(QStringLiteral("[Script]"),
                 bound_scene_field(&OutlineEntry::screenplay_content, CodeValueKind::SceneText));
    table.insert(QStringLiteral("[SceneSummary]"), bound_scene_field(&OutlineEntry::summary, CodeValueKind::Text));
    table.insert(QStringLiteral("[ChapterSummary]"),
                 [](const DynamicTextContext& c) { return CodeValue{c.chapter_summary}; });
    table.insert(QStringLiteral("[PartSummary]"),
                 [](const DynamicTextContext& c) { return CodeValue{c.part_summary}; });
    table.insert(QStringLiteral("[BookSummary]"),
                 [](const DynamicTextContext& c) { return CodeValue{c.book_summary}; });

    add_card_codes(table, QStringLiteral("Scene"), OutlineLevel::Scene);
    add_card_codes(table, QStringLiteral("Chapter"), OutlineLevel::Chapter);
    // The level that the codes call Part is OutlineLevel::Act.
    add_card_codes(table, QStringLiteral("Part"), OutlineLevel::Act);
    add_card_codes(table, QStringLiteral("Book"), OutlineLevel::Book);
    return table;
}

// ------------------------------------------------------------------ named codes

NumberFormat fmt_to_page_fmt(const QString& field)
{
    // The longest run of zeros must be tested first: "Page000" also contains "Page00" and would
    // otherwise come out with two digits.
    if (field.contains(QLatin1String("Page000")))
        return NumberFormat::ThreeDigits;
    if (field.contains(QLatin1String("Page00")))
        return NumberFormat::TwoDigits;
    if (field.contains(QLatin1String("PageNumber")))
        return NumberFormat::Words;
    if (field.contains(QLatin1String("pagenumber")))
        return NumberFormat::LowerWords;
    if (field.contains(QLatin1String("PAGENUMBER")))
        return NumberFormat::UpperWords;
    return NumberFormat::Plain;
}

// Computes codes that name their entry, such as [Content:Arrival], independently of the entry the
// context is bound to. An unknown field gives an empty value.
CodeValue named_code_value(const QString& field, const QString& name, const OutlineRecord& record)
{
    if (field == QLatin1String("Content") || field == QLatin1String("Script")) {
        // The search is limited to scenes, so a chapter of the same name is not taken for the
        // scene. The general search below accepts an entry of another level.
        const OutlineEntry* scene = record.find_by_name(name, OutlineLevel::Scene);
        if (!scene)
            return {};
        return {field == QLatin1String("Content") ? scene->content : scene->screenplay_content,
                CodeValueKind::SceneText};
    }
    const OutlineEntry* entry = record.find_by_name(name);
    // Stands before the check for a missing entry on purpose: a page code with an unknown name
    // still yields page 1, so [Page00:Nowhere] gives "01", where the other fields give nothing.
    if (field.startsWith(QLatin1String("Page")))
        return {formatted_number(entry ? page_start_slot()(record, entry->id) : 1, fmt_to_page_fmt(field))};
    if (!entry)
        return {};
    if (field == QLatin1String("Summary"))
        return {entry->summary};
    // The cards are gathered from the entry's subtree, not just from the entry itself.
    const QList<OutlineCard> cards = record.get_aggregate_cards(*entry);
    if (field == QLatin1String("Cards")) {
        QStringList texts;
        for (const OutlineCard& card : cards)
            texts.append(card.text);
        return {texts.join(QStringLiteral(", "))};
    }
    if (field == QLatin1String("CardList"))
        return {make_bulleted_list(cards)};
    return {};
}

// The first scene in the entry's subtree along the first child of every level; none when a level
// on the way has no children.
const OutlineEntry* first_scene_of(const OutlineRecord& record, const OutlineEntry& entry)
{
    const OutlineEntry* at = &entry;
    while (at->level != OutlineLevel::Scene) {
        // Entries lie in one list with each subtree right behind its root, so the first child is
        // the next index. The end index is exclusive: an entry at 4 whose subtree ends at 5 has no
        // children.
        const int first_child = record.index_of(*at) + 1;
        if (first_child >= at->subtree_end)
            return nullptr;
        at = &record.entries[first_child];
    }
    return at;
}

// "-qt-block-indent:N;" written where a paragraph's opening tag stood, so the indent outlives the tag.
QString paragraph_tags_as_indents(const QString& html)
{
    static const Pattern OPENING_P(QStringLiteral(R"(<p\b[^>]*>)"), CI);
    static const Pattern INDENT(QStringLiteral(R"(-qt-block-indent:\d+;)"));
    QString result;
    qsizetype last = 0;
    for (auto it = OPENING_P.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch tag = it.next();
        result += QStringView(html).mid(last, tag.capturedStart() - last);
        // A paragraph without an indent has no match, and the empty capture adds nothing. One with
        // an indent of 2 leaves "-qt-block-indent:2;" in front of its text, where indented_line
        // finds it.
        result += INDENT.match(tag.captured()).captured();
        last = tag.capturedEnd();
    }
    result += QStringView(html).mid(last);
    return result;
}

// Styled spans become their content, in bold and italic tags as their style says.
QString spans_as_emphasis(const QString& html)
{
    // Spans without a style attribute do not match here; clean_scene_text strips their tags
    // afterwards.
    static const Pattern SPAN(
        QStringLiteral(R"RE(<span\b[^>]*?\bstyle\s*=\s*(?:"([^"]*)"|'([^']*)')[^>]*>(.*?)</span\s*>)RE"), CI_DOTALL);
    QString result;
    qsizetype last = 0;
    for (auto it = SPAN.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch span = it.next();
        // The style was quoted either way, so one of the two captures is empty and joining them
        // gives the style text.
        QString style = span.captured(1) + span.captured(2);
        // Dropping spaces and case lets the plain searches below also find "Font-Weight: 700".
        style = style.remove(u' ').toLower();
        QString content = spans_as_emphasis(span.captured(3));
        // Italic is wrapped before bold, so a span with both becomes an italic element inside a
        // bold one. Other weights, such as 600, add no bold tag.
        if (style.contains(QLatin1String("font-style:italic")))
            content = "<i>" + content + "</i>";
        if (style.contains(QLatin1String("font-weight:700")) || style.contains(QLatin1String("font-weight:bold")))
            content = "<b>" + content + "</b>";
        result += QStringView(html).mid(last, span.capturedStart() - last);
        result += content;
        last = span.capturedEnd();
    }
    result += QStringView(html).mid(last);
    return result;
}

// A line with its block indent and leading tabs as runs of no-break spaces in front.
QString indented_line(QString line)
{
    static const Pattern INDENT(QStringLiteral(R"(-qt-block-indent:(\d+);)"));
    int runs = 0;
    const QRegularExpressionMatch indent = INDENT.match(line);
    if (indent.hasMatch()) {
        // A number too large for int converts to 0, so it adds no indent at all instead of
        // reaching the cap.
        runs += std::min(indent.captured(1).toInt(), 100);  // a damaged file must not blow the text up
        // The marker has to go before the tabs are counted, since they stand behind it. A marker
        // of 2 followed by one tab gives 3 runs, or 18 no-break spaces.
        line.remove(indent.capturedStart(), indent.capturedLength());
    }
    qsizetype tabs = 0;
    while (tabs < line.size() && line[tabs] == u'\t')
        ++tabs;
    return INDENT_RUN.repeated(runs + int(tabs)) + line.mid(tabs);
}

}  // namespace

// Filled during static initialisation, so static initialisers in other source files must not rely
// on it being ready.
const QHash<QString, DynamicCode> DYNAMIC_CODES = make_dynamic_codes();

QList<OutlineCard> DynamicTextContext::cards(OutlineLevel level) const
{
    // Indexed by the level's number, so the order here must match the enumerators of OutlineLevel.
    // A level that the bound entry does not have is null: with a chapter bound, the scene's cards
    // are an empty list.
    const OutlineEntry* const by_level[] = {book, part, chapter, scene};
    const OutlineEntry* at = by_level[size_t(level)];
    // The bound level gathers too: a chapter's cards are its scenes' cards.
    return record && at ? record->get_aggregate_cards(*at) : QList<OutlineCard>();
}

// An entry's own page start wins; otherwise the page follows from the words of the scenes before
// its first scene. At 300 words a page, earlier scenes of 450 and 200 words give 650 / 300 = 2, so
// page 3. An unknown id or a branch without a scene gives page 1.
int calculate_page_start(const OutlineRecord& record, const QString& id)
{
    const OutlineEntry* entry = record.find_item_by_id(id);
    if (!entry)
        return 1;
    // A stored 0 counts as not set and falls through to the word count.
    if (entry->page_start && *entry->page_start != 0)
        return *entry->page_start;
    const OutlineEntry* target = first_scene_of(record, *entry);
    if (!target)
        return 1;
    qint64 words = 0;
    // Counts scenes from the start of the whole record, across chapters and parts. Page starts set
    // on earlier entries do not shift the result.
    for (int i = 0; i < record.index_of(*target); ++i)
        if (record.entries[i].level == OutlineLevel::Scene)
            words += record.entries[i].words;
    // A setting below 1 would divide by zero or count pages backwards.
    const int per_page = record.words_per_page >= 1 ? record.words_per_page : DEFAULT_WORDS_PER_PAGE;
    return int(words / per_page) + 1;
}

// Returns a reference, so assigning to it replaces the page calculation for bound contexts and for
// named page codes alike. Until then it is calculate_page_start.
PageStartFunction& page_start_slot()
{
    static PageStartFunction slot = calculate_page_start;
    return slot;
}

std::optional<DynamicTextContext> build_dynamic_text_context(const OutlineRecord& record, const QString& id)
{
    const OutlineEntry* entry = record.find_item_by_id(id);
    if (!entry)
        return std::nullopt;
    DynamicTextContext context = dynamic_text_context_of(record, *entry);
    // The page start is filled only here. A context taken straight from dynamic_text_context_of
    // keeps the default one.
    context.page_start = page_start_slot()(record, id);
    return context;
}

// The context keeps pointers to the record and to entries in it, so the record must outlive the
// context and its entries must not move meanwhile.
DynamicTextContext dynamic_text_context_of(const OutlineRecord& record, const OutlineEntry& entry)
{
    DynamicTextContext context;
    context.bound = &entry;
    context.level = entry.level;
    context.record = &record;
    context.book = record.ancestor_or_self(entry, OutlineLevel::Book);
    context.part = record.ancestor_or_self(entry, OutlineLevel::Act);
    context.chapter = record.ancestor_or_self(entry, OutlineLevel::Chapter);
    // The bound entry is the only possible scene: a chapter or part may hold many, and none of
    // them is picked.
    context.scene = entry.level == OutlineLevel::Scene ? &entry : nullptr;
    // A missing level leaves name and index at the context's defaults.
    const auto fill = [](const OutlineEntry* at, QString& name, int& index) {
        if (!at)
            return;
        name = at->name;
        index = at->ordinal;
    };
    fill(context.book, context.bookname, context.book_index);
    fill(context.part, context.partname, context.part_index);
    fill(context.chapter, context.chaptername, context.chapter_index);
    fill(context.scene, context.scenename, context.scene_index);
    const OutlineEntry* book = context.book;
    const OutlineEntry* act = context.part;
    const OutlineEntry* chapter = context.chapter;
    const OutlineEntry* scene = context.scene;
    if (book) {
        context.author_name = book->author_name;
        context.book_summary = book->summary;
    }
    if (act)
        context.part_summary = act->summary;
    if (chapter) {
        context.chapter_summary = chapter->summary;
        // The position counts from 0 within the parent and the relative number from 1, so the
        // first chapter gets 1. The ordinal above is used as it is.
        context.chapter_index_rel = chapter->position + 1;
    }
    if (scene)
        context.scene_index_rel = scene->position + 1;
    return context;
}

// The order of the tests matters. Scene text has its own cleaner; other text with tags loses its
// styles, even when it is ReadyHtml; ReadyHtml without tags passes unescaped; what remains is
// plain text and gets escaped.
QString code_value_html(const CodeValue& value)
{
    if (value.kind == CodeValueKind::SceneText)
        return clean_scene_text(value.text);
    if (holds_tag(value.text))
        return clean_text_styles(value.text).trimmed();
    if (value.kind == CodeValueKind::ReadyHtml)
        return value.text.trimmed();
    return html_escape(value.text, HtmlEscapeMode::Quotes).trimmed();
}

// Works in a single pass: what resolve returns is not searched again, so brackets inside a scene's
// text stay as written. An empty pair of brackets or one left open is no code and is copied
// unchanged.
QString replace_codes(const QString& templ, const std::function<QString(const QString& code)>& resolve)
{
    static const Pattern CODE(QStringLiteral(R"(\[[^\]]+\])"));
    QString result;
    qsizetype last = 0;
    for (auto it = CODE.globalMatch(templ); it.hasNext();) {
        const QRegularExpressionMatch code = it.next();
        result += QStringView(templ).mid(last, code.capturedStart() - last);
        result += resolve(code.captured());
        last = code.capturedEnd();
    }
    result += QStringView(templ).mid(last);
    return result;
}

QString resolve_code(const QString& code, const OutlineRecord& record, const DynamicTextContext& context)
{
    const QString inner = code.mid(1, code.size() - 2);
    // The first colon splits the code, so a name may hold colons itself: [Summary:Part 1: Dawn]
    // asks for the summary of "Part 1: Dawn".
    const qsizetype colon = inner.indexOf(u':');
    if (colon >= 0)
        return code_value_html(named_code_value(inner.left(colon), inner.mid(colon + 1), record));
    // An unknown code yields an empty function, which tests false, so the code vanishes from the
    // text.
    const DynamicCode resolve = DYNAMIC_CODES.value(code);
    return resolve ? code_value_html(resolve(context)) : QString();
}

QString resolve_template(const QString& templ, const OutlineRecord& record, const DynamicTextContext& context)
{
    // The template's own text is copied as HTML; only the values of the codes are cleaned or
    // escaped.
    return replace_codes(templ, [&](const QString& code) { return resolve_code(code, record, context); });
}

// Splits off thousands, then hundreds, then tens: 1234 becomes "One Thousand Two Hundred
// Thirty-Four". A remainder of 0 is left out, so "Zero" appears only for the number 0 itself.
QString num_to_word(qint64 number, const QString& letter_case)
{
    static const std::array<const char*, 20> ONES{
        "Zero", "One",    "Two",    "Three",    "Four",     "Five",    "Six",     "Seven",     "Eight",    "Nine",
        "Ten",  "Eleven", "Twelve", "Thirteen", "Fourteen", "Fifteen", "Sixteen", "Seventeen", "Eighteen", "Nineteen"};
    // The first two slots stay empty because numbers below 20 are taken from ONES.
    static const std::array<const char*, 10> TENS{"",      "",      "Twenty",  "Thirty", "Forty",
                                                  "Fifty", "Sixty", "Seventy", "Eighty", "Ninety"};
    const std::function<QString(qint64)> words = [&](qint64 n) -> QString {
        if (n < 0)
            return QStringLiteral("Minus ") + words(-n);
        if (n < 20)
            return QString::fromLatin1(ONES[size_t(n)]);
        if (n < 100)
            return QString::fromLatin1(TENS[size_t(n / 10)]) + (n % 10 ? '-' + words(n % 10) : QString());
        if (n < 1000)
            return words(n / 100) + QStringLiteral(" Hundred") + (n % 100 ? ' ' + words(n % 100) : QString());
        return words(n / 1000) + QStringLiteral(" Thousand") + (n % 1000 ? ' ' + words(n % 1000) : QString());
    };
    // The lowest qint64 has no positive counterpart, and negating it would overflow, so it is
    // raised by one first. The letter case is applied last, to the finished words.
    return letter_cased(words(std::max<qint64>(number, -std::numeric_limits<qint64>::max())), letter_case);
}

QString format_card_text(const OutlineCard& card)
{
    // Decoding comes first so that text stored with entities is not escaped twice. It also means
    // that tags stored as entities are kept as markup.
    const QString decoded = decode_html_entities(card.text);
    const QString text =
        holds_tag(decoded) ? without_font_declarations(decoded) : html_escape(decoded, HtmlEscapeMode::Quotes);
    QStringList tags;
    for (const QString& tag : card.tags)
        tags.append(html_escape(tag, HtmlEscapeMode::Quotes));
    return text + QStringLiteral(" (") + tags.join(QStringLiteral(", ")) + ')';
}

QString make_bulleted_list(const QList<OutlineCard>& cards)
{
    // No cards give an empty string, not a list element without items.
    if (cards.isEmpty())
        return QString();
    QStringList items;
    for (const OutlineCard& card : cards)
        items.append(format_card_text(card));
    return QStringLiteral("<ul><li>") + items.join(QStringLiteral("</li><li>")) + QStringLiteral("</li></ul>");
}

// Reduces a scene's HTML to lines with bold, italic and break tags. Paragraph indents and span
// styles live in tags, so both must be converted before OTHER_TAGS strips the rest.
QString clean_scene_text(const QString& html)
{
    // Head and style elements go with their contents; stripping just their tags would leave titles
    // and CSS rules standing in the text.
    static const Pattern DOCUMENT_PARTS(
        QStringLiteral(
            R"(<!DOCTYPE[^>]*>|<head\b.*?</head\s*>|</?html\b[^>]*>|</?body\b[^>]*>|<style\b.*?</style\s*>|</p\s*>)"),
        CI_DOTALL);
    // Spares only bare b, i and br tags, opening, closing or self-closed. One with attributes is
    // removed like the others.
    static const Pattern OTHER_TAGS(QStringLiteral(R"(<(?!/?(?:b|i|br)\s*/?>)[^>]*>)"), CI);
    QString text = paragraph_tags_as_indents(QString(html).remove(DOCUMENT_PARTS));
    text = spans_as_emphasis(text).remove(OTHER_TAGS);
    // Line breaks in the source mark the lines of the result, as the paragraph tags are gone by
    // now. Blank lines are dropped only at the start, where removed document parts leave them;
    // later ones remain as empty lines.
    QStringList lines = text.split(u'\n');
    while (!lines.isEmpty() && lines.first().trimmed().isEmpty())
        lines.removeFirst();
    QString joined;
    for (const QString& line : std::as_const(lines))
        joined += indented_line(line) + QStringLiteral("<br>");
    // Trimming takes real whitespace only. The indent of the first line is written as entities and
    // survives.
    return joined.trimmed();
}

// Keeps the tags but drops their whole style attributes. Bold or italic set by a style is lost
// here, whereas clean_scene_text turns it into tags.
QString clean_text_styles(const QString& html)
{
    static const Pattern STYLE_ATTRIBUTE(QStringLiteral(R"(\bstyle\s*=\s*(?:"[^"]*"|'[^']*'))"), CI);
    static const Pattern COLOR = declaration(QStringLiteral("color"));
    static const Pattern DECORATION = declaration(QStringLiteral("text-decoration"));
    static const Pattern ALIGN = declaration(QStringLiteral("text-align"));
    QString text = without_font_declarations(html);
    return text.remove(STYLE_ATTRIBUTE).remove(COLOR).remove(DECORATION).remove(ALIGN).remove(STYLE_ATTRIBUTE);
}
