/*
 * Connects the toolbar's tools with one editor at a time. The constructor wires the tools once,
 * while set_target() replaces the connections from the editor whenever the target changes. Control
 * runs both ways: lighting an element tool sets the caret's element, and a caret move or an
 * element change lights the matching tool. _syncing_element_toolbar keeps the second path from
 * setting off the first.
 */
#include "writer/screenplay_tool_binding.h"

#include "model/app_settings.h"
#include "writer/screenplay_edit.h"

#include <QAction>
#include <QComboBox>
#include <QSignalBlocker>

namespace {

constexpr char SCENE_AUTOFILL_KEY[] = "scene_autofill_enabled";
constexpr char CHARACTER_AUTOFILL_KEY[] = "character_autofill_enabled";

}  // namespace

ScreenplayToolBinding::ScreenplayToolBinding(QList<QAction*> element_actions, QAction* scene_autofill,
                                             QAction* character_autofill, QComboBox* font_combo, AppSettings& settings,
                                             QObject* parent)
    : QObject(parent), element_actions_(std::move(element_actions)), scene_autofill_(scene_autofill),
      character_autofill_(character_autofill), font_combo_(font_combo), settings_(settings)
{
    // Walks the member, because the parameter has been moved from. The lambda carries the action
    // along, as toggled() reports only the new state.
    for (QAction* action : element_actions_)
        connect(action, &QAction::toggled, this, [this, action](bool checked) { _on_element_tool(action, checked); });
    connect(scene_autofill_, &QAction::toggled, this,
            [this](bool enabled) { _on_autofill(ElementType::SCENE, enabled); });
    connect(character_autofill_, &QAction::toggled, this,
            [this](bool enabled) { _on_autofill(ElementType::CHARACTER, enabled); });
    connect(font_combo_, &QComboBox::textActivated, this, &ScreenplayToolBinding::font_chosen);
}

void ScreenplayToolBinding::set_target(ScreenplayEdit* editor)
{
    // Without this the former editor would go on lighting tools from its own caret moves.
    for (const QMetaObject::Connection& connection : std::as_const(target_connections_))
        disconnect(connection);
    target_connections_.clear();
    target_ = editor;
    if (!editor)
        return;
    editor->scene_autofill_enabled = scene_autofill_->isChecked();
    editor->character_autofill_enabled = character_autofill_->isChecked();
    {
        // Refilling shifts the current entry several times; nobody listening to the box should
        // take that for a choice.
        const QSignalBlocker block(font_combo_);
        font_combo_->clear();
        font_combo_->addItems(editor->font_families);
        font_combo_->setCurrentText(editor->current_font_family);
    }
    const auto follow = [this, editor] { update_element_combo(editor); };
    target_connections_ = {connect(editor, &QTextEdit::cursorPositionChanged, this, follow),
                           connect(editor, &ScreenplayEdit::element_changed, this, follow)};
    update_element_combo(editor);
}

void ScreenplayToolBinding::update_element_combo(const ScreenplayEdit* editor)
{
    if (!editor)
        return;
    const QString wanted = element_name(editor->getCurrentElement().value_or(ElementType::ACTION));
    for (QAction* action : std::as_const(element_actions_)) {
        if (action->data().toString() != wanted || action->isChecked())
            continue;
        // Signals stay on: a blocked group would leave the previous tool lit.
        _syncing_element_toolbar = true;
        action->setChecked(true);
        _syncing_element_toolbar = false;
    }
}

void ScreenplayToolBinding::_on_element_tool(QAction* action, bool checked)
{
    // The tool that goes dark reports a toggle too, with checked false; only the one that was lit
    // may set an element.
    if (!checked || _syncing_element_toolbar || !target_)
        return;
    const std::optional<ElementType> element = element_from_name(action->data().toString());
    if (!element)
        return;
    // The snapshot comes before the change, since undo returns to recorded states and a later one
    // would already hold the new element.
    target_->_snapshot();
    target_->setElementType(*element);
    target_->setFocus();
}

void ScreenplayToolBinding::_on_autofill(ElementType element, bool enabled)
{
    const bool scene = element == ElementType::SCENE;
    // With no editor the switch is still saved, and the next set_target() reads its state from the
    // action.
    if (target_) {
        (scene ? target_->scene_autofill_enabled : target_->character_autofill_enabled) = enabled;
        // A popup may be open at this moment, and clearing the flag alone does not close it.
        if (!enabled)
            target_->hide_completers(element);
    }
    _persist_autofill_pref(scene ? SCENE_AUTOFILL_KEY : CHARACTER_AUTOFILL_KEY, enabled);
}

void ScreenplayToolBinding::_persist_autofill_pref(const char* key, bool enabled)
{
    settings_.values[key] = enabled;
    settings_.save();
}

#include "moc_screenplay_tool_binding.cpp"
