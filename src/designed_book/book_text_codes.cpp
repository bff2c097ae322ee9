/*
 * Turns a dynamic text's template into the rich text a page prints. A caller builds the outline
 * from the project, then a context for one outline object and page number, and hands both to the
 * resolver with a test for hide markers. Unless a marker fires, each bracketed code is looked up:
 * one with a colon searches the outline by name, the others go through a fixed table whose entries
 * read the context. That table is made once and does not change afterwards.
 */
#include "designed_book/book_text_codes.h"

#include "platform/html_escape.h"

#include <QRegularExpression>

namespace {

// The designer's codes the book prints unchanged: every code but the card codes and the bound
// scene's own texts, which have no place on a printed page.
// clang-format off
const char* const SHARED_CODES[] = {
    "[Author]",         "[author]",         "[AUTHOR]",
    "[BookTitle]",      "[booktitle]",      "[BOOKTITLE]",
    "[Part]",           "[part]",           "[PART]",
    "[Chapter]",        "[chapter]",        "[CHAPTER]",
    "[Scene]",          "[scene]",          "[SCENE]",
    "[Book0]",          "[Book00]",         "[BookNumber]",       "[booknumber]",       "[BOOKNUMBER]",
    "[Part0]",          "[Part00]",         "[PartNumber]",       "[partnumber]",       "[PARTNUMBER]",
    "[Chapter0]",       "[Chapter00]",      "[ChapterNumber]",    "[chapternumber]",    "[CHAPTERNUMBER]",
    "[RelChapter0]",    "[RelChapter00]",   "[RelChapterNumber]", "[relchapternumber]", "[RELCHAPTERNUMBER]",
    "[Scene0]",         "[Scene00]",        "[Scene000]",
    "[SceneNumber]",    "[scenenumber]",    "[SCENENUMBER]",
    "[RelScene0]",      "[RelScene00]",     "[RelScene000]",
    "[RelSceneNumber]", "[relscenenumber]", "[RELSCENENUMBER]",
    "[SceneSummary]",   "[ChapterSummary]", "[PartSummary]",      "[BookSummary]",
};
// clang-format on

// The page codes print the plan's number, and nothing on pages that carry none.
const char* const PAGE_CODES[] = {
    "[Page0]", "[Page00]", "[Page000]", "[PageNumber]", "[pagenumber]", "[PAGENUMBER]",
};

// Copies each resolver out of the designer's table. A shared code that table lacked would get a
// default entry, which code_html tests for before calling.
QHash<QString, DynamicCode> make_book_codes()
{
    QHash<QString, DynamicCode> table;
    for (const char* code : SHARED_CODES)
        table.insert(QLatin1String(code), DYNAMIC_CODES.value(QLatin1String(code)));
    for (const char* code : PAGE_CODES)
        table.insert(QLatin1String(code),
                     [numbered = DYNAMIC_CODES.value(QLatin1String(code))](const DynamicTextContext& c) {
                         // A page number of 0 or below gives an empty value without asking the
                         // designer's resolver; 7 goes straight on to it.
                         return c.page_start > 0 ? numbered(c) : CodeValue{};
                     });
    return table;
}

// Fills what the four levels have in common. Author, content and screenplay belong to single
// levels, so book_outline_of adds them before appending.
OutlineEntry entry_of(OutlineLevel level, const ordered_json& record)
{
    OutlineEntry entry;
    entry.level = level;
    entry.id = json_string(record, "id");
    entry.name = json_string(record, "name");
    entry.summary = json_string(record, "summary");
    return entry;
}

// The children of a story record under `key` that are records at all.
template <typename Visit>
void for_each_child(const ordered_json& record, std::string_view key, Visit&& visit)
{
    for (const ordered_json& child : json_array(record, key))
        if (child.is_object())
            visit(child);
}

// A named code: the first book, act, chapter or scene of that name, in reading order.
QString named_code_html(const QString& field, const QString& name, const OutlineRecord& outline)
{
    const OutlineEntry* target = outline.find_by_name(name);
    if (!target)
        return QString();
    // Content and script go out marked as scene text, the summary with the default kind.
    // book_outline_of fills those two for scenes alone.
    if (field == QLatin1String("Content"))
        return code_value_html({target->content, CodeValueKind::SceneText});
    if (field == QLatin1String("Script"))
        return code_value_html({target->screenplay_content, CodeValueKind::SceneText});
    if (field == QLatin1String("Summary"))
        return code_value_html({target->summary});
    return QString();
}

QString code_html(const QString& code, const OutlineRecord& outline, const DynamicTextContext& context)
{
    const QString inner = code.mid(1, code.size() - 2);
    // The first colon splits the code, so a name may hold more of them: [Summary:Act: One] gives
    // the field "Summary" and the name "Act: One".
    const qsizetype colon = inner.indexOf(u':');
    if (colon >= 0)
        return named_code_html(inner.left(colon), inner.mid(colon + 1), outline);
    // Looked up with its brackets, as the table's keys have them.
    const DynamicCode resolve = book_dynamic_codes().value(code);
    return resolve ? code_value_html(resolve(context)) : QString();
}

}  // namespace

// Walks the project depth first. Each append returns the index that the next level down passes as
// its parent, so a record has to be appended before its children. That also puts the entries in
// reading order.
OutlineRecord book_outline_of(const ordered_json& project)
{
    OutlineRecord outline;
    for_each_child(project, "books", [&](const ordered_json& book) {
        OutlineEntry book_entry = entry_of(OutlineLevel::Book, book);
        book_entry.author_name = json_string(json_object(book, "author"), "name");
        const int b = outline.append(std::move(book_entry));
        for_each_child(book, "acts", [&](const ordered_json& act) {
            const int a = outline.append(entry_of(OutlineLevel::Act, act), b);
            for_each_child(act, "chapters", [&](const ordered_json& chapter) {
                const int c = outline.append(entry_of(OutlineLevel::Chapter, chapter), a);
                for_each_child(chapter, "scenes", [&](const ordered_json& scene) {
                    OutlineEntry scene_entry = entry_of(OutlineLevel::Scene, scene);
                    scene_entry.content = json_string(scene, "content");
                    scene_entry.screenplay_content = json_string(scene, "screenplay_content");
                    outline.append(std::move(scene_entry), c);
                });
            });
        });
    });
    return outline;
}

const QHash<QString, DynamicCode>& book_dynamic_codes()
{
    // Made on first use: the designer's table it copies from is a global of another library.
    static const QHash<QString, DynamicCode> codes = make_book_codes();
    return codes;
}

DynamicTextContext _build_current_item(const OutlineRecord& outline, const QString& outline_id, int page_number)
{
    DynamicTextContext context;
    if (const OutlineEntry* entry = outline.find_item_by_id(outline_id))
        context = dynamic_text_context_of(outline, *entry);
    // Set last: the assignment above replaces the whole context, and an unknown id must still
    // carry its page number.
    context.page_start = page_number;
    return context;
}

QString _resolve_template(const QString& templ, const OutlineRecord& outline, const DynamicTextContext& context,
                          const HideCondition& hides)
{
    static const QRegularExpression HIDE_MARKER(QStringLiteral(R"(\[hide:([A-Za-z]+)\])"));
    if (templ.isEmpty())
        return QString();
    // One firing marker is enough to blank the whole text, wherever it stands in the template.
    for (auto it = HIDE_MARKER.globalMatch(templ); it.hasNext();)
        if (hides(it.next().captured(1)))
            return QString();
    const QString shown = QString(templ).remove(HIDE_MARKER);
    const QString resolved =
        replace_codes(shown, [&](const QString& code) { return code_html(code, outline, context); });
    // Runs over the finished text, inserted values included. Named references, such as the one for
    // the less-than sign, are left alone and so do not turn into markup here.
    return decode_html_entities(resolved, HtmlReferences::NumericOnly);
}
