/*
 * Builds the HTML documents that become a designed book's content PDFs: a single chapter, the
 * flowing body, front or back matter, and pages with frames alone. The builders work out the page
 * geometry for one side, wrap the frame descriptions in DocumentFrames, and walk the scenes,
 * firing start and end triggers around the text from SceneBodyRenderer. text_document then adds
 * fonts, page rule and typography, except for frames-only pages, which carry a short style of
 * their own. The builders share the run passed in, including its alignment counters, and
 * _designed_all_chapters supplies the positions that decide which act and book triggers fire in
 * the body.
 */
#include "designed_book/content_documents.h"

#include "designed_book/content_pdf_names.h"
#include "model/font_tables.h"
#include "model/project.h"
#include "publishing/content_blocks.h"
#include "publishing/font_face_css.h"
#include "platform/guarded.h"
#include "publishing/publish_fonts.h"

#include <QColor>

namespace {

const QString FALLBACK_BOOK_FONT = QStringLiteral("EB Garamond");
const QString FALLBACK_SCREENPLAY_FONT = QStringLiteral("Courier Prime");
const QString FORCED_PAGE_BREAK = QStringLiteral(
    "<div style=\"break-before: page; page-break-before: always; height: 0; margin: 0; padding: 0;\"></div>");

// End triggers name the last scene rather than the chapter, and a chapter without scenes names
// itself. It is the last scene in the chapter's list, whether or not it is published. act_end_id
// and book_end_id go down the same way, through last act, last chapter and last scene, and stop at
// the first level that is empty.
QString chapter_end_id(const Chapter& chapter)
{
    return chapter.scenes.isEmpty() ? chapter.id : chapter.scenes.last()->id;
}

QString act_end_id(const Act& act) { return act.chapters.isEmpty() ? act.id : chapter_end_id(*act.chapters.last()); }

QString book_end_id(const Book& book)
{
    const QList<std::shared_ptr<Act>> acts = _iter_body_acts(&book);
    return acts.isEmpty() ? book.id : act_end_id(*acts.last());
}

struct Typography {
    bool screenplay = false;
    QString font;
    double size_pt = 12;
    double line_height = 1.5;
    QString colour = QStringLiteral("#000000");
    QString alignment = QStringLiteral("left");
};

// A number stored as text, such as "12", is not a JSON number and gives the fallback, as does a
// missing key.
double number_or(const ordered_json& d, std::string_view key, double fallback)
{
    const ordered_json* value = json_find(d, key);
    return value && value->is_number() ? value->get<double>() : fallback;
}

// The page's typography; fonts outside the tables fall back to the house fonts (logged under
// `log_name`), and values that are no colour or alignment to their defaults, so nothing from the
// settings reaches the style sheet unchecked.
Typography typography_of(const ordered_json& content, const char* log_name)
{
    Typography type;
    type.screenplay = is_screenplay_content(content);
    type.font = json_string(content, "font").trimmed();
    type.size_pt = number_or(content, "font_size_pt", 12);
    type.line_height =
        type.screenplay ? number_or(content, "line_spacing", 1.0) : number_or(content, "line_height", 1.5);
    const QString colour = json_string(content, "text_color", type.colour).trimmed();
    if (QColor::isValidColorName(colour))
        type.colour = colour;
    QString alignment = json_string(content, "alignment", type.alignment).trimmed().toLower();
    // CSS spells the value `justify`, so `justified` is translated before the check; an unknown
    // value leaves the default, left.
    if (alignment == QLatin1String("justified"))
        alignment = QStringLiteral("justify");
    static const QStringList ALIGNMENTS{QStringLiteral("left"), QStringLiteral("right"), QStringLiteral("center"),
                                        QStringLiteral("justify")};
    if (ALIGNMENTS.contains(alignment))
        type.alignment = alignment;
    if (type.screenplay && !font_tables().SCREENPLAY_FONTS.contains(type.font)) {
        qCInfo(lcDesignedDocuments, "%s: screenplay font '%s' not in SCREENPLAY_FONTS — falling back to Courier Prime",
               log_name, qUtf8Printable(type.font));
        type.font = FALLBACK_SCREENPLAY_FONT;
    } else if (!type.screenplay && !font_tables().BOOK_FONTS.contains(book_font_key(type.font))) {
        qCInfo(lcDesignedDocuments, "%s: book font '%s' not in BOOK_FONTS — falling back to EB Garamond", log_name,
               qUtf8Printable(type.font));
        type.font = FALLBACK_BOOK_FONT;
    }
    return type;
}

QString font_faces(const Typography& type, const DesignedRun& run, const Book& book)
{
    if (!type.screenplay)
        return _designed_book_font_faces_css(type.font, run.user, book);
    QString faces = build_screenplay_font_face_css(FALLBACK_SCREENPLAY_FONT);
    if (type.font != FALLBACK_SCREENPLAY_FONT)
        faces += u'\n' + build_screenplay_font_face_css(type.font);
    return faces;
}

QString mm(double value) { return fixed_decimals(value, 4) + QStringLiteral("mm"); }

// CSS reads four margins as top, right, bottom, left; swapping two here would misplace the text
// without any error.
QString page_rule(const PageGeometry& page)
{
    return QStringLiteral("@page { size: %1 %2; margin: %3 %4 %5 %6; }")
        .arg(mm(page.width_mm), mm(page.height_mm), mm(page.top_mm), mm(page.right_mm), mm(page.bottom_mm),
             mm(page.left_mm));
}

QString html_page(const QString& style, const QString& body)
{
    // Both texts go into one arg() call, which replaces the markers in a single pass. With chained
    // calls a `%2` inside the style would be taken for the body's place.
    return QStringLiteral("<!doctype html>\n<html><head><meta charset=\"utf-8\"><style>\n%1\n</style></head>"
                          "<body>%2</body></html>")
        .arg(style, body);
}

// The document around a body of text: fonts, page, typography and the content-tool rules.
QString text_document(const ordered_json& master, const DesignedRun& run, const Book& book, PageSide side,
                      const char* log_name, const QString& extra_css, const QString& body)
{
    const Typography type = typography_of(json_object(json_object(master, "page"), "content"), log_name);
    // With predictable pagination a page may break after any line of a paragraph. Otherwise at
    // least three lines stay together on either side of a break, so a page can end early.
    const bool predictable = json_truthy(run.user, "Predictable Pagination");
    const QString text_rule =
        QStringLiteral("html, body { margin: 0; padding: 0; background: transparent; color: %1; font-family: %2; "
                       "font-size: %3pt; line-height: %4; text-align: %5; %6 }")
            .arg(type.colour, _font_stack(type.font), QString::number(type.size_pt), QString::number(type.line_height),
                 type.alignment,
                 predictable ? QStringLiteral("widows: 1; orphans: 1;") : QStringLiteral("widows: 3; orphans: 3;"));
    // The order matters, since a later CSS rule wins over an earlier one of equal weight. Empty
    // parts are dropped below, before the rest are joined.
    const QStringList style{
        font_faces(type, run, book),
        page_rule(PageGeometry::of(json_object(master, "page"), side)),
        text_rule,
        QStringLiteral(".designed-frame { box-sizing: border-box; }"),
        extra_css,
        designed_book_content_css(run.user, &master, QStringLiteral(".db-content ")),
    };
    QStringList kept = style;
    kept.removeAll(QString());
    return html_page(kept.join(u'\n'), body);
}

// What one content document's frames are built against, kept alive with it.
class DocumentFrames {
public:
    DocumentFrames(QList<FrameDescription> trigger_frames, DesignedRun& run, const PageGeometry& page)
        : trigger_frames_(std::move(trigger_frames)), context_{trigger_frames_, run.user, run.alignment_counters,
                                                               page.content_width_px(), page.content_width_mm()}
    {
    }
    const FrameContext& context() const { return context_; }
    QString fire(const QString& trigger, const QString& id) const
    {
        return _designed_frames_html_for_trigger(context_, trigger, id);
    }

private:
    // Must stay declared before context_, which is built from it: members are initialised in the
    // order of their declaration, not in that of the initialiser list.
    QList<FrameDescription> trigger_frames_;
    FrameContext context_;
};

// Boundaries that fired and wait for the next scene's first paragraph.
class PendingBoundaries {
public:
    // When `flow` is false add() does nothing and take() gives an empty string, so
    // chapter_fragments needs no separate case for it.
    explicit PendingBoundaries(bool flow) : flow_(flow) {}
    void add(const QString& kind, const QString& id)
    {
        if (flow_)
            spans_ += _designed_build_boundary_span(kind, id);
    }
    QString take() { return std::exchange(spans_, QString()); }

private:
    bool flow_;
    QString spans_;
};

// Start triggers fire from the outside in and end triggers from the inside out. A book of one
// chapter fires book, act and chapter start, then a start and an end for its scenes, then chapter,
// act and book end; a chapter in the middle of an act fires only its own pair around the scenes.
// In a flow document the first scene receives the waiting book, act, chapter and scene spans
// together, later scenes just their own.
QString chapter_fragments(const DocumentFrames& frames, SceneBodyRenderer& bodies, const Book& book,
                          const ChapterEntry& entry, const PassTwoFixes& fixes, PendingBoundaries& pending)
{
    const Act& act = *entry.act;
    const Chapter& chapter = *entry.chapter;
    QString out;
    if (entry.position.is_book_start) {
        out += frames.fire(BOOK_START, book.id);
        pending.add(QStringLiteral("book"), book.id);
    }
    if (entry.position.is_act_start) {
        out += frames.fire(ACT_START, act.id);
        pending.add(QStringLiteral("act"), act.id);
    }
    out += frames.fire(CHAPTER_START, chapter.id);
    pending.add(QStringLiteral("chapter"), chapter.id);
    // One flag serves all scenes of the chapter and is set anew for the next, so in a flow
    // document too each chapter begins with a drop cap due.
    bool drop_cap_pending = true;
    for (const std::shared_ptr<Scene>& scene : _publishable_scenes(chapter)) {
        // Placed ahead of the scene's start frames, so that these move to the new page together
        // with the text.
        if (fixes.force_break_scene_ids.contains(scene->id))
            out += FORCED_PAGE_BREAK;
        out += frames.fire(SCENE_START, scene->id);
        pending.add(QStringLiteral("scene"), scene->id);
        out += bodies.chapter_scene_blocks(*scene, drop_cap_pending, pending.take()).join(QString());
        if (!fixes.suppressed_scene_end_ids.contains(scene->id))
            out += frames.fire(SCENE_END, scene->id);
    }
    // Each scene takes what is waiting, so this is empty unless the chapter had no publishable
    // scene, whose boundaries would otherwise be lost.
    out += pending.take();
    out += frames.fire(CHAPTER_END, chapter_end_id(chapter));
    if (entry.position.is_act_end)
        out += frames.fire(ACT_END, act_end_id(act));
    if (entry.position.is_book_end)
        out += frames.fire(BOOK_END, book_end_id(book));
    return out;
}

QString body_fragments(const ordered_json& master, DesignedRun& run, const Book& book,
                       const QList<ChapterEntry>& entries, PageSide side, const PassTwoFixes& fixes, bool flow)
{
    const PageGeometry page = PageGeometry::of(json_object(master, "page"), side);
    const DocumentFrames frames(frame_descriptions(json_array(master, "master_layout_frames")), run, page);
    // One renderer and one set of frames serve all entries, so whatever state they hold runs on
    // through a flow document, while the waiting boundaries start afresh with each chapter.
    SceneBodyRenderer bodies(master, run, frames.context(), page.content_width_mm(), false);
    QString out;
    for (const ChapterEntry& entry : entries) {
        PendingBoundaries pending(flow);
        out += chapter_fragments(frames, bodies, book, entry, fixes, pending);
    }
    return out;
}

}  // namespace

// Tries the id over all books first, then the name, and then settles for the only book there is,
// even if its id and name differ. Several books without a match give null, which callers have to
// handle.
std::shared_ptr<Book> _designed_find_target_book(const ordered_json& master, const QList<std::shared_ptr<Book>>& books)
{
    const ordered_json& wanted = json_object(master, "book");
    const ordered_json* id = json_find(wanted, "id");
    // An id that is a JSON number is compared by its text, so 7 matches a book whose id is "7".
    const QString id_text = !id || id->is_null() ? QString()
                            : id->is_string()    ? to_qstring(*id)
                                                 : QString::fromStdString(id->dump());
    for (const std::shared_ptr<Book>& book : books)
        if (id && !id->is_null() && book->id == id_text)
            return book;
    const ordered_json* name = json_find(wanted, "name");
    for (const std::shared_ptr<Book>& book : books)
        if (name && name->is_string() && book->name == to_qstring(*name))
            return book;
    return books.size() == 1 ? books.first() : nullptr;
}

QList<ChapterEntry> _designed_all_chapters(const Book& book, const QString& single_chapter_id)
{
    QList<ChapterEntry> entries;
    int act_index = 0;
    for (const std::shared_ptr<Act>& act : _iter_body_acts(&book)) {
        QList<ChapterEntry> kept;
        for (const std::shared_ptr<Chapter>& chapter : act->chapters)
            if (_chapter_has_publishable_content(*chapter))
                kept.append({act, chapter, {.act_index = act_index, .chapter_index = int(kept.size())}});
        // An act with nothing to publish does not use up an index: if the first act is empty, the
        // second one gets 0. Chapters are counted the same way, through the size of `kept` before
        // each append.
        if (kept.isEmpty())
            continue;
        kept.first().position.is_act_start = true;
        kept.last().position.is_act_end = true;
        entries += kept;
        ++act_index;
    }
    if (!entries.isEmpty()) {
        entries.first().position.is_book_start = true;
        entries.last().position.is_book_end = true;
    }
    if (single_chapter_id.isEmpty())
        return entries;
    // Copied rather than referenced, because the position is overwritten: standing alone, the
    // chapter opens and closes both act and book, so its document fires their triggers too, and
    // its indexes become 0. An id that is not among the publishable chapters gives an empty list.
    for (ChapterEntry entry : entries)
        if (entry.chapter->id == single_chapter_id) {
            entry.position = {true, true, true, true, 0, 0};
            return {entry};
        }
    return {};
}

QString _designed_build_chapter_html(const ordered_json& master, DesignedRun& run, const Book& book,
                                     const ChapterEntry& entry, PageSide side, const PassTwoFixes& fixes,
                                     bool body_only)
{
    // `body_only` also serves as the flow switch, so bare fragments carry boundary spans and a
    // complete chapter document does not.
    const QString body = body_fragments(master, run, book, {entry}, side, fixes, body_only);
    return body_only ? body : text_document(master, run, book, side, "Designed Book", {}, body);
}

QString _designed_build_flow_html(const ordered_json& master, DesignedRun& run, const Book& book,
                                  const QList<ChapterEntry>& entries, PageSide side, const PassTwoFixes& fixes)
{
    return text_document(master, run, book, side, "Designed Book (flow)", {},
                         body_fragments(master, run, book, entries, side, fixes, true));
}

// Builds a small master for the matter pages, so that the shared helpers can read it like the main
// one. Without a paratext block it has the main page and no frames. With one, that block's page is
// used as it stands: only an empty `content` is taken from the main page, while missing sizes or
// margins are not copied from there.
ordered_json _designed_resolve_paratext_master(const ordered_json& master)
{
    const ordered_json& paratext = json_object(master, "paratext");
    ordered_json resolved = ordered_json::object();
    resolved["book"] = json_object(master, "book");
    if (paratext.empty()) {
        resolved["page"] = json_object(master, "page");
        resolved["master_layout_frames"] = ordered_json::array();
    } else {
        ordered_json page = json_object(paratext, "page");
        if (!page.is_object())
            page = ordered_json::object();
        if (json_object(page, "content").empty())
            page["content"] = json_object(json_object(master, "page"), "content");
        resolved["page"] = page;
        resolved["master_layout_frames"] = json_array(paratext, "frames");
    }
    resolved["other_frames"] = json_array(master, "other_frames");
    resolved["only_frames_items"] = ordered_json::array();
    return resolved;
}

QString _designed_build_paratext_html(const ordered_json& matter_master, DesignedRun& run, const Book& book,
                                      ParatextPosition position, PageSide side)
{
    const QList<std::shared_ptr<Scene>> scenes = _paratext_scenes(book, position);
    if (scenes.isEmpty())
        return {};
    const std::shared_ptr<Act> act = _paratext_act(&book);
    const std::shared_ptr<Chapter> chapter =
        position == ParatextPosition::Front ? _paratext_front_chapter(book) : _paratext_back_chapter(book);
    // The ids fall back outward, so the triggers have one to name: without a chapter the act's id
    // is used, and without an act the book's.
    const QString act_id = act ? act->id : book.id;
    const QString chapter_id = chapter ? chapter->id : act_id;
    const PageGeometry page = PageGeometry::of(json_object(matter_master, "page"), side);
    const DocumentFrames frames(frame_descriptions(json_array(matter_master, "master_layout_frames")), run, page);
    SceneBodyRenderer bodies(matter_master, run, frames.context(), page.content_width_mm(), true);
    QString body;
    // Each scene is a block of its own and starts a new page, except the first. The book, act and
    // chapter triggers go inside the outer blocks: with three scenes the first holds the starts
    // and the third the ends, and a single scene holds both.
    for (qsizetype i = 0; i < scenes.size(); ++i) {
        const Scene& scene = *scenes[i];
        QString inner;
        if (i == 0)
            inner += frames.fire(BOOK_START, book.id) + frames.fire(ACT_START, act_id)
                     + frames.fire(CHAPTER_START, chapter_id);
        inner += frames.fire(SCENE_START, scene.id) + bodies.matter_scene_blocks(scene).join(QString())
                 + frames.fire(SCENE_END, scene.id);
        if (i == scenes.size() - 1)
            inner +=
                frames.fire(CHAPTER_END, chapter_id) + frames.fire(ACT_END, act_id) + frames.fire(BOOK_END, book.id);
        body += QStringLiteral("<div class=\"paratext-scene\" style=\"%1\">%2</div>")
                    .arg(i == 0 ? QStringLiteral("page-break-before: avoid;")
                                : QStringLiteral("page-break-before: always;"),
                         inner);
    }
    return text_document(matter_master, run, book, side, "Designed Book (paratext)",
                         QStringLiteral(".paratext-scene { break-inside: auto; }"), body);
}

QString _designed_build_only_frames_html(DesignedRun& run, const Book& book, const ordered_json& item, PageSide side)
{
    // Each item starts with cleared alignment counters instead of going on from the body or from
    // the item before it.
    run.alignment_counters.clear();
    const PageGeometry page = PageGeometry::of(json_object(item, "page"), side);
    const DocumentFrames frames(frame_descriptions(json_array(item, "frames")), run, page);
    QString body = frames.fire(BOOK_START, book.id);
    for (const std::shared_ptr<Act>& act : _iter_body_acts(&book)) {
        // The act's start waits for its first publishable chapter, and an act without one fires
        // neither start nor end. The book's start and end fire in any case.
        bool act_started = false;
        for (const std::shared_ptr<Chapter>& chapter : act->chapters) {
            if (!_chapter_has_publishable_content(*chapter))
                continue;
            if (!act_started)
                body += frames.fire(ACT_START, act->id);
            act_started = true;
            body += frames.fire(CHAPTER_START, chapter->id);
            for (const std::shared_ptr<Scene>& scene : _publishable_scenes(*chapter))
                body += frames.fire(SCENE_START, scene->id) + frames.fire(SCENE_BODY, scene->id)
                        + frames.fire(SCENE_END, scene->id);
            body += frames.fire(CHAPTER_END, chapter_end_id(*chapter));
        }
        if (act_started)
            body += frames.fire(ACT_END, act_end_id(*act));
    }
    body += frames.fire(BOOK_END, book_end_id(book));
    const QString style = page_rule(page)
                          + QStringLiteral("\nhtml, body { margin: 0; padding: 0; background: transparent; }\n"
                                           ".designed-frame { box-sizing: border-box; }");
    return html_page(style, body);
}

// `message` goes in as markup, unescaped, because callers format parts of it; plain text with
// special characters has to be escaped by the caller.
QString _designed_empty_preview(const QString& message)
{
    return QStringLiteral("<html><body style=\"padding: 40px; font-family: sans-serif; color: #555; font-size: 12pt; "
                          "line-height: 1.5;\"><h2>Designed Book preview</h2><p>%1</p></body></html>")
        .arg(message);
}

// Shows the first publishable chapter's left side after a single build, without the placement
// check of a PDF run. Its position comes from the whole book, so the book's end frames appear only
// if it is the sole chapter. Missing settings, book or chapters give a page with a message instead
// of an exception.
QString get_designer_book_content(const ordered_json& master, const ordered_json& user, const Project& project,
                                  const QHash<QString, QString>& drop_cap_slugs)
{
    if (master.empty() || user.empty())
        return _designed_empty_preview(
            QStringLiteral("Settings not loaded. Make sure <code>publish_directory/master_settings.json</code> and "
                           "<code>publish_directory/user_settings.json</code> exist, then click Reload Settings."));
    const std::shared_ptr<Book> book = _designed_find_target_book(master, project.books);
    if (!book)
        return _designed_empty_preview(QStringLiteral("Couldn't find the book referenced in master_settings "
                                                      "(<code>book.id</code>) in the current project."));
    const QList<ChapterEntry> entries = _designed_all_chapters(*book);
    if (entries.isEmpty())
        return _designed_empty_preview(QStringLiteral("The target book has no chapters to publish."));
    DesignedRun run{.user = user, .project = &project, .drop_cap_slugs = drop_cap_slugs};
    return _designed_build_chapter_html(master, run, *book, entries.first(), PageSide::Left);
}

// Gathers the families of the designer's font, the named styles, the box style and the insert
// styles into one set, so a family used several times is listed once. A named style that cannot be
// loaded is logged and costs only its own fonts.
QString _designed_book_font_faces_css(const QString& designer_font, const ordered_json& user, const Book& book)
{
    QSet<QString> families{designer_font};
    for (const DesignedBookStyleKey& key : DB_STYLE_KEYS) {
        const QString name = json_string(user, key.settings_key).trimmed();
        if (name.isEmpty() || name == QLatin1String(DB_STYLE_DESIGNER_SENTINEL))
            continue;
        try {
            families.unite(_styles_dict_fonts(load_style(name)));
        } catch (const std::exception& e) {
            qCWarning(lcDesignedDocuments) << "The style" << name << "could not be loaded for its fonts:" << e.what();
        }
    }
    families.unite(_styles_dict_fonts(_designed_styled_box_style(user)));
    guarded(lcDesignedDocuments(), "Designed Book: the font-face scan of the insert styles failed",
            [&] { families.unite(_insert_style_fonts(&book)); });
    return _book_font_faces_css(families);
}
