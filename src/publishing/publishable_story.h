// What of a project is published: the active book, its publishable scenes and their text, and
// the Paratext convention, by which a book's act named "Paratext" holds the chapters "Front
// Matter" and "Back Matter", printed one scene a page before and after the body and never in it.
// Reads the project only, so the Designed Book worker may call it from its own thread.
#pragma once

#include "model/project.h"
#include "model/story_object.h"

#include <optional>

enum class ParatextPosition { Front, Back };

// The `publish` flag.
bool _scene_is_publishable(const Scene& scene);
// The current version's text of a publishable scene; empty for any other.
QString _get_publishable_scene_content(const Scene& scene, SceneTextKind kind);
QList<std::shared_ptr<Scene>> _publishable_scenes(const Chapter& chapter);
bool _chapter_has_publishable_content(const Chapter& chapter);

// Trimmed and lower-cased, the form in which the Paratext names are compared.
QString _norm_name(const QString& name);
bool _is_paratext_act(const Act& act);
std::optional<ParatextPosition> _classify_paratext_chapter(const Chapter& chapter);

// The book's first act named "Paratext"; more than one is logged as a warning.
std::shared_ptr<Act> _paratext_act(const Book* book);
// Every act but those named "Paratext", in outline order.
QList<std::shared_ptr<Act>> _iter_body_acts(const Book* book);
std::shared_ptr<Chapter> _paratext_front_chapter(const Book& book);
std::shared_ptr<Chapter> _paratext_back_chapter(const Book& book);
// The publishable scenes of the Front Matter or Back Matter chapter; none without it.
QList<std::shared_ptr<Scene>> _paratext_scenes(const Book& book, ParatextPosition position);

// The chapter a scene, chapter or act of the book stands for: the chapter holding the scene, the
// chapter itself, the act's first chapter; none for anything else.
std::shared_ptr<Chapter> _resolve_to_chapter(const StoryObject& object, const Book& book);
// The first chapter of the first body act, or the Front Matter chapter.
bool _is_first_chapter_of_book(const Chapter& chapter, const Book& book);

// The book that holds the object (itself for a book); none for a card or anything outside.
std::shared_ptr<Book> _owning_book(const Project& project, const StoryObject& object);
// The book to publish: the one holding the outliner's first selected object, else the one
// holding the Writer's current scene, else the first; none when the project has no books.
std::shared_ptr<Book> _active_book(const Project& project, const StoryObject& selection = {},
                                   const std::shared_ptr<Scene>& current_scene = {});
