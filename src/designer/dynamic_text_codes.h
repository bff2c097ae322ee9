// The template language of the designer's dynamic texts: bracketed codes such as "[BookTitle]"
// or "[Summary:Opening]" in HTML, each replaced by a value of the outline object the text is bound
// to, its ancestors or a named object. Pure functions over an OutlineRecord; no widgets.
#pragma once

#include "designer/outline_record.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

// What a code sees of the outline object a dynamic text is bound to. Keys of levels that are
// neither the bound level nor above it stay empty (names) or 0 (numbers).
struct DynamicTextContext {
    const OutlineEntry* bound = nullptr;  // the bound record's own keys
    OutlineLevel level = OutlineLevel::Book;
    QString bookname, partname, chaptername, scenename;
    int book_index = 0, part_index = 0, chapter_index = 0, scene_index = 0;
    int chapter_index_rel = 0, scene_index_rel = 0;
    QString author_name;
    QString book_summary, part_summary, chapter_summary;
    int page_start = 1;
    // The bound record and its ancestors by level, for the card codes, which gather their cards
    // only when a template asks.
    const OutlineRecord* record = nullptr;
    const OutlineEntry* book = nullptr;
    const OutlineEntry* part = nullptr;
    const OutlineEntry* chapter = nullptr;
    const OutlineEntry* scene = nullptr;

    // Every card under the bound record's ancestor (or the record itself) of `level`; none for a
    // level below the bound record.
    QList<OutlineCard> cards(OutlineLevel level) const;
};

// How a code's value becomes HTML.
enum class CodeValueKind {
    Text,       // a record's text: escaped, or style-cleaned when it holds tags
    SceneText,  // a scene's stored text: the scene-text cleaning
    ReadyHtml,  // already escaped by the card formatting
};

struct CodeValue {
    QString text;
    CodeValueKind kind = CodeValueKind::Text;
};

using DynamicCode = std::function<CodeValue(const DynamicTextContext&)>;

// Plain code text, brackets included and case-sensitive -> its value: the 67 codes.
extern const QHash<QString, DynamicCode> DYNAMIC_CODES;

// The first page of the outline object with `id`: a whole number of at least 1.
using PageStartFunction = std::function<int(const OutlineRecord&, const QString& id)>;
// The estimate every designer caller reaches through: the designed book puts its own pages in front
// of the estimate while it renders. GUI thread only.
PageStartFunction& page_start_slot();
// The estimate: the entry's own page_start when it has one; otherwise the words of every scene
// before the object's first scene, divided by the record's words per page, plus 1.
int calculate_page_start(const OutlineRecord& record, const QString& id);

// The context of the object with `id`; none when the record has no such object.
std::optional<DynamicTextContext> build_dynamic_text_context(const OutlineRecord& record, const QString& id);
// The context of `entry` but for its page, which stays at its default: for callers that know the
// page from elsewhere.
DynamicTextContext dynamic_text_context_of(const OutlineRecord& record, const OutlineEntry& entry);

// A code's value as an HTML fragment: scene texts cleaned, tagged texts style-cleaned, plain texts
// escaped; trimmed.
QString code_value_html(const CodeValue& value);
// Every bracketed text of the template ("[" … "]", no "]" inside) replaced by `resolve` of it, in
// one pass from left to right: a value is never read for codes again.
QString replace_codes(const QString& templ, const std::function<QString(const QString& code)>& resolve);

// One code, brackets included, as an HTML fragment; empty for a code it does not know.
QString resolve_code(const QString& code, const OutlineRecord& record, const DynamicTextContext& context);
// Every code of the template replaced in one pass from left to right; a value is never read for
// codes again. A bracketed text that is no code disappears.
QString resolve_template(const QString& templ, const OutlineRecord& record, const DynamicTextContext& context);

// "Zero", "Twenty-One", "One Hundred Five", "Twelve Thousand Three Hundred Forty-Five"; `letter_case`
// "title" (as built), "lower" or "upper". Negative numbers are written with "Minus" in front.
QString num_to_word(qint64 number, const QString& letter_case = QStringLiteral("title"));

// A card's text (entities decoded; tags kept without font families and sizes, else escaped), a
// space and its escaped tags in parentheses.
QString format_card_text(const OutlineCard& card);
// The formatted cards as one bulleted HTML list; empty for no cards.
QString make_bulleted_list(const QList<OutlineCard>& cards);

// A scene's stored HTML as the few tags a dynamic text keeps: bold, italic and line breaks, with
// block indents as runs of no-break spaces.
QString clean_scene_text(const QString& html);
// Rich text without its font families, sizes, colours, decorations, alignments and style attributes.
QString clean_text_styles(const QString& html);
