/*
 * Turns what is selected into the acts, chapters and scenes a Quick Publish prints, and into a
 * file name for the PDF. The collector settles on a target, then walks one book or all of them,
 * and each level keeps only what matches the target. Scenes are filtered first and emptied
 * chapters and acts dropped after, so an act in the result has at least one chapter and a chapter
 * at least one scene.
 */
#include "publishing/publish_scope.h"

#include "publishing/publishable_story.h"

#include <QRegularExpression>

namespace {

const QString DEFAULT_FILE_STEM = QStringLiteral("Quick Publish");

// The act that holds the chapter or scene; none when the book does not hold it.
std::shared_ptr<Act> act_holding(const Book& book, const void* identity)
{
    for (const auto& act : book.acts)
        for (const auto& chapter : act->chapters) {
            if (chapter.get() == identity)
                return act;
            for (const auto& scene : chapter->scenes)
                if (scene.get() == identity)
                    return act;
        }
    return nullptr;
}

// The Paratext act, a Front or Back Matter chapter anywhere, or a chapter or scene of the
// Paratext act: the writer asked for what the body never prints.
bool explicit_paratext(const Book& book, const StoryObject& selection)
{
    if (const auto* act = std::get_if<std::shared_ptr<Act>>(&selection))
        return _is_paratext_act(**act);
    if (const auto* chapter = std::get_if<std::shared_ptr<Chapter>>(&selection))
        if (_classify_paratext_chapter(**chapter))
            return true;
    const bool inner = std::holds_alternative<std::shared_ptr<Chapter>>(selection)
                       || std::holds_alternative<std::shared_ptr<Scene>>(selection);
    // A chapter or scene that this book does not hold gives a null act, and so false.
    const std::shared_ptr<Act> act = inner ? act_holding(book, story_identity(selection)) : nullptr;
    return act && _is_paratext_act(*act);
}

// Keeps everything when the selection is not of the object's kind, else the selected one only.
template <typename Object>
bool in_selection(const std::shared_ptr<Object>& object, const StoryObject& selection)
{
    // Only the selected kind is compared: with a scene selected, acts and chapters all pass here,
    // and those without that scene fall out later because they end up empty.
    const auto* selected = std::get_if<std::shared_ptr<Object>>(&selection);
    return !selected || *selected == object;
}

ScopeChapter chapter_scope(const std::shared_ptr<Chapter>& chapter, const StoryObject& selection)
{
    ScopeChapter scope{chapter, {}};
    for (const auto& scene : chapter->scenes)
        if (in_selection(scene, selection) && _scene_is_publishable(*scene))
            scope.scenes.append(scene);
    return scope;
}

void add_book_scope(PublishScope& scope, const Book& book, const StoryObject& selection)
{
    // The body acts leave out the Paratext act, so a selection inside it would match nothing
    // unless all acts are walked.
    const QList<std::shared_ptr<Act>> acts = explicit_paratext(book, selection) ? book.acts : _iter_body_acts(&book);
    for (const auto& act : acts) {
        if (!in_selection(act, selection))
            continue;
        ScopeAct act_scope{act, {}};
        for (const auto& chapter : act->chapters) {
            if (!in_selection(chapter, selection))
                continue;
            ScopeChapter chapter_part = chapter_scope(chapter, selection);
            if (!chapter_part.scenes.isEmpty())
                act_scope.chapters.append(std::move(chapter_part));
        }
        if (!act_scope.chapters.isEmpty())
            scope.append(std::move(act_scope));
    }
}

}  // namespace

PublishScope _qp_collect_acts_chapters_scenes(const Project& project, const StoryObject& selection,
                                              const std::shared_ptr<Book>& active_book)
{
    // A card, or a selection that is no story object, falls back to the active book.
    const bool outline_selection = is_story_object(selection) && !std::holds_alternative<std::shared_ptr<Card>>(selection);
    const StoryObject target = outline_selection ? selection : StoryObject(active_book);
    PublishScope scope;
    // in_selection() never compares books, so a book target must be walked alone; the loop below
    // would add every book. A null active book leaves the scope empty.
    if (const auto* book = std::get_if<std::shared_ptr<Book>>(&target)) {
        if (*book)
            add_book_scope(scope, **book, target);
        return scope;
    }
    // The selection may lie outside the active book; books that do not hold it add nothing.
    for (const auto& book : project.books)
        add_book_scope(scope, *book, target);
    return scope;
}

QString quick_publish_file_name(const StoryObject& selection)
{
    // A run of forbidden characters becomes one dash: "Who?: Me" gives "Who- Me.pdf". A name left
    // blank after trimming takes the default stem.
    static const QRegularExpression FORBIDDEN(QStringLiteral(R"([\\/:*?"<>|]+)"));
    const QString stem = story_name(selection).replace(FORBIDDEN, QStringLiteral("-")).trimmed();
    return (stem.isEmpty() ? DEFAULT_FILE_STEM : stem) + QStringLiteral(".pdf");
}
