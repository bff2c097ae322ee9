// An imported structure as a new book of the project: every scene's text as its first book
// version, credited as imported and pasted words rather than typed ones, and the acts' summaries.
#pragma once

#include "interchange/word_structure.h"
#include "model/story_tree.h"

std::shared_ptr<Book> book_from_structure(const QString& title, const QList<StructureAct>& acts);
