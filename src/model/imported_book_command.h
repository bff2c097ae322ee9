// Adds a book that an import built (from a Word document, a screenplay, a Scrivener project) to
// the project as one undo step.
#pragma once

#include "model/command_host.h"

#include <QUndoCommand>

class AddImportedBookCommand final : public QUndoCommand {
public:
    // `undo_text` names the kind of import ("Import Fountain Script").
    AddImportedBookCommand(CommandHost& host, std::shared_ptr<Book> book, const QString& undo_text,
                           QUndoCommand* parent = nullptr);

    // Appends the book at the end of the project's books; the outliner and the planner add its
    // rows alone, the rest of their rows stay as they were.
    void redo() override;
    // Takes that same book out again, wherever it now stands, and its rows with it.
    void undo() override;

private:
    CommandHost& host_;
    const std::shared_ptr<Book> book_;  // kept alive while it is out of the project
};
