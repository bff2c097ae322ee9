// A run's copy of what its document is built from, taken from the open project on the GUI thread
// in moments, so that the document is built on a pool thread while the writer goes on writing:
// the book (or the Quick Publish selection) with each scene's name, publish flag and texts, the
// Sources folders that inserts draw from, and the Publisher's settings.
#pragma once

#include "publishing/publish_document.h"
#include "publishing/publish_scope.h"

// The copies are shared only with the run: nothing else reaches them.
struct PublishSnapshot {
    std::shared_ptr<const Project> project;  // holds the copied book as its one book
    PublishRequest request;                  // points into `project`
};

// A book, act or chapter of the same name and id, without its children or summary.
template <typename Level>
std::shared_ptr<Level> named_copy(const Level& level)
{
    auto copy = std::make_shared<Level>(level.name);
    copy->id = level.id;
    return copy;
}

// Every act, chapter and scene of the book, each scene with what publishing reads of it.
std::shared_ptr<Book> publishing_copy(const Book& book);
// The selection as a book of its own, holding exactly the scope's acts, chapters and scenes.
std::shared_ptr<Book> publishing_copy(const PublishScope& scope);

// The copy's act, chapter or scene of the same id as `original`; none when it holds none such (a
// book, a card, an object of another book).
StoryObject counterpart_in_copy(const Book& copy, const StoryObject& original);

// A request for the whole of `book` (a copy made above; none when the project has no book), with
// the project's Sources folders, and what the certificate reads when the chosen mode asks for one.
PublishSnapshot publish_snapshot(const Project& project, std::shared_ptr<Book> book, ordered_json publisher_settings,
                                 QString chapter_label);
