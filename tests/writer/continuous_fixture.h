// The Writer's fixture on a story of two acts: Act 1 holds "Ch 1" (A, B) and "Ch 2" (C), Act 2
// holds "Ch 3" (D, E). Every scene's version 1 holds "Text of <name>." in both modes, and the
// outliner shows the story with scene A chosen.
#pragma once

#include "plain_text.h"
#include "support/story_builders.h"
#include "writer_fixture.h"

inline QString paragraph_html(const QString& text) { return QStringLiteral("<p>%1</p>").arg(text.toHtmlEscaped()); }

class ContinuousFixture : public WriterFixture {
public:
    ContinuousFixture()
    {
        auto book = std::make_shared<Book>(QStringLiteral("Book"));
        book->acts = {story_act("Act 1", {story_chapter("Ch 1", {"A", "B"}), story_chapter("Ch 2", {"C"})}),
                      story_act("Act 2", {story_chapter("Ch 3", {"D", "E"})})};
        project().books = {book};
        for (const std::shared_ptr<Scene>& scene : project().get_flat_scenes()) {
            scene->book_versions[1] = paragraph_html(QStringLiteral("Text of %1.").arg(scene->name));
            scene->screenplay_versions[1] = paragraph_html(QStringLiteral("TEXT OF %1.").arg(scene->name));
        }
        window.model.build_tree();
        window.outliner_host.view.expandAll();
        select(named("A"));
        session._mark_project_clean();
    }

    std::shared_ptr<Scene> named(const QString& name) const
    {
        for (const std::shared_ptr<Scene>& scene : project().get_flat_scenes())
            if (scene->name == name)
                return scene;
        return nullptr;
    }
    QStringList scene_names() const
    {
        QStringList names;
        for (const std::shared_ptr<Scene>& scene : project().get_flat_scenes())
            names.append(scene->name);
        return names;
    }
};
