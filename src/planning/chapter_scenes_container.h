// A chapter's scenes on the planner board: its scene boxes wrapping left to right, then a button
// that adds a scene. Scenes dragged here land in the gap under the pointer, shown by a bar.
// Never rebuilt in place: the planner replaces the whole container when the chapter changes.
// The boxes are built when the container first comes near the visible part of the flow; until
// then it takes the room its scenes are expected to need, so a large board opens at once.
#pragma once

#include "model/story_object.h"
#include "model/story_tree.h"

#include <QStringList>
#include <QWidget>

class FlowLayout;
class PlannerHost;
class SceneBox;

// The scenes of a chapter that pass the planner filter, each with the number of its cards that do
// and its name at the time.
struct ShownScenes {
    QList<std::shared_ptr<Scene>> scenes;
    QList<int> shown_cards;
    QStringList names;

    bool operator==(const ShownScenes&) const = default;
};

class ChapterScenesContainer : public QWidget {
    Q_OBJECT
public:
    static constexpr int SCENE_LEFT_INDENT = 24;

    // `shown` are the chapter's scenes that pass the filter now (the planner host knows them).
    ChapterScenesContainer(std::shared_ptr<Chapter> chapter, ShownScenes shown, PlannerHost& host,
                           QWidget* parent = nullptr);

    const std::shared_ptr<Chapter> chapter;

    // Builds the scene boxes and the add button, once.
    void ensure_built();
    bool is_built() const { return flow_ != nullptr; }
    // Whether the object is one of the shown scenes or one of their cards.
    bool shows(const StoryObject& object) const;
    // Whether the container shows these scenes, as one built for them now would.
    bool shows_same(const ShownScenes& shown) const { return shown == shown_; }

    // The built scene boxes that are shown; none before the container is built.
    QList<SceneBox*> scene_boxes() const;
    // The slot in the chapter's scene list for a drop at `position`.
    int _drop_index_for_pos(const QPoint& position) const;
    // The drop bar for the gap before shown box `gap` (the count of boxes: after the last).
    QRect _gap_rect_for_index(int gap) const;
    std::optional<int> drop_gap() const { return drop_gap_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    // As tall as the container needs at its present width, so the flow's top-aligned layout
    // never squeezes it.
    QSize sizeHint() const override;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The gap among the shown boxes under a point: boxes grouped into rows by their tops.
    int _gap_for_pos(const QPoint& position) const;

    // The room the boxes are expected to take at a width, before they are built.
    int _expected_height(int width) const;

    PlannerHost& host_;
    FlowLayout* flow_ = nullptr;  // none until built
    const ShownScenes shown_;
    // The last expected height asked for: the board's layout asks every row for its height at the
    // same width many times a turn, and a large board has a thousand containers not built.
    mutable std::optional<std::pair<int, int>> expected_height_at_;
    std::optional<int> drop_gap_;
};

// The dashed "+" after a chapter's scenes: a left press adds a scene and starts naming it.
class AddSceneButton : public QWidget {
    Q_OBJECT
public:
    static constexpr int BUTTON_WIDTH = 28;

    AddSceneButton(std::shared_ptr<Chapter> chapter, PlannerHost& host, QWidget* parent = nullptr);
    static QSize expected_size(const PlannerHost& host);

    const std::shared_ptr<Chapter> chapter;

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    PlannerHost& host_;
};
