/*
 * Turns menu choices and typed names into commands on the context's undo stack. A push runs the
 * command's redo at once, so the lines after it can already expand the parent of the new row. The
 * selection-based edits read the selection model while the expansion snapshot reads the view's
 * current index, so menu entries make the clicked row current before calling them. Names are asked
 * for before the push, and a cancelled or blank answer leaves the stack untouched. Type keys such
 * as Scene or Book steer the logic; dialogs and menus show the configured labels instead.
 */
#include "outline/outline_editor.h"

#include "model/app_settings.h"
#include "outline/jotter_dialog.h"
#include "outline/outline_commands.h"
#include "outline/outliner_model.h"
#include "platform/guarded.h"
#include "session/studio_context.h"

#include <QItemSelectionModel>
#include <QLoggingCategory>
#include <QMenu>
#include <QScrollBar>
#include <QTimer>
#include <QTreeView>
#include <QUndoStack>

#include <algorithm>

Q_LOGGING_CATEGORY(lcOutlineEditing, "outline.editing")

namespace {

// Example lines for Add Items under a parent of each kind.
QStringList example_child_names(const QString& child_type, const QString& label)
{
    // The type key picks the pattern and the label fills it: for Scene labelled "Scene" the first
    // line is "Opening scene", for Chapter labelled "Part" the lines are "Part 1" to "Part 3".
    if (child_type == QLatin1String("Scene"))
        return {QStringLiteral("Opening %1").arg(label.toLower()), QStringLiteral("Midpoint confrontation"),
                QStringLiteral("Closing beat")};
    if (child_type == QLatin1String("Chapter"))
        return {label + " 1", label + " 2", label + " 3"};
    // Every other type gets Roman numerals, such as "Act I", "Act II", "Act III".
    return {label + " I", label + " II", label + " III"};
}

}  // namespace

OutlineEditor::OutlineEditor(StudioContext& context, QTreeView& view, JotterHost& jotter_host, QObject* parent)
    : QObject(parent), context_(context), view_(view), jotter_host_(jotter_host)
{
}

// For display only. Commands and comparisons need the type key itself, since a label comes from
// the settings and may differ from it.
QString OutlineEditor::_label(const QString& type) const { return context_.settings().get_structure_label(type); }

QWidget* OutlineEditor::_dialog_parent() const { return view_.window(); }

QModelIndex OutlineEditor::selected_index() const
{
    // Reads the selection, not the view's current index; the two can differ, so a caller that
    // wants a certain row must select it first.
    const QModelIndexList selected = context_.outliner_selection().selectedIndexes();
    return selected.isEmpty() ? QModelIndex() : selected.first();
}

std::optional<QString> OutlineEditor::_ask_for_name(const QString& type)
{
    const QString label = _label(type);
    const std::optional<QString> name =
        context_.prompts().text_input(_dialog_parent(), tr("Add %1").arg(label), tr("Name:"), tr("New %1").arg(label));
    // Cancelling and a name of blanks both give nullopt, so callers have a single case to skip.
    // The trim serves the test alone; the name goes back as typed.
    if (!name || name->trimmed().isEmpty())
        return std::nullopt;
    return name;
}

void OutlineEditor::_expand_after_add(const QModelIndex& parent)
{
    // A top-level add has no parent row to open, so the whole tree is expanded instead.
    if (parent.isValid())
        view_.expand(parent);
    else
        view_.expandAll();
}

void OutlineEditor::_insert_named(const QModelIndex& parent, int row, const QString& type)
{
    if (const std::optional<QString> name = _ask_for_name(type)) {
        // The stack takes ownership of the command and runs it within push, so the row is in the
        // tree before its parent is expanded.
        context_.undo_stack().push(
            new InsertItemCommand(context_.outliner_model(), parent, row, type, *name, OutlineSync::PerRow));
        _expand_after_add(parent);
    }
}

void OutlineEditor::add_selected_child()
{
    const QModelIndex selected = selected_index();
    if (!selected.isValid()) {
        // The invalid parent stands for the top level, and its row count as the insert row puts
        // the book after the last one.
        _insert_named({}, context_.outliner_model().rowCount(), QStringLiteral("Book"));
        return;
    }
    const OutlineObject object = OutlinerModel::object_at(selected);
    const QString type = outline_type_name(object);
    if (type.isEmpty()) {
        context_.prompts().warning(_dialog_parent(), tr("Error"),
                                   tr("Cannot add child to unexpected type: %1").arg(type));
        return;
    }
    // The new row is a sibling of the same type, directly below: with row 2 selected it goes in at
    // row 3, and the old row 3 becomes row 4.
    _insert_named(selected.parent(), selected.row() + 1, type);
}

void OutlineEditor::add_book_at_root() { _insert_named({}, context_.outliner_model().rowCount(), QStringLiteral("Book")); }

void OutlineEditor::add_child(const QModelIndex& parent_index)
{
    const QString type = outline_child_type(OutlinerModel::object_at(parent_index));
    if (type.isEmpty()) {
        qCWarning(lcOutlineEditing) << "No valid child type for parent: Scene";
        return;
    }
    guarded(lcOutlineEditing(), "Error adding child:", [&] {
        if (const std::optional<QString> name = _ask_for_name(type)) {
            context_.undo_stack().push(
                new AddItemCommand(context_.outliner_model(), parent_index, type, *name, OutlineSync::PerRow));
            _expand_after_add(parent_index);
        }
    });
}

void OutlineEditor::delete_item(const QModelIndex& index)
{
    if (!index.isValid()) {
        qCWarning(lcOutlineEditing) << "Attempted to delete invalid index";
        return;
    }
    if (!context_.outliner_model().itemFromIndex(index)) {
        qCWarning(lcOutlineEditing) << "No item found for index";
        return;
    }
    guarded(lcOutlineEditing(), "Error deleting item:", [&] {
        // No confirmation is asked, because undo puts the same row back.
        context_.undo_stack().push(new DeleteItemCommand(context_.outliner_model(), index, OutlineSync::PerRow));
    });
}

void OutlineEditor::delete_selected()
{
    if (const QModelIndex selected = selected_index(); selected.isValid())
        delete_item(selected);
}

// Moves within the same parent only. A step past either end does nothing and leaves no empty undo
// step: among 4 rows, row 3 moved by +1 gives 4, which is not below the count.
void OutlineEditor::_move_selected_by(int step)
{
    const QModelIndex selected = selected_index();
    if (!selected.isValid())
        return;
    const int row = selected.row() + step;
    if (row < 0 || row >= context_.outliner_model().rowCount(selected.parent()))
        return;
    // The command counts the new row after the old one's removal, so row 1 of A, B, C, D moved
    // down is passed as 2: taking out B leaves A, C, D, and row 2 there gives A, C, B, D. No extra
    // +1 is needed for downward moves.
    context_.undo_stack().push(new MoveItemCommand(context_.outliner_model(), selected.parent(), selected.row(),
                                                   selected.parent(), row, OutlineSync::PerRow));
}

void OutlineEditor::move_selected_up() { _move_selected_by(-1); }
void OutlineEditor::move_selected_down() { _move_selected_by(1); }

void OutlineEditor::add_items()
{
    const QModelIndex selected = selected_index();
    if (!selected.isValid()) {
        context_.prompts().information(_dialog_parent(), tr("Add Items"),
                                       tr("Please select an item in the outliner first."));
        return;
    }
    const OutlineObject object = OutlinerModel::object_at(selected);
    const QString type = outline_type_name(object);
    // A scene has no child level to fill, so it takes one sibling below itself and returns before
    // the several-line prompt.
    if (type == QLatin1String("Scene")) {
        const QString label = _label(type);
        const std::optional<QString> name = context_.prompts().text_input(
            _dialog_parent(), tr("Add %1").arg(label), tr("%1 name:").arg(label), tr("New %1").arg(label));
        if (name && !name->trimmed().isEmpty()) {
            context_.undo_stack().push(new InsertItemCommand(context_.outliner_model(), selected.parent(), selected.row() + 1,
                                                             type, name->trimmed(), OutlineSync::PerRow));
            view_.expand(selected.parent());
        }
        return;
    }
    const QString child_type = outline_child_type(object);
    if (child_type.isEmpty()) {
        context_.prompts().warning(_dialog_parent(), tr("Add Items"),
                                   tr("Cannot add items under a '%1'.").arg(_label(type)));
        return;
    }
    const QString child_label = _label(child_type);
    const std::optional<QString> text =
        context_.prompts().lines_input(_dialog_parent(), tr("Add %1s to %2").arg(child_label, _label(type)),
                                       tr("Enter one %1 name per line:").arg(child_label.toLower()),
                                       example_child_names(child_type, child_label).join('\n'), QSize(420, 340));
    if (!text)
        return;
    // Blank lines are dropped and the rest trimmed, so "One", an empty line and " Two " give two
    // names. If none remain, nothing is pushed, which avoids an undo step without rows.
    QStringList names;
    for (const QString& line : text->split('\n'))
        if (!line.trimmed().isEmpty())
            names.append(line.trimmed());
    if (names.isEmpty())
        return;
    // The child count as start row appends the whole batch, so existing children keep their rows.
    // One command for all names lets a single undo remove them together.
    context_.undo_stack().push(new BatchInsertItemsCommand(
        context_.outliner_model(), selected, context_.outliner_model().rowCount(selected), child_type, names, OutlineSync::Once));
    view_.expand(selected);
    // Queued behind the outliner's deferred sync, which brings the new rows into the project.
    QTimer::singleShot(0, this, &OutlineEditor::items_added);
}

void OutlineEditor::open_jotter()
{
    guarded(lcOutlineEditing(), "Failed to open Jotter", [this] {
        JotterDialog dialog(context_, jotter_host_, _dialog_parent());
        context_.prompts().exec_dialog(dialog);
    });
}

void OutlineEditor::set_stats_mode(bool on)
{
    // The model switches before the repaint and the signal, so both the painting and the listeners
    // find the new mode in place.
    context_.outliner_model().set_stats_mode(on);
    view_.viewport()->update();
    emit stats_mode_changed(on);
}

void OutlineEditor::set_numbers_mode(bool on)
{
    context_.outliner_model().set_numbers_mode(on);
    view_.viewport()->update();
}

bool OutlineEditor::book_has_paratext(const std::shared_ptr<Book>& book)
{
    // A null book counts as having none. One matching act is enough, and the search stops there.
    return book && std::any_of(book->acts.begin(), book->acts.end(), [](const auto& act) {
               return _is_paratext_act(OutlineObject(act));
           });
}

void OutlineEditor::add_paratext_to_book(const QModelIndex& book_index)
{
    if (!book_index.isValid())
        return;
    // Pushes one add and finds its row again through the command's object, since the next level
    // needs an index as its parent. The command belongs to the stack after the push but still
    // exists there, so its object can be read.
    const auto add = [this](const QModelIndex& parent, const QString& type, const QString& name) {
        auto* command = new AddItemCommand(context_.outliner_model(), parent, type, name, OutlineSync::PerRow);
        context_.undo_stack().push(command);
        return context_.outliner_model()._find_index(command->obj);
    };
    // The macro joins the seven adds (one act, two chapters, two scenes under them) into one undo
    // step, so it has to open before the first push.
    context_.undo_stack().beginMacro(tr("Add Paratext"));
    QModelIndex act;
    QList<QModelIndex> chapters;
    guarded(lcOutlineEditing(), "add_paratext_to_book failed", [&] {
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
    // Must run however the body above ends, or later pushes would land inside this macro. The
    // early return leaves only the lambda, so it still gets here.
    context_.undo_stack().endMacro();
    view_.expand(book_index);
    // Opens from the outside in, book, act, then chapters, and last makes the new act current.
    // Without an act row there is nothing further to show.
    if (act.isValid()) {
        view_.expand(act);
        for (const QModelIndex& chapter : chapters)
            view_.expand(chapter);
        view_.setCurrentIndex(act);
    }
}

void OutlineEditor::show_context_menu(const QPoint& position)
{
    // The position is in viewport coordinates, as both indexAt and the mapping at the end expect.
    // A click on empty space gives an invalid index, which turns the menu into its top-level form.
    const QModelIndex index = view_.indexAt(position);
    const OutlineObject object = OutlinerModel::object_at(index);
    QMenu menu(_dialog_parent());
    if (index.isValid())
        connect(menu.addAction(tr("Edit Name")), &QAction::triggered, this, [this, index] { view_.edit(index); });
    const QString own_type = index.isValid() ? outline_type_name(object) : QStringLiteral("Book");
    connect(menu.addAction(tr("Add %1").arg(_label(own_type))), &QAction::triggered, this, [this, index] {
        if (!index.isValid())
            return add_book_at_root();
        view_.setCurrentIndex(index);
        add_selected_child();
    });
    if (!index.isValid())
        connect(menu.addAction(tr("Jot Outline")), &QAction::triggered, this, &OutlineEditor::open_jotter);
    // Stays empty for empty space and for a row without a child level, such as a scene, which
    // leaves out both child entries below.
    const QString child_type = index.isValid() ? outline_child_type(object) : QString();
    if (!child_type.isEmpty()) {
        const auto* book = std::get_if<std::shared_ptr<Book>>(&object);
        if (book && !book_has_paratext(*book))
            connect(menu.addAction(tr("Add Paratext")), &QAction::triggered, this,
                    [this, index] { add_paratext_to_book(index); });
        connect(menu.addAction(tr("Add %1").arg(_label(child_type))), &QAction::triggered, this,
                [this, index] { add_child(index); });
    }
    if (index.isValid()) {
        // Builds a handler for operations that take no index and act on the selection. The inner
        // lambda copies the index and the member pointer because it runs after this function's
        // parameters are gone.
        const auto select_then = [this, index](void (OutlineEditor::*operation)()) {
            return [this, index, operation] {
                view_.setCurrentIndex(index);
                (this->*operation)();
            };
        };
        connect(menu.addAction(tr("Move Up")), &QAction::triggered, this,
                select_then(&OutlineEditor::move_selected_up));
        connect(menu.addAction(tr("Move Down")), &QAction::triggered, this,
                select_then(&OutlineEditor::move_selected_down));
        connect(menu.addAction(tr("Delete")), &QAction::triggered, this, [this, index] { delete_item(index); });
    }
    // Blocks until the menu closes, which keeps the menu on the stack alive while it is in use.
    menu.exec(view_.viewport()->mapToGlobal(position));
}

OutlinerExpansion OutlineEditor::snapshot_expansion() const
{
    OutlinerExpansion snapshot;
    // A std::function because the lambda calls itself. It also goes down into collapsed rows, so a
    // branch left open inside a closed one is remembered.
    const std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
        for (int row = 0; row < context_.outliner_model().rowCount(parent); ++row) {
            const QModelIndex index = context_.outliner_model().index(row, 0, parent);
            if (view_.isExpanded(index))
                snapshot.expanded_ids.insert(identity(OutlinerModel::object_at(index)));
            walk(index);
        }
    };
    walk({});
    snapshot.selected_id = identity(OutlinerModel::object_at(view_.currentIndex()));
    snapshot.scroll_pos = view_.verticalScrollBar() ? view_.verticalScrollBar()->value() : 0;
    return snapshot;
}

void OutlineEditor::restore_expansion(const OutlinerExpansion& snapshot)
{
    QModelIndex selected;
    const std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
        for (int row = 0; row < context_.outliner_model().rowCount(parent); ++row) {
            const QModelIndex index = context_.outliner_model().index(row, 0, parent);
            const void* id = identity(OutlinerModel::object_at(index));
            if (snapshot.expanded_ids.contains(id))
                view_.expand(index);
            // The null check matters when nothing was current at the snapshot: selected_id is then
            // null, and a row without an identity must not match it.
            if (id && id == snapshot.selected_id)
                selected = index;
            walk(index);
        }
    };
    walk({});
    // Done after the walk, once the branches are open. Both the selection and the current index
    // are set, as the editing reads one and the next snapshot the other. If the object is gone,
    // the selection is left alone.
    if (selected.isValid()) {
        context_.outliner_selection().select(selected, QItemSelectionModel::ClearAndSelect);
        view_.setCurrentIndex(selected);
    }
    // Deferred to the event loop because a scroll bar clamps its value to its range, and the range
    // grows only when the view has laid out the expanded rows. Setting the current row can scroll
    // too, so this comes last.
    const int scroll = snapshot.scroll_pos;
    QTimer::singleShot(0, this, [this, scroll] { view_.verticalScrollBar()->setValue(scroll); });
}

#include "moc_outline_editor.cpp"
