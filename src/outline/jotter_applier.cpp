/*
 * Turns parsed Jotter lines into undoable additions to the outline. find_anchors settles where
 * each root goes without changing the story, and _apply_forest then takes those anchors with the
 * same roots and pushes the commands inside one macro. Each added row becomes the anchor of its
 * node's children, so the recursion follows the outline from parent to child. Cards end the
 * recursion, as they go onto a scene and not under a row.
 */
#include "outline/jotter_applier.h"

#include "model/card_commands.h"
#include "model/color_tables.h"
#include "outline/jotter_host.h"
#include "outline/outline_commands.h"
#include "outline/outliner_model.h"
#include "platform/html_escape.h"
#include "session/studio_context.h"

#include <QItemSelectionModel>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QUndoStack>

Q_LOGGING_CATEGORY(lcJotter, "outline.jotter")

JotterApplier::JotterApplier(StudioContext& context, JotterHost& host, QStringList labels)
    : context_(context), host_(host), labels_(std::move(labels))
{
}

// An unknown type has index -1, and value() then falls back to the type name itself, as it does
// when the label list is too short.
QString JotterApplier::_label(const QString& type) const { return labels_.value(JOTTER_LEVELS.indexOf(type), type); }

// The first root without a place ends the search with its message, and no anchors are returned. On
// success anchors[i] belongs to roots[i], which _apply_forest relies on.
std::variant<QList<JotterAnchor>, QString> JotterApplier::find_anchors(const QList<JotterNode>& roots) const
{
    QList<JotterAnchor> anchors;
    for (const JotterNode& root : roots) {
        std::variant<JotterAnchor, QString> anchor = _find_anchor_index(root.type);
        if (const auto* error = std::get_if<QString>(&anchor))
            return *error;
        anchors.append(std::get<JotterAnchor>(std::move(anchor)));
    }
    return anchors;
}

QModelIndex JotterApplier::_start_row() const
{
    const QItemSelectionModel& selection = context_.outliner_selection();
    if (selection.currentIndex().isValid())
        return selection.currentIndex();
    const QModelIndexList selected = selection.selectedIndexes();
    return selected.isEmpty() ? QModelIndex() : selected.first();
}

std::variant<JotterAnchor, QString> JotterApplier::_find_anchor_index(const QString& type) const
{
    // A default anchor has an invalid row, which stands for the top level, so a book needs no
    // selection.
    if (type == QLatin1String("Book"))
        return JotterAnchor{};
    const QString parent_type = JOTTER_PARENT_TYPE.value(type);
    if (parent_type.isEmpty())
        return QStringLiteral("Internal error: unknown type %1").arg(type);
    const QString parent_label = _label(parent_type);
    const QString needs_parent =
        QStringLiteral("You wrote a %1 at the top level of the Jotter, so it needs to be added to a %2.\n\n")
            .arg(_label(type), parent_label);
    QModelIndex row = _start_row();
    if (!row.isValid())
        return needs_parent
               + QStringLiteral("Nothing is currently selected in the outliner.\n\n"
                                "Select a %1 (or something inside one) and try again.")
                     .arg(parent_label);
    // The walk begins at the row itself, not its parent. A jotted chapter goes into the current
    // act when an act is selected, and with a scene selected it climbs through the chapter to the
    // act.
    for (; row.isValid(); row = row.parent()) {
        const OutlineObject object = OutlinerModel::object_at(row);
        if (outline_type_name(object) != parent_type)
            continue;
        // The scene is filled in only when the matching row is one, which is what a card at the
        // top level needs.
        const auto* scene = std::get_if<std::shared_ptr<Scene>>(&object);
        return JotterAnchor{QPersistentModelIndex(row), scene ? *scene : nullptr};
    }
    return needs_parent
           + QStringLiteral("The current outliner selection isn't inside a %1.\n\n"
                            "Select a %1 (or an item within one) and try again.")
                 .arg(parent_label);
}

bool JotterApplier::_apply_forest(const QList<JotterNode>& roots, const QList<JotterAnchor>& anchors)
{
    QUndoStack& undo_stack = context_.undo_stack();
    // The catch below lets endMacro run after a std::exception too; a macro left open would
    // swallow later commands.
    undo_stack.beginMacro(QStringLiteral("Jot Outline"));
    bool added = true;
    try {
        // The cards' planner refreshes run once, when the whole outline is in.
        const auto scope = host_.command_host().planner_refresh().suspend_planner_refresh();
        // Anchors were found before any insertion. Their persistent indexes follow the rows as
        // earlier roots are added.
        for (qsizetype index = 0; index < roots.size(); ++index)
            _apply_node(anchors[index], roots[index]);
    } catch (const std::exception& e) {
        qCWarning(lcJotter).noquote() << "Adding the jotted outline failed:" << e.what();
        added = false;
    }
    undo_stack.endMacro();
    return added;
}

void JotterApplier::_apply_node(const JotterAnchor& anchor, const JotterNode& node)
{
    if (node.type == QLatin1String("Card")) {
        _add_card(anchor.scene, node.name);
        return;
    }
    OutlinerModel& model = context_.outliner_model();
    auto* command = new AddItemCommand(model, anchor.row, node.type, node.name, OutlineSync::PerRow);
    // The push hands the command to the stack and runs its redo at once, so the new row can be
    // looked up straight after.
    context_.undo_stack().push(command);
    // The new row is the anchor's last; looking there spares a search of the whole tree per line.
    const QModelIndex added = model.index(model.rowCount(anchor.row) - 1, 0, anchor.row);
    // Children must not go under a wrong row, so the last row is checked against the command's
    // object. On a mismatch this branch ends, while its siblings still go in.
    if (!same_object(OutlinerModel::object_at(added), command->obj)) {
        qCWarning(lcJotter).noquote() << "No outliner row for the" << node.type << node.name << "of line"
                                      << node.line_no << "; its items are left out";
        return;
    }
    const auto* scene = std::get_if<std::shared_ptr<Scene>>(&command->obj);
    const JotterAnchor child_anchor{QPersistentModelIndex(added), scene ? *scene : nullptr};
    for (const JotterNode& child : node.children)
        _apply_node(child_anchor, child);
}

// Needs a scene, which comes from the anchor. The colour index is drawn from 0 up to, but not
// including, the number of themes, so it stays within the table.
void JotterApplier::_add_card(const std::shared_ptr<Scene>& scene, const QString& name)
{
    // Card text is rich text: the jotted line is shown as typed, markup characters included.
    auto card = std::make_shared<Card>(html_escape(name), QStringList(),
                                       QRandomGenerator::global()->bounded(int(themes.size())));
    context_.undo_stack().push(new AddCardCommand(host_.command_host(), CardContainer(scene), card));
}
