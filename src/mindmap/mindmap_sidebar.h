// The panel at the right of the Bubbles tab: a title naming the selection, and below it, in a
// scroll area, the inspector of the selected book, act, chapter or scene, or the selected card's
// editor.
#pragma once

#include <QWidget>

class CardEditorPanel;
class PlannerWindow;
class StudioContext;
class QLabel;
class StoryNode;
class StructuralInspectorPanel;

class MindmapSidebar : public QWidget {
    Q_OBJECT
public:
    static constexpr int MIN_WIDTH = 330;
    static constexpr int MAX_WIDTH = 400;

    MindmapSidebar(StudioContext& context, PlannerWindow& window, QWidget* parent = nullptr);

    // The node's inspector or card editor; none shows "Nothing selected".
    void show_node(const StoryNode* node);
    // Several nodes are selected: the title counts them and the panels stay as they are.
    void show_count(qsizetype count);
    QString title() const;
    StructuralInspectorPanel* inspector() const { return inspector_; }
    CardEditorPanel* card_editor() const { return card_editor_; }

private:
    QLabel* title_;
    StructuralInspectorPanel* inspector_;
    CardEditorPanel* card_editor_;
};
