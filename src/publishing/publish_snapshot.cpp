/*
 * Builds a detached copy of a book, or of a Quick Publish scope, and wraps it in a project and a
 * request for a document run. Both publishing_copy overloads walk their source level by level and
 * make new objects that keep the ids of the acts, chapters and scenes, so counterpart_in_copy can
 * find the twin of a selected object by id. publish_snapshot expects such a copy as its book and
 * puts it in a project of its own, which the request points into.
 */
#include "publishing/publish_snapshot.h"

#include "publishing/publisher_settings.h"

namespace {

// Fields are carried over one by one: a scene field that publishing starts to read must be added
// here, or the run sees its default.
std::shared_ptr<Scene> scene_copy(const Scene& scene)
{
    auto copy = std::make_shared<Scene>(scene.name);
    copy->id = scene.id;
    copy->publish = scene.publish;
    copy->current_version = scene.current_version;
    copy->book_versions = scene.book_versions;
    copy->screenplay_versions = scene.screenplay_versions;
    return copy;
}

// True when the mode the settings choose ends its document with a certificate page.
bool certificate_asked_for(const ordered_json& publisher_settings)
{
    const QString content_type = PageSetup::from_dict(publisher_settings).content_type;
    // Has to leave before the mode is chosen: the choice below falls back to "ebook", so a
    // Designed Book would be judged by the ebook's include_certificate.
    if (content_type == DESIGNED_BOOK)
        return false;
    const char* mode_key = content_type == STYLED_BOOK  ? "styled_book"
                           : content_type == SCREENPLAY ? "screenplay"
                                                        : "ebook";
    return json_truthy(json_object(publisher_settings, mode_key), "include_certificate");
}

}  // namespace

std::shared_ptr<Book> publishing_copy(const Book& book)
{
    auto book_copy = named_copy(book);
    for (const auto& act : book.acts) {
        auto act_copy = named_copy(*act);
        for (const auto& chapter : act->chapters) {
            auto chapter_copy = named_copy(*chapter);
            for (const auto& scene : chapter->scenes)
                chapter_copy->scenes.append(scene_copy(*scene));
            act_copy->chapters.append(chapter_copy);
        }
        book_copy->acts.append(act_copy);
    }
    return book_copy;
}

std::shared_ptr<Book> publishing_copy(const PublishScope& scope)
{
    // A scope lists acts without their book, so this one gets an empty name.
    auto book_copy = std::make_shared<Book>(QString());
    for (const ScopeAct& act : scope) {
        auto act_copy = named_copy(*act.act);
        for (const ScopeChapter& chapter : act.chapters) {
            auto chapter_copy = named_copy(*chapter.chapter);
            for (const auto& scene : chapter.scenes)
                chapter_copy->scenes.append(scene_copy(*scene));
            act_copy->chapters.append(chapter_copy);
        }
        book_copy->acts.append(act_copy);
    }
    return book_copy;
}

StoryObject counterpart_in_copy(const Book& copy, const StoryObject& original)
{
    const QString id = story_id(original);
    // The type must match as well as the id, so an act is never returned for a chapter that has
    // the same id.
    const auto same = [&original, &id](const auto& candidate) {
        return std::holds_alternative<std::decay_t<decltype(candidate)>>(original) && candidate->id == id;
    };
    for (const auto& act : copy.acts) {
        if (same(act))
            return act;
        for (const auto& chapter : act->chapters) {
            if (same(chapter))
                return chapter;
            for (const auto& scene : chapter->scenes)
                if (same(scene))
                    return scene;
        }
    }
    return {};
}

PublishSnapshot publish_snapshot(const Project& project, std::shared_ptr<Book> book, ordered_json publisher_settings,
                                 QString chapter_label)
{
    auto copy = std::make_shared<Project>();
    // Drops whatever books a new project starts with, leaving the copied book alone, or an empty
    // list when `book` is null.
    copy->books.clear();
    if (book)
        copy->books.append(book);
    copy->gallery_albums = project.gallery_albums;
    PublishSnapshot snapshot;
    // Must run before publisher_settings is moved into the request. The certificate is gathered
    // from the open project, as the copy holds just one book and the gallery albums.
    if (certificate_asked_for(publisher_settings))
        snapshot.request.certificate_source =
            std::make_shared<const CertificateSource>(CertificateSource::from_project(project));
    // A plain pointer, kept valid by snapshot.project: moving the shared_ptr there leaves the
    // project at the same address. The request must not outlive that owner.
    snapshot.request.project = copy.get();
    snapshot.request.book = std::move(book);
    snapshot.request.publisher_settings = std::move(publisher_settings);
    snapshot.request.chapter_label = std::move(chapter_label);
    snapshot.project = std::move(copy);
    return snapshot;
}
