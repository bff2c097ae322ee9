// The window a Scrivener import adds to, for tests: a small project whose books arrive through the
// real undo command on a real undo stack, its Sources folders, and a count of Sources reloads; and
// the paragraphs a writer reads in a text.
#pragma once

#include "interchange/scriv_import.h"
#include "model/html_text.h"
#include "model/imported_book_command.h"
#include "support/command_test_host.h"

#include <QUndoStack>

#include <stdexcept>

class ScrivTestHost : public ScrivImportHost {
public:
    CommandTestHost commands;
    QUndoStack stack;
    int gallery_loads = 0;
    QHash<QString, QString> labels;  // structure labels the user changed
    bool refuse_books = false;       // adding a book fails, as a window that cannot take it

    void add_imported_book(std::shared_ptr<Book> book, const QString& undo_text) override
    {
        if (refuse_books)
            throw std::runtime_error("the project cannot take the book");
        stack.push(new AddImportedBookCommand(commands, std::move(book), undo_text));
    }
    ordered_json& gallery_albums_for_edit() override { return commands.project.gallery_albums.edit(); }
    void load_gallery() override { ++gallery_loads; }
    QString dialog_start_folder() const override { return QStringLiteral("/home/writer/novels"); }
    QString get_structure_label(const QString& internal_name) const override
    {
        return labels.value(internal_name, internal_name);
    }

    const ordered_json& albums() const { return commands.project.gallery_albums.read(); }
};

// Each paragraph's words, blanks collapsed: what a writer reads, whatever markup carries it.
inline QStringList paragraphs_of(const QString& html)
{
    QStringList paragraphs;
    for (const QString& line : plain_form(html).split('\n'))
        if (const QString words = line.simplified(); !words.isEmpty())
            paragraphs.append(words);
    return paragraphs;
}
