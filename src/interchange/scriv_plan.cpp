/*
 * Turns the binder and the role chosen for each item into an import plan of books, acts, chapters,
 * scenes, cards and source albums. PlanWalk goes through the tree once, in binder order, keeping
 * pointers to the open levels; walk handles the story and walk_source the source material, and
 * each can pass a branch to the other. Texts come from the package, and the words kept or left out
 * are tallied on the way. The wording of the tally's warnings and the status mapping are at the
 * end.
 */
#include "interchange/scriv_plan.h"

#include "interchange/scriv_format.h"
#include "interchange/scriv_package.h"

#include <QHash>
#include <QLocale>

namespace {

constexpr int MAX_OLDER_VERSIONS = 3;

const QString IMPORTED_BOOK = QStringLiteral("Imported Book");
const QString FIRST_ACT = QStringLiteral("Act 1");
const QString FIRST_CHAPTER = QStringLiteral("Chapter 1");
const QString IMPORTED_SOURCES = QStringLiteral("Imported Sources");

// Lower case and without the dot, the form source_record gives an extension before looking here.
const QStringList IMAGE_EXTENSIONS = {"png", "jpg", "jpeg", "gif", "webp", "bmp", "tif", "tiff"};

// A warning names this many items, and counts the rest.
constexpr int NAMED_IN_A_WARNING = 8;

QString or_default(const QString& text, const QString& fallback) { return text.isEmpty() ? fallback : text; }

// "a, b, c and 12 more texts": the first few of `items` as `name` writes them, and a count of the
// rest. A binder marked Ignore whole leaves out a hundred thousand items; only the first are named.
template <typename Item, typename Name>
QString first_few(const QList<Item>& items, const QString& noun, Name&& name)
{
    // `noun` is singular, as counted adds the "s": ten texts give eight names and "and 2 more
    // texts".
    QStringList named;
    for (qsizetype i = 0; i < items.size() && i < NAMED_IN_A_WARNING; ++i)
        named.append(name(items[i]));
    QString text = named.join(QStringLiteral(", "));
    if (items.size() > NAMED_IN_A_WARNING)
        text +=
            QStringLiteral(" and ") + counted(int(items.size()) - NAMED_IN_A_WARNING, QStringLiteral("more ") + noun);
    return text;
}

// Walks the binder in order with a current book, act, chapter and scene, adding what each role
// asks for; a level is opened when something below it arrives without one.
class PlanWalk {
public:
    PlanWalk(const ScrivBinder& binder, const ScrivRoles& roles, ScrivPackage& package, bool with_content,
             const PlanProgress& progress)
        : binder_(binder), roles_(roles), package_(package), with_content_(with_content), progress_(progress)
    {
    }

    ImportPlan run()
    {
        for (const ScrivNode& root : binder_.roots) {
            // A trash folder given any other role is walked like the other roots.
            if (root.type == scriv::TYPE_TRASH_FOLDER && role_of(root) == ScrivRole::Ignore)
                leave_out_trash(root);
            else
                walk(root);
        }
        if (plan_.books.isEmpty())
            plan_.warnings.append(
                QStringLiteral("No manuscript scenes were found — nothing to import into the outline."));
        if (binder_.refused_items > 0)
            plan_.warnings.append(counted(binder_.refused_items, QStringLiteral("binder item"))
                                  + QStringLiteral(" left out: a UUID or extension that leads outside the project."));
        return std::move(plan_);
    }

private:
    // An item without a chosen role is flattened: its children are still walked, and its own words
    // are reported as left out.
    ScrivRole role_of(const ScrivNode& node) const { return roles_.value(node.uuid, ScrivRole::Flatten); }

    void walk(const ScrivNode& node)
    {
        // Ignore, Source, Book and Act deal with their children themselves and return. The other
        // roles break, so that the loop at the end walks the children with the levels open at that
        // point.
        switch (role_of(node)) {
        case ScrivRole::Ignore:
            leave_out(node);
            return;
        case ScrivRole::Source:
            walk_source(node, or_default(node.title, IMPORTED_SOURCES));
            return;
        case ScrivRole::Book:
            open_book(node.title, package_.synopsis(node.uuid));
            walk_level_with_text(node);
            return;
        case ScrivRole::Act:
            open_act(node.title, package_.synopsis(node.uuid));
            walk_level_with_text(node);
            return;
        case ScrivRole::Chapter:
            open_chapter(node.title, package_.synopsis(node.uuid));
            // Text in the file is enough here, even without visible words, whereas a book or act
            // needs words to get its opening scene.
            if (package_.has_content_file_text(node.uuid)) {
                add_scene(opening_scene(node));
                // Cards directly under the chapter must not attach to its opening text.
                scene_ = nullptr;
            }
            break;
        case ScrivRole::Card:
            // Without an open scene a card is imported as a scene itself, and the cards that
            // follow attach to it.
            if (scene_) {
                scene_->cards.append(card_record(node));
                break;
            }
            [[fallthrough]];
        case ScrivRole::Scene:
            add_scene(scene_record(node, or_default(node.title, QStringLiteral("Untitled Scene")),
                                   package_.synopsis(node.uuid)));
            break;
        case ScrivRole::Flatten:
            leave_out_text(node);
            break;
        }
        for (const ScrivNode& child : node.children)
            walk(child);
    }

    // A book or act keeps its own text as a scene ahead of what it holds: the first scene of
    // its first chapter, or of a chapter named after it when nothing inside opens one.
    void walk_level_with_text(const ScrivNode& node)
    {
        const bool has_text = package_.text_words(node.uuid) > 0;
        if (has_text) {
            openings_.append(opening_scene(node));
            // add_scene is bypassed here, so the scene is counted now and not again when a chapter
            // takes it.
            count_scene();
        }
        // open_chapter empties openings_, so an unchanged size after the children means that this
        // text still waits. Take a book and an act inside it, both with text and no chapters: the
        // act compares 2 with 2 and opens a chapter that takes both texts; the book then compares
        // 0 with 1 and opens none.
        const qsizetype waiting = openings_.size();
        for (const ScrivNode& child : node.children)
            walk(child);
        if (has_text && openings_.size() == waiting)
            open_chapter(node.title, {});
    }

    PlanScene opening_scene(const ScrivNode& node)
    {
        // The summary stays empty because the synopsis has gone to the book, act or chapter
        // itself.
        return scene_record(node, or_default(node.title, QStringLiteral("Opening")), QString());
    }

    // The words of an item and everything inside it are left out.
    void leave_out(const ScrivNode& node)
    {
        leave_out_text(node);
        for_each_scriv_node(node.children, [this](const ScrivNode& item) { leave_out_text(item); });
    }

    void leave_out_text(const ScrivNode& node)
    {
        if (const int words = package_.text_words(node.uuid); words > 0)
            plan_.tally.left_out.append({or_default(node.title, QStringLiteral("(untitled)")), words});
    }

    // What the writer threw away counts as one.
    void leave_out_trash(const ScrivNode& trash)
    {
        // The words of the items inside are summed into one entry under the folder's title; a
        // trash without words adds none.
        int words = 0;
        for_each_scriv_node(trash.children, [&](const ScrivNode& item) { words += package_.text_words(item.uuid); });
        if (words > 0)
            plan_.tally.left_out.append({or_default(trash.title, QStringLiteral("Trash")), words});
    }

    // Counts the item's words as imported, and notes a document that has no files to read.
    void keep_text(const ScrivNode& node)
    {
        // Called once for each scene, card and source note, so the tally covers what the plan
        // holds. A folder without files is not noted, only a document.
        plan_.tally.words += package_.text_words(node.uuid);
        if (!node.is_folder() && !package_.has_data_folder(node.uuid))
            plan_.tally.without_data.append(or_default(node.title, QStringLiteral("(untitled)")));
    }

    void open_book(const QString& name, const QString& summary)
    {
        plan_.books.append({or_default(name, IMPORTED_BOOK), summary, {}});
        book_ = &plan_.books.last();
        // The deeper levels belong to the book before, so they are closed; the next scene opens a
        // new act and chapter here.
        act_ = nullptr;
        chapter_ = nullptr;
        scene_ = nullptr;
    }

    void open_act(const QString& name, const QString& summary)
    {
        if (!book_)
            open_book(IMPORTED_BOOK, {});
        book_->acts.append({or_default(name, FIRST_ACT), summary, {}});
        act_ = &book_->acts.last();
        chapter_ = nullptr;
        scene_ = nullptr;
    }

    void open_chapter(const QString& name, const QString& summary)
    {
        if (!act_)
            open_act(FIRST_ACT, {});
        // Takes the waiting openings as the chapter's first scenes and leaves the list empty,
        // which walk_level_with_text relies on.
        act_->chapters.append({or_default(name, FIRST_CHAPTER), summary, std::exchange(openings_, {})});
        chapter_ = &act_->chapters.last();
        scene_ = nullptr;
    }

    void add_scene(PlanScene scene)
    {
        // A missing chapter opens the missing act and book in turn, each under its default name: a
        // lone scene ends up in "Imported Book", "Act 1", "Chapter 1".
        if (!chapter_)
            open_chapter(FIRST_CHAPTER, {});
        chapter_->scenes.append(std::move(scene));
        scene_ = &chapter_->scenes.last();
        count_scene();
    }

    void count_scene()
    {
        // A running number without a total, as the number of scenes is not known until the walk
        // ends.
        ++scenes_done_;
        if (progress_)
            progress_(scenes_done_);
    }

    QStringList keyword_titles(const ScrivNode& node, bool without_card_keyword) const
    {
        // Ids the binder does not define are skipped. Cards and source items drop the card
        // keyword, while scenes keep it as a tag.
        QStringList titles;
        for (const int id : node.keywords) {
            const auto found = binder_.keywords.constFind(id);
            if (found == binder_.keywords.constEnd())
                continue;
            if (without_card_keyword && found->trimmed() == scriv::CARD_KEYWORD)
                continue;
            titles.append(*found);
        }
        return titles;
    }

    static int theme_of(const ScrivNode& node)
    {
        // Labels map to themes by position: the second theme label gives 1. A label outside the
        // range gives 0, the same as the first.
        const int theme = node.label_id - scriv::FIRST_THEME_LABEL;
        return theme >= 0 && theme < scriv::THEME_COUNT ? theme : 0;
    }

    PlanScene scene_record(const ScrivNode& node, const QString& name, const QString& summary)
    {
        keep_text(node);
        PlanScene scene;
        scene.name = name;
        scene.uuid = node.uuid;
        scene.bookmarks = node.bookmarks;
        scene.summary = summary;
        scene.status = status_from_name(binder_.statuses.value(node.status_id));
        scene.publish = node.include_in_compile;
        scene.tags = keyword_titles(node, false);
        scene.theme = theme_of(node);
        // Without content the record still has its name, tags and status, and its words are
        // already tallied, so both kinds of plan count alike.
        if (with_content_) {
            scene.content_html = package_.content_html(node.uuid);
            scene.notes = package_.notes_html(node.uuid);
            const QList<ScrivSnapshot> snapshots = package_.snapshots(node.uuid);
            // Takes the first ones in the order the package returns them.
            for (qsizetype i = 0; i < snapshots.size() && i < MAX_OLDER_VERSIONS; ++i)
                scene.versions.append(snapshots[i].html);
        }
        return scene;
    }

    PlanCard card_record(const ScrivNode& node)
    {
        keep_text(node);
        return {with_content_ ? package_.content_html(node.uuid) : QString(), keyword_titles(node, true),
                theme_of(node)};
    }

    void walk_source(const ScrivNode& node, const QString& album)
    {
        const ScrivRole role = role_of(node);
        if (role == ScrivRole::Ignore) {
            leave_out(node);
            return;
        }
        // A branch inside the source material that the writer mapped onto the story tree.
        if (ROLE_DEPTH.contains(role)) {
            // walk goes on with the chapter and scene that were open before the source material.
            // ROLE_DEPTH must not hold Source, or walk and walk_source would call each other
            // without end.
            walk(node);
            return;
        }
        // A document hands its own album on to its children, while a folder replaces it: items in
        // "Maps" inside "Research" land in an album "Maps" of its own. An untitled folder keeps
        // the surrounding album.
        QString children_album = album;
        if (node.is_folder()) {
            // A folder names the album of what it holds, and its own text is the album's first note.
            children_album = or_default(node.title, album);
            // A folder without words adds no item, and as an album is made on its first item, an
            // empty folder leaves none.
            if (package_.text_words(node.uuid) > 0)
                add_source_item(children_album, source_record(node));
        } else {
            add_source_item(album, source_record(node));
        }
        for (const ScrivNode& child : node.children)
            walk_source(child, children_album);
    }

    PlanSourceItem source_record(const ScrivNode& node)
    {
        PlanSourceItem item;
        item.name = or_default(node.title, QStringLiteral("Untitled"));
        item.uuid = node.uuid;
        item.bookmarks = node.bookmarks;
        item.tags = keyword_titles(node, true);
        // ".JPG" becomes "jpg", the form the tests below compare with.
        QString ext = node.file_extension.toLower();
        if (ext.startsWith(QLatin1Char('.')))
            ext.remove(0, 1);
        // Either the item's type or its extension is enough. What is neither picture nor PDF is
        // taken as a note, and only notes have words to tally.
        if (node.type == scriv::TYPE_IMAGE || IMAGE_EXTENSIONS.contains(ext)) {
            item.type = QStringLiteral("image");
            item.ext = or_default(ext, QStringLiteral("png"));
        } else if (ext == QLatin1String("pdf") || node.type == scriv::TYPE_PDF) {
            item.type = QStringLiteral("pdf");
        } else {
            item.type = QStringLiteral("note");
            keep_text(node);
            if (with_content_)
                item.html = package_.content_html(node.uuid);
        }
        return item;
    }

    void add_source_item(const QString& album, PlanSourceItem item)
    {
        // Folders with the same title share one album. The index holds positions, which stay right
        // as the list of albums grows; a new album's position is the list's size before the
        // append.
        auto found = album_index_.constFind(album);
        if (found == album_index_.constEnd()) {
            found = album_index_.insert(album, plan_.sources.size());
            plan_.sources.append({album, {}});
        }
        plan_.sources[*found].items.append(std::move(item));
    }

    // Held by reference: assemble_plan makes and runs the walk in one expression, within the life
    // of its arguments.
    const ScrivBinder& binder_;
    const ScrivRoles& roles_;
    ScrivPackage& package_;
    const bool with_content_;
    const PlanProgress& progress_;

    ImportPlan plan_;
    QHash<QString, qsizetype> album_index_;
    // Point into the plan's lists; each is replaced whenever its list grows.
    PlanBook* book_ = nullptr;
    PlanAct* act_ = nullptr;
    PlanChapter* chapter_ = nullptr;
    PlanScene* scene_ = nullptr;
    QList<PlanScene> openings_;  // the text of books and acts, waiting for the next chapter
    int scenes_done_ = 0;
};

}  // namespace

PlanCounts ImportPlan::counts() const
{
    // Counted afresh from the lists at each call; the opening texts are ordinary scenes by now.
    PlanCounts counts;
    counts.books = int(books.size());
    for (const PlanBook& book : books) {
        counts.acts += int(book.acts.size());
        for (const PlanAct& act : book.acts) {
            counts.chapters += int(act.chapters.size());
            for (const PlanChapter& chapter : act.chapters) {
                counts.scenes += int(chapter.scenes.size());
                for (const PlanScene& scene : chapter.scenes)
                    counts.cards += int(scene.cards.size());
            }
        }
    }
    for (const PlanAlbum& album : sources)
        counts.source_items += int(album.items.size());
    return counts;
}

QStringList ImportTally::warnings() const
{
    QStringList lines;
    if (!left_out.isEmpty()) {
        int total = 0;
        for (const LeftOutText& text : left_out)
            total += text.words;
        const QString named = first_few(left_out, QStringLiteral("text"), [](const LeftOutText& text) {
            // Both places are filled in one call, so a "%2" inside a title is not replaced.
            return QStringLiteral("“%1” (%2)").arg(text.title, counted_words(text.words));
        });
        lines.append(QStringLiteral("%1 left out by the chosen roles: %2.").arg(counted_words(total), named));
    }
    if (!without_data.isEmpty()) {
        // One document reads "1 document has no files in the project and arrives empty"; with two
        // it is "have" and "arrive".
        const bool one = without_data.size() == 1;
        const QString named = first_few(without_data, QStringLiteral("document"),
                                        [](const QString& title) { return QStringLiteral("“%1”").arg(title); });
        lines.append(QStringLiteral("%1 no files in the project and %2 empty: %3.")
                         .arg(one ? QStringLiteral("1 document has")
                                  : QStringLiteral("%1 documents have").arg(without_data.size()),
                              one ? QStringLiteral("arrives") : QStringLiteral("arrive"), named));
    }
    return lines;
}

QString counted_words(int count)
{
    // English is fixed so that 1250 reads "1,250 words" whatever the user's locale.
    return QStringLiteral("%1 word%2")
        .arg(QLocale(QLocale::English).toString(count), count == 1 ? QString() : QStringLiteral("s"));
}

QString counted(int count, const QString& noun)
{
    // The noun must form its plural with a plain "s", and the number is not grouped as in
    // counted_words.
    return QStringLiteral("%1 %2%3").arg(count).arg(noun, count == 1 ? QString() : QStringLiteral("s"));
}

QString status_from_name(const QString& name)
{
    static const QHash<QString, QString> STATUS_NAME_MAP = {{"idea", "Idea"},
                                                            {"to do", "Idea"},
                                                            {"no status", "Idea"},
                                                            {"outline", "Idea"},
                                                            {"draft", "Draft"},
                                                            {"first draft", "Draft"},
                                                            {"revision", "Revision"},
                                                            {"revised draft", "Revision"},
                                                            {"second draft", "Revision"},
                                                            {"final", "Final"},
                                                            {"final draft", "Final"},
                                                            {"done", "Final"},
                                                            {"complete", "Final"}};
    // The keys must be lower case, as the name is trimmed and lowered first: " Second Draft "
    // gives "Revision". A name not listed gives "Draft".
    return STATUS_NAME_MAP.value(name.trimmed().toLower(), QStringLiteral("Draft"));
}

ImportPlan assemble_plan(const ScrivBinder& binder, const ScrivRoles& roles, ScrivPackage& package, bool with_content,
                         const PlanProgress& progress)
{
    // Words are tallied either way; with_content decides only whether the HTML, notes and older
    // versions are fetched.
    return PlanWalk(binder, roles, package, with_content, progress).run();
}
