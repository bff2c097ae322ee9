/*
 * Decides which parts of a project reach a published document, reading the outline without
 * changing it. One name test splits a book's acts into body and Paratext, so no act counts as
 * both, and the scene's flag then settles what is printed from a chapter. The search for the book
 * to publish compares object addresses rather than ids, so a selection must come from the very
 * project that is passed in.
 */
#include "publishing/publishable_story.h"

#include "publishing/publisher_log.h"

// Defines the category that publisher_log.h declares, which the Publisher's commands log through
// as well.
Q_LOGGING_CATEGORY(lcPublisher, "publishing.publisher")

namespace {

// These names are compared with the result of _norm_name, so they must stay lower-case and without
// outer spaces.
const QString PARATEXT = QStringLiteral("paratext");
const QString FRONT_MATTER = QStringLiteral("front matter");
const QString BACK_MATTER = QStringLiteral("back matter");

// Compares addresses, so a copy of an object with the same id is not found.
bool book_holds(const Book& book, const void* identity)
{
    if (&book == identity)
        return true;
    for (const auto& act : book.acts) {
        if (act.get() == identity)
            return true;
        for (const auto& chapter : act->chapters) {
            if (chapter.get() == identity)
                return true;
            for (const auto& scene : chapter->scenes)
                if (scene.get() == identity)
                    return true;
        }
    }
    return false;
}

std::shared_ptr<Chapter> paratext_chapter(const Book& book, ParatextPosition position)
{
    const std::shared_ptr<Act> act = _paratext_act(&book);
    if (!act)
        return nullptr;
    // Takes the first chapter of that position; a later one with the same name is passed over
    // silently. A chapter with any other name classifies as nullopt, which equals neither
    // position.
    for (const auto& chapter : act->chapters)
        if (_classify_paratext_chapter(*chapter) == position)
            return chapter;
    return nullptr;
}

}  // namespace

bool _scene_is_publishable(const Scene& scene) { return scene.publish; }

QString _get_publishable_scene_content(const Scene& scene, SceneTextKind kind)
{
    return _scene_is_publishable(scene) ? scene.current_version_text(kind) : QString();
}

QList<std::shared_ptr<Scene>> _publishable_scenes(const Chapter& chapter)
{
    QList<std::shared_ptr<Scene>> scenes;
    for (const auto& scene : chapter.scenes)
        if (_scene_is_publishable(*scene))
            scenes.append(scene);
    return scenes;
}

// Looks at the flag alone: a publishable scene with no text still counts, while a chapter without
// scenes gives false.
bool _chapter_has_publishable_content(const Chapter& chapter)
{
    return std::any_of(chapter.scenes.cbegin(), chapter.scenes.cend(),
                       [](const auto& scene) { return _scene_is_publishable(*scene); });
}

// Only the ends are trimmed: "  Front Matter " becomes "front matter" and matches, but "Front
// Matter" with two inner spaces does not.
QString _norm_name(const QString& name) { return name.trimmed().toLower(); }

bool _is_paratext_act(const Act& act) { return _norm_name(act.name) == PARATEXT; }

// Judges the name alone, so a chapter called "Back Matter" in a body act is classified too; a
// caller to whom the act matters must check it separately, as paratext_chapter does by starting
// from the Paratext act.
std::optional<ParatextPosition> _classify_paratext_chapter(const Chapter& chapter)
{
    const QString name = _norm_name(chapter.name);
    if (name == FRONT_MATTER)
        return ParatextPosition::Front;
    if (name == BACK_MATTER)
        return ParatextPosition::Back;
    return std::nullopt;
}

std::shared_ptr<Act> _paratext_act(const Book* book)
{
    if (!book)
        return nullptr;
    std::shared_ptr<Act> first;
    for (const auto& act : book->acts) {
        if (!_is_paratext_act(*act))
            continue;
        // The walk goes on past the first match just to detect a second, then warns and stops, so
        // three Paratext acts give one warning per call. Chapters of the extra acts are reached
        // neither from here nor through _iter_body_acts, which skips every act of that name.
        if (first) {
            qCWarning(lcPublisher).noquote()
                << QStringLiteral("Multiple Paratext acts found on book '%1'; using the first.").arg(book->name);
            break;
        }
        first = act;
    }
    return first;
}

QList<std::shared_ptr<Act>> _iter_body_acts(const Book* book)
{
    QList<std::shared_ptr<Act>> acts;
    if (!book)
        return acts;
    for (const auto& act : book->acts)
        if (!_is_paratext_act(*act))
            acts.append(act);
    return acts;
}

std::shared_ptr<Chapter> _paratext_front_chapter(const Book& book)
{
    return paratext_chapter(book, ParatextPosition::Front);
}

std::shared_ptr<Chapter> _paratext_back_chapter(const Book& book)
{
    return paratext_chapter(book, ParatextPosition::Back);
}

QList<std::shared_ptr<Scene>> _paratext_scenes(const Book& book, ParatextPosition position)
{
    const std::shared_ptr<Chapter> chapter = paratext_chapter(book, position);
    return chapter ? _publishable_scenes(*chapter) : QList<std::shared_ptr<Scene>>();
}

std::shared_ptr<Chapter> _resolve_to_chapter(const StoryObject& object, const Book& book)
{
    // A chapter, like an act's first chapter below, is returned without checking that it belongs
    // to `book`; the book is searched only for a scene.
    if (const auto* chapter = std::get_if<std::shared_ptr<Chapter>>(&object))
        return *chapter;
    if (const auto* act = std::get_if<std::shared_ptr<Act>>(&object))
        return (*act)->chapters.isEmpty() ? nullptr : (*act)->chapters.first();
    const auto* scene = std::get_if<std::shared_ptr<Scene>>(&object);
    if (!scene)
        return nullptr;
    for (const auto& act : book.acts)
        for (const auto& chapter : act->chapters)
            if (chapter->scenes.contains(*scene))
                return chapter;
    return nullptr;
}

bool _is_first_chapter_of_book(const Chapter& chapter, const Book& book)
{
    const QList<std::shared_ptr<Act>> body = _iter_body_acts(&book);
    // An empty first body act is not skipped: if act 1 has no chapters, the first chapter of act 2
    // does not count.
    if (!body.isEmpty() && !body.first()->chapters.isEmpty() && body.first()->chapters.first().get() == &chapter)
        return true;
    const std::shared_ptr<Chapter> front = _paratext_front_chapter(book);
    // Without a Front Matter chapter this compares a null pointer with a real address, which gives
    // false.
    return front.get() == &chapter;
}

std::shared_ptr<Book> _owning_book(const Project& project, const StoryObject& object)
{
    const void* identity = story_identity(object);
    // Ends the search early for an empty selection, which has no identity, and for a card, which
    // belongs to no book's outline.
    if (!identity || std::holds_alternative<std::shared_ptr<Card>>(object))
        return nullptr;
    for (const auto& book : project.books)
        if (book_holds(*book, identity))
            return book;
    return nullptr;
}

std::shared_ptr<Book> _active_book(const Project& project, const StoryObject& selection,
                                   const std::shared_ptr<Scene>& current_scene)
{
    if (project.books.isEmpty())
        return nullptr;
    // A selection that no book holds, such as a card, does not end the search; the Writer's scene
    // is tried next.
    if (std::shared_ptr<Book> book = _owning_book(project, selection))
        return book;
    if (std::shared_ptr<Book> book = _owning_book(project, current_scene))
        return book;
    // The check for an empty list at the top is what allows first() here.
    return project.books.first();
}
