// Editing the story tree from the outliner pane: add, delete and move rows, Add Items, the
// context menu, the Paratext scaffold, the display modes and the expansion snapshot.
#include "app/main_window.h"

#include "outline/jotter_dialog.h"
#include "outline/outline_commands.h"
#include "outline/outliner_model.h"
#include "outline/outliner_tree_view.h"
#include "platform/guarded.h"
#include "platform/prompts.h"
#include "session/project_session.h"
#include "writer/writer_controller.h"

#include <QLoggingCategory>
#include <QMenu>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>
#include <QUndoStack>

// Turns outliner actions into commands on the session's undo stack and keeps the tree view in step
// with the result. The adding paths work out a type and position from the selected or clicked row,
// ask for names, push a command, then expand the parent so the new rows show. Pushing runs the
// command at once, so the expanding has to come after it. The context menu reuses the
// toolbar-style operations by first making the clicked row current, since those read the
// selection. The last two functions save and reapply expansion, selection and scroll position,
// matching rows by object identity instead of by row number.
Q_LOGGING_CATEGORY(lcOutlineEditing, "app.outline_editing")

namespace {

// Example lines for Add Items under a parent of each kind.
QStringList example_child_names(const QString& child_type, const QString& label)
{
    // With the label "Scene" the first line reads "Opening scene"; chapters are numbered "Chapter
    // 1" to "Chapter 3", and the remaining types get Roman numerals, such as "Act I".
    if (child_type == QLatin1String("Scene"))
        return {QStringLiteral("Opening %1").arg(label.toLower()), QStringLiteral("Midpoint confrontation"),
                QStringLiteral("Closing beat")};
    if (child_type == QLatin1String("Chapter"))
        return {label + " 1", label + " 2", label + " 3"};
    return {label + " I", label + " II", label + " III"};
}

}  // namespace

// Returns an invalid index when nothing is selected, so callers must test it. Qt does not sort the
// selected indexes, so with several selected the first is not necessarily the topmost.
QModelIndex MainWindow::_selected_outliner_index() const
{
    const QModelIndexList selected = outliner_->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? QModelIndex() : selected.first();
}

// No answer and a blank answer both come back as nullopt, so callers have one case to test before
// they push anything. An accepted name is returned as typed; the trimming serves only the blank
// test.
std::optional<QString> MainWindow::_ask_for_name(const QString& type)
{
    const QString label = get_structure_label(type);
    const std::optional<QString> name =
        prompts().text_input(this, tr("Add %1").arg(label), tr("Name:"), tr("New %1").arg(label));
    if (!name || name->trimmed().isEmpty())
        return std::nullopt;
    return name;
}

// An invalid parent stands for the root, which has no row of its own to expand; the whole tree is
// opened instead.
void MainWindow::_expand_after_add(const QModelIndex& parent)
{
    if (parent.isValid())
        outliner_->expand(parent);
    else
        outliner_->expandAll();
}

void MainWindow::_insert_named(const QModelIndex& parent, int row, const QString& type)
{
    if (const std::optional<QString> name = _ask_for_name(type)) {
        // The stack takes ownership of the command and runs its redo inside push, so the row is
        // already in the model when the parent is expanded.
        session_->undo_stack().push(new model_commands::InsertItemCommand(*outliner_model_, parent, row, type, *name));
        _expand_after_add(parent);
    }
}

// Inserts a sibling straight after the selected row, of the same type: with a chapter selected at
// row 2, the new chapter goes to row 3 under the same parent. With nothing selected it appends a
// book at the root.
void MainWindow::add_selected_child()
{
    const QModelIndex selected = _selected_outliner_index();
    if (!selected.isValid()) {
        _insert_named({}, outliner_model_->rowCount(), QStringLiteral("Book"));
        return;
    }
    const OutlineObject object = OutlinerModel::object_at(selected);
    const QString type = outline_type_name(object);
    if (type.isEmpty()) {
        prompts().warning(this, tr("Error"), tr("Cannot add child to unexpected type: %1").arg(type));
        return;
    }
    _insert_named(selected.parent(), selected.row() + 1, type);
}

void MainWindow::add_book_at_root() { _insert_named({}, outliner_model_->rowCount(), QStringLiteral("Book")); }

// Adds one level below the given row, unlike add_selected_child, which stays on the same level.
// The type comes from the parent, and an empty one means the parent takes no children.
void MainWindow::add_child(const QModelIndex& parent_index)
{
    const QString type = outline_child_type(OutlinerModel::object_at(parent_index));
    if (type.isEmpty()) {
        qCWarning(lcOutlineEditing) << "No valid child type for parent: Scene";
        return;
    }
    guarded(lcOutlineEditing(), "Error adding child:", [&] {
        if (const std::optional<QString> name = _ask_for_name(type)) {
            session_->undo_stack().push(
                new model_commands::AddItemCommand(*outliner_model_, parent_index, type, *name));
            _expand_after_add(parent_index);
        }
    });
}

// Deletes without asking; the way back is the undo stack. Both delete_selected and the context
// menu come through here, so the index checks cover both.
void MainWindow::delete_item(const QModelIndex& index)
{
    if (!index.isValid()) {
        qCWarning(lcOutlineEditing) << "Attempted to delete invalid index";
        return;
    }
    if (!outliner_model_->itemFromIndex(index)) {
        qCWarning(lcOutlineEditing) << "No item found for index";
        return;
    }
    guarded(lcOutlineEditing(), "Error deleting item:", [&] {
        session_->undo_stack().push(new model_commands::DeleteItemCommand(*outliner_model_, index));
    });
}

void MainWindow::delete_selected()
{
    if (const QModelIndex selected = _selected_outliner_index(); selected.isValid())
        delete_item(selected);
}

// Moves the row among its siblings only, never to another parent. A step past either end does
// nothing and leaves no undo entry: of three siblings, row 2 moved down would be row 3, which
// equals the row count and is refused.
void MainWindow::_move_selected_by(int step)
{
    const QModelIndex selected = _selected_outliner_index();
    if (!selected.isValid())
        return;
    const int row = selected.row() + step;
    if (row < 0 || row >= outliner_model_->rowCount(selected.parent()))
        return;
    session_->undo_stack().push(new model_commands::MoveItemCommand(*outliner_model_, selected.parent(), selected.row(),
                                                                    selected.parent(), row));
}

void MainWindow::move_selected_up() { _move_selected_by(-1); }
void MainWindow::move_selected_down() { _move_selected_by(1); }

void MainWindow::on_add_items_clicked()
{
    const QModelIndex selected = _selected_outliner_index();
    if (!selected.isValid()) {
        prompts().information(this, tr("Add Items"), tr("Please select an item in the outliner first."));
        return;
    }
    const OutlineObject object = OutlinerModel::object_at(selected);
    const QString type = outline_type_name(object);
    // A scene is the lowest level here, so it gets one new scene after it rather than a list of
    // children. This branch must return before the child type is looked up.
    if (type == QLatin1String("Scene")) {
        const QString label = get_structure_label(type);
        const std::optional<QString> name =
            prompts().text_input(this, tr("Add %1").arg(label), tr("%1 name:").arg(label), tr("New %1").arg(label));
        if (name && !name->trimmed().isEmpty()) {
            session_->undo_stack().push(new model_commands::InsertItemCommand(
                *outliner_model_, selected.parent(), selected.row() + 1, type, name->trimmed()));
            outliner_->expand(selected.parent());
        }
        return;
    }
    const QString child_type = outline_child_type(object);
    if (child_type.isEmpty()) {
        prompts().warning(this, tr("Add Items"), tr("Cannot add items under a '%1'.").arg(get_structure_label(type)));
        return;
    }
    const QString child_label = get_structure_label(child_type);
    const std::optional<QString> text =
        prompts().lines_input(this, tr("Add %1s to %2").arg(child_label, get_structure_label(type)),
                              tr("Enter one %1 name per line:").arg(child_label.toLower()),
                              example_child_names(child_type, child_label).join('\n'), QSize(420, 340));
    if (!text)
        return;
    QStringList names;
    // Each line is trimmed and blank ones are dropped, so "One", an empty line and "  Two " give
    // the two names "One" and "Two". If nothing is left, no command is pushed and the undo stack
    // stays as it was.
    for (const QString& line : text->split('\n'))
        if (!line.trimmed().isEmpty())
            names.append(line.trimmed());
    if (names.isEmpty())
        return;
    // One command carries all the names, so a single undo removes the whole batch. The row count
    // as position puts them after the existing children.
    session_->undo_stack().push(new outliner_commands::BatchInsertItemsCommand(
        *outliner_model_, selected, outliner_model_->rowCount(selected), child_type, names));
    outliner_->expand(selected);
    // Queued behind the outliner's deferred sync, which brings the new rows into the project.
    QTimer::singleShot(0, writer_, &WriterController::_refresh_index_cards_if_visible);
}

void MainWindow::open_jotter()
{
    guarded(lcOutlineEditing(), "Failed to open Jotter", [this] {
        JotterDialog dialog(*context_, *this, this);
        prompts().exec_dialog(dialog);
    });
}

void MainWindow::on_stats_mode_toggled(bool checked)
{
    // The flag is set before the repaint is requested and before the writer is told, so both
    // follow the new state.
    stats_mode_enabled_ = checked;
    outliner_->viewport()->update();
    writer_->on_stats_mode_toggled(checked);
}

void MainWindow::on_numbers_mode_toggled(bool checked)
{
    numbers_mode_enabled_ = checked;
    outliner_->viewport()->update();
}

// A null book counts as having no paratext. One matching act is enough, and the context menu uses
// this to offer the scaffold only where there is none.
bool MainWindow::_book_has_paratext(const std::shared_ptr<Book>& book)
{
    return book && std::any_of(book->acts.begin(), book->acts.end(), [](const auto& act) {
               return _is_paratext_act(OutlineObject(act));
           });
}

// Builds one act, "Paratext", with the chapters "Front Matter" and "Back Matter", holding the
// scenes "Introduction" and "Index".
void MainWindow::_add_paratext_to_book(const QModelIndex& book_index)
{
    if (!book_index.isValid())
        return;
    const auto add = [this](const QModelIndex& parent, const QString& type, const QString& name) {
        auto* command = new model_commands::AddItemCommand(*outliner_model_, parent, type, name);
        session_->undo_stack().push(command);
        // The command's object is looked up after push has run it; the index found serves as the
        // parent for the next level down.
        return outliner_model_->_find_index(command->obj);
    };
    // The macro joins the five additions (one act, two chapters, two scenes) into one undo step.
    // It is opened and closed outside the guarded block, so the early return inside still reaches
    // endMacro.
    session_->undo_stack().beginMacro(tr("Add Paratext"));
    QModelIndex act;
    QList<QModelIndex> chapters;
    guarded(lcOutlineEditing(), "_add_paratext_to_book failed", [&] {
        act = add(book_index, QStringLiteral("Act"), QStringLiteral("Paratext"));
        if (!act.isValid()) {
            qCWarning(lcOutlineEditing) << "Add Paratext: the act's row was not created";
            return;
        }
        for (const auto& [chapter, scene] : {std::pair{QStringLiteral("Front Matter"), QStringLiteral("Introduction")},
                                             std::pair{QStringLiteral("Back Matter"), QStringLiteral("Index")}}) {
            const QModelIndex chapter_index = add(act, QStringLiteral("Chapter"), chapter);
            add(chapter_index, QStringLiteral("Scene"), scene);
            chapters.append(chapter_index);
        }
    });
    session_->undo_stack().endMacro();
    outliner_->expand(book_index);
    if (act.isValid()) {
        outliner_->expand(act);
        for (const QModelIndex& chapter : chapters)
            outliner_->expand(chapter);
        outliner_->setCurrentIndex(act);
    }
}

// Builds the menu for the row under the pointer; a click on empty space gives an invalid index and
// leaves only the entries for adding a book and jotting an outline. The position is in viewport
// coordinates.
void MainWindow::show_outliner_context_menu(const QPoint& position)
{
    const QModelIndex index = outliner_->indexAt(position);
    const OutlineObject object = OutlinerModel::object_at(index);
    QMenu menu(this);
    if (index.isValid())
        connect(menu.addAction(tr("Edit Name")), &QAction::triggered, this, [this, index] { outliner_->edit(index); });
    const QString own_type = index.isValid() ? outline_type_name(object) : QStringLiteral("Book");
    connect(menu.addAction(tr("Add %1").arg(get_structure_label(own_type))), &QAction::triggered, this, [this, index] {
        if (!index.isValid())
            return add_book_at_root();
        outliner_->setCurrentIndex(index);
        add_selected_child();
    });
    if (!index.isValid())
        connect(menu.addAction(tr("Jot Outline")), &QAction::triggered, this, &MainWindow::open_jotter);
    const QString child_type = index.isValid() ? outline_child_type(object) : QString();
    // Empty both for a click on empty space and for a row that takes no children, so neither gets
    // the child or paratext entries.
    if (!child_type.isEmpty()) {
        const auto* book = std::get_if<std::shared_ptr<Book>>(&object);
        if (book && !_book_has_paratext(*book))
            connect(menu.addAction(tr("Add Paratext")), &QAction::triggered, this,
                    [this, index] { _add_paratext_to_book(index); });
        connect(menu.addAction(tr("Add %1").arg(get_structure_label(child_type))), &QAction::triggered, this,
                [this, index] { add_child(index); });
    }
    if (index.isValid()) {
        // The move operations act on the selection, so the clicked row is made current first. The
        // returned lambda copies the index and the member pointer, because it runs after this
        // helper has returned.
        const auto select_then = [this, index](void (MainWindow::*operation)()) {
            return [this, index, operation] {
                outliner_->setCurrentIndex(index);
                (this->*operation)();
            };
        };
        connect(menu.addAction(tr("Move Up")), &QAction::triggered, this, select_then(&MainWindow::move_selected_up));
        connect(menu.addAction(tr("Move Down")), &QAction::triggered, this,
                select_then(&MainWindow::move_selected_down));
        connect(menu.addAction(tr("Delete")), &QAction::triggered, this, [this, index] { delete_item(index); });
    }
    menu.exec(outliner_->viewport()->mapToGlobal(position));
}

OutlinerExpansion MainWindow::_snapshot_outliner_expansion() const
{
    OutlinerExpansion snapshot;
    if (!outliner_)
        return snapshot;
    // A std::function lets the lambda call itself by name. It descends into collapsed rows too, so
    // expansion nested under a closed parent is also recorded.
    const std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
        for (int row = 0; row < outliner_model_->rowCount(parent); ++row) {
            const QModelIndex index = outliner_model_->index(row, 0, parent);
            if (outliner_->isExpanded(index))
                snapshot.expanded_ids.insert(identity(OutlinerModel::object_at(index)));
            walk(index);
        }
    };
    walk({});
    snapshot.selected_id = identity(OutlinerModel::object_at(outliner_->currentIndex()));
    snapshot.scroll_pos = outliner_->verticalScrollBar() ? outliner_->verticalScrollBar()->value() : 0;
    return snapshot;
}

// Only expands: rows open now but absent from the snapshot are not collapsed. Ids are addresses,
// so a row is recognised after a rebuild only if it still carries the same object.
void MainWindow::_restore_outliner_expansion(const OutlinerExpansion& snapshot)
{
    QModelIndex selected;
    const std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
        for (int row = 0; row < outliner_model_->rowCount(parent); ++row) {
            const QModelIndex index = outliner_model_->index(row, 0, parent);
            const void* id = identity(OutlinerModel::object_at(index));
            if (snapshot.expanded_ids.contains(id))
                outliner_->expand(index);
            // The null test keeps a row without an id from matching a snapshot that had no
            // selection.
            if (id && id == snapshot.selected_id)
                selected = index;
            walk(index);
        }
    };
    walk({});
    if (selected.isValid()) {
        outliner_->selectionModel()->select(selected, QItemSelectionModel::ClearAndSelect);
        outliner_->setCurrentIndex(selected);
    }
    const int scroll = snapshot.scroll_pos;
    // Deferred to the next pass of the event loop, after the expanding and the change of current
    // row, which can itself scroll the view.
    QTimer::singleShot(0, this, [this, scroll] { outliner_->verticalScrollBar()->setValue(scroll); });
}
