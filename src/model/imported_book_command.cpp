#include "model/imported_book_command.h"

#include "model/structure_commands.h"

AddImportedBookCommand::AddImportedBookCommand(CommandHost& host, std::shared_ptr<Book> book, const QString& undo_text,
                                               QUndoCommand* parent)
    : QUndoCommand(undo_text, parent), host_(host), book_(std::move(book))
{
}

void AddImportedBookCommand::redo()
{
    QList<std::shared_ptr<Book>>& books = host_.command_project().books;
    if (!books.contains(book_))
        books.append(book_);
    refresh_story_views(host_, text(), true);
}

void AddImportedBookCommand::undo()
{
    take_by_identity(host_.command_project().books, book_);
    refresh_story_views(host_, text(), true);
}
