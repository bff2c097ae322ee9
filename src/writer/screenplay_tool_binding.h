// The screenplay toolbar's hold on the editor it acts on: the six element tools follow the caret's
// element and set it, the autofill switches turn the completion popups on and off and are saved
// at once, and the font chooser lists the editor's families and names the one chosen, which is
// the whole script's. The continuous view points it at the focused block's editor.
#pragma once

#include "model/screenplay_elements.h"

#include <QList>
#include <QObject>
#include <QPointer>

class AppSettings;
class QAction;
class QComboBox;
class ScreenplayEdit;

class ScreenplayToolBinding : public QObject {
    Q_OBJECT
public:
    // Each element action holds its element's name as its data.
    ScreenplayToolBinding(QList<QAction*> element_actions, QAction* scene_autofill, QAction* character_autofill,
                          QComboBox* font_combo, AppSettings& settings, QObject* parent = nullptr);

    // The editor the tools act on; it takes the autofill switches as they stand, and the font
    // chooser lists its families.
    void set_target(ScreenplayEdit* editor);

    // Lights the tool of `editor`'s caret element (Action when it has none).
    void update_element_combo(const ScreenplayEdit* editor);
    // Writes an autofill switch into the settings and saves them; a failed save is logged by the
    // settings and the switch keeps its new state.
    void _persist_autofill_pref(const char* key, bool enabled);

    // True while the tools follow the editor, so that lighting a tool does not set an element.
    bool _syncing_element_toolbar = false;

signals:
    // The writer chose a family in the font chooser.
    void font_chosen(const QString& family);

private:
    void _on_element_tool(QAction* action, bool checked);
    // The switch of the popup that completes in paragraphs of `element`.
    void _on_autofill(ElementType element, bool enabled);

    QList<QAction*> element_actions_;
    QAction* scene_autofill_;
    QAction* character_autofill_;
    QComboBox* font_combo_;
    AppSettings& settings_;
    QPointer<ScreenplayEdit> target_;
    QList<QMetaObject::Connection> target_connections_;
};
