// The mind map sidebar's view of a book, act, chapter or scene: its summary and a scene's notes
// to edit, the tags of every card below it, and the Sources items linked to it as tiles that open
// the item in the Sources tab.
#pragma once

#include "model/story_object.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class AutoGrowSummaryEdit;
class PendingEdit;
class PlannerWindow;
class QVBoxLayout;
class StudioContext;

class StructuralInspectorPanel : public QWidget {
    Q_OBJECT
public:
    StructuralInspectorPanel(StudioContext& context, PlannerWindow& window, QWidget* parent = nullptr);

    // Shows the object's sections; no object hides the panel.
    void set_object(const StoryObject& object);
    const StoryObject& object() const { return object_; }
    // The section headers shown, top to bottom.
    QStringList headers() const;
    AutoGrowSummaryEdit* summary_edit() const { return summary_; }
    AutoGrowSummaryEdit* notes_edit() const { return notes_; }

signals:
    // The object's summary was stored: its bubble shows it.
    void edited(const QString& model_id);

private:
    // Stores what waits in the boxes, then takes every section away.
    void _clear();
    void _add_header(const QString& text);
    // A box showing `text`; `store` keeps what is typed in it, when the writer leaves it or the
    // project is saved or closed with the words still in it.
    AutoGrowSummaryEdit* _add_text_box(const QString& text, const QString& background, const QString& border,
                                       int padding, int min_lines, std::function<void(const QString&)> store);
    void _add_tags();
    void _add_sources();
    void _store_summary(const StoryObject& object, const QString& text);

    StudioContext& context_;
    PlannerWindow& window_;
    QVBoxLayout* sections_;
    StoryObject object_;
    AutoGrowSummaryEdit* summary_ = nullptr;
    AutoGrowSummaryEdit* notes_ = nullptr;
    QList<QPointer<PendingEdit>> box_edits_;  // the shown boxes' words not yet stored
};
