// A small book for the document tests, stored as the Writer stores it: front and back matter,
// three published chapters over two acts and one chapter whose only scene is not published.
#pragma once

#include "model/project.h"
#include "publishing/publish_document.h"
#include "support/editor_forms.h"
#include "support/story_builders.h"

#include <QTest>

// Builds scenes, chapters and a whole project in memory, then wraps a project in a publish
// request. Scenes come from written_scene, written_chapter groups them, and lighthouse_project
// arranges both into acts under one book. request_for keeps a pointer to the project it is given,
// so that project must outlive the request. verify_in_order then checks the order of fragments in
// whatever text a test passes in.
inline std::shared_ptr<Scene> written_scene(const QString& name, const QStringList& prose,
                                            const QList<std::pair<QString, int>>& script = {})
{
    auto scene = std::make_shared<Scene>(name);
    scene->store_text(SceneTextKind::Book, 1, book_html(prose));
    // Without script lines no screenplay is stored, so scenes such as Dedication and Morning carry
    // prose only.
    if (!script.isEmpty())
        scene->store_text(SceneTextKind::Screenplay, 1, screenplay_html(script));
    return scene;
}

inline std::shared_ptr<Chapter> written_chapter(const QString& name, const QList<std::shared_ptr<Scene>>& scenes)
{
    auto chapter = std::make_shared<Chapter>(name);
    chapter->scenes = scenes;
    return chapter;
}

inline Project lighthouse_project()
{
    Project project;
    auto book = std::make_shared<Book>(QStringLiteral("The Lighthouse & the Sea"));
    auto unsent = written_scene("Draft letter", {"Never sent."});
    unsent->publish = false;
    book->acts = {
        story_act("Paratext", {written_chapter("Front Matter", {written_scene("Dedication", {"For M."})}),
                               written_chapter("Back Matter", {written_scene("Afterword", {"Thanks for reading."})})}),
        story_act("Act One",
                  {written_chapter("Arrival", {written_scene("Boat", {"\tThe boat came in at dusk.", "&nbsp;"},
                                                             {{"int. boat - dusk", 0}, {"Waves slap the hull.", 0}}),
                                               written_scene("Quay", {"She stepped onto the quay."},
                                                             {{"ext. quay - night", 0}, {"MARA", 211}})}),
                   written_chapter("Storm", {written_scene("Rocks", {"The storm broke over the rocks."},
                                                           {{"ext. rocks - night", 0}, {"Lightning.", 0}})}),
                   written_chapter("Unsent Letters", {unsent})}),
        story_act("Act Two", {written_chapter("Calm", {written_scene("Morning", {"The sea lay still."})})}),
    };
    project.books = {book};
    return project;
}

// A request for the project's first book with the given settings record.
inline PublishRequest request_for(const Project& project, const ordered_json& settings = ordered_json::object())
{
    PublishRequest request;
    request.project = &project;
    // With no books in the project, value(0) gives a null book instead of reading out of range.
    request.book = project.books.value(0);
    request.publisher_settings = settings;
    return request;
}

// Each of `parts` appears in `text`, after the one before it.
inline void verify_in_order(const QString& text, const QStringList& parts)
{
    qsizetype at = 0;
    for (const QString& part : parts) {
        const qsizetype found = text.indexOf(part, at);
        // A failure here returns from this helper only: the test is recorded as failed, but its
        // caller runs on.
        QVERIFY2(found >= 0, qPrintable(QStringLiteral("%1 not after offset %2 in:\n%3").arg(part).arg(at).arg(text)));
        // The next search starts past the whole match, so parts cannot overlap and a part listed
        // twice must occur twice: "ab", "ab" in "abab" match at 0 and 2.
        at = found + part.size();
    }
}
