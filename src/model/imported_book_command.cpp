#include "model/imported_book_command.h"

#include "model/model_log.h"
#include "model/outline_tree.h"
#include "model/structure_commands.h"
#include "platform/guarded.h"

#include <QStandardItem>
#include <QStandardItemModel>

namespace {

// Gives the book, now in the project's books, its outliner row at the same place. A tree that
// did not mirror the project without it is built again whole.
void add_book_row(CommandHost& host, const std::shared_ptr<Book>& book)
{
    OutlineTree* tree = host.outline_tree();
    if (!tree)
        return;
    tree->finish_pending_rows();  // an earlier book's rows first, so that the count below holds
    const QList<std::shared_ptr<Book>>& books = host.command_project().books;
    QStandardItem* root = tree->item_model().invisibleRootItem();
    const qsizetype place = books.indexOf(book);
    if (place < 0 || root->rowCount() != books.size() - 1 || outline_child_row(*root, book) >= 0) {
        tree->build_tree();
        return;
    }
    const SuspendOutlineSync hold(*tree);
    tree->insert_item_tree(*root, int(place), book);
}

// Takes the outliner row of the book, now out of the project's books; rows still being made for
// it are dropped rather than finished only to go again. Rebuilds a tree that did not mirror the
// project with it.
void remove_book_row(CommandHost& host, const std::shared_ptr<Book>& book)
{
    OutlineTree* tree = host.outline_tree();
    if (!tree)
        return;
    const bool placed = !tree->drop_pending_rows(book);
    tree->finish_pending_rows();
    QStandardItem* root = tree->item_model().invisibleRootItem();
    const int row = outline_child_row(*root, book);
    if ((row >= 0) != placed || root->rowCount() != host.command_project().books.size() + (placed ? 1 : 0)) {
        tree->build_tree();
        return;
    }
    if (!placed)
        return;
    const SuspendOutlineSync hold(*tree);
    tree->remove_item_tree(*root, row);
}

// The outliner and the planner take in the one book that came or went, each step on its own so
// that a failing one does not keep the other from running.
void follow_book(CommandHost& host, const std::shared_ptr<Book>& book, const QString& command,
                 void (*outliner_step)(CommandHost&, const std::shared_ptr<Book>&))
{
    guarded(lcModel(), qPrintable(command + QLatin1String(": outliner rows failed")),
            [&] { outliner_step(host, book); });
    guarded(lcModel(), qPrintable(command + QLatin1String(": planner refresh failed")),
            [&] { host.planner_refresh().refresh_planner_for_book(book); });
}

}  // namespace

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
    follow_book(host_, book_, text(), add_book_row);
}

void AddImportedBookCommand::undo()
{
    take_by_identity(host_.command_project().books, book_);
    follow_book(host_, book_, text(), remove_book_row);
}
