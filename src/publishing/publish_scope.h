// What a Quick Publish prints: the part of the outline the writer selected, as acts, chapters
// and publishable scenes in outline order, and the file name it offers.
#pragma once

#include "model/project.h"
#include "model/story_object.h"

#include <QList>

struct ScopeChapter {
    std::shared_ptr<Chapter> chapter;
    QList<std::shared_ptr<Scene>> scenes;  // publishable only, never empty
};

struct ScopeAct {
    std::shared_ptr<Act> act;
    QList<ScopeChapter> chapters;  // never empty
};

// Empty when the selection holds no publishable scene.
using PublishScope = QList<ScopeAct>;

// The selected scene, chapter, act or book, with every publishable scene it holds; without a
// selection (or with a card) the active book. A book prints its body acts only; a selection in
// or of the Paratext act, or a chapter named "Front Matter" or "Back Matter", prints what it
// holds there too, although the whole book never prints it in its body.
PublishScope _qp_collect_acts_chapters_scenes(const Project& project, const StoryObject& selection,
                                              const std::shared_ptr<Book>& active_book);

// "<selection's name>.pdf", with every run of \ / : * ? " < > | turned into "-" so that the name
// is a file name everywhere; "Quick Publish.pdf" without a selection or a usable name.
QString quick_publish_file_name(const StoryObject& selection);
