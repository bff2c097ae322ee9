// A scene on the planner board: a title bar (collapse, link to the Writer, the name on up to two
// lines), the scene's summary, its cards and its tags. Select it, drag it to another chapter,
// Alt-click it to bring the selected cards in, rename it in place, or drop cards on it.
#pragma once

#include "model/scene.h"
#include "planning/inline_rename_editor.h"
#include "planning/planner_target.h"

#include <QWidget>

class CardWidget;
class PlannerHost;
class QFontMetrics;
class QLabel;
class QToolButton;
class QVBoxLayout;
class SummaryBox;
class TagPillBar;

// A name on at most two lines of `width`: words fill the first line, the first word that does not
// fit starts the second, and a word that does not fit there ends it with "…"; a single word wider
// than the line is cut with "…". Lines are joined by "\n".
QString _elided_two_line_title(const QString& name, const QFontMetrics& metrics, int width);

class SceneBox : public QWidget, public PlannerTargetWidget {
    Q_OBJECT
public:
    static constexpr int BOX_WIDTH = 220;

    SceneBox(std::shared_ptr<Scene> scene, PlannerHost& host, QWidget* parent = nullptr);

    // About the height of a box showing `shown_cards` cards of typical length, for the room a
    // scene takes before its box is built.
    static int expected_height(const PlannerHost& host, int shown_cards);

    const std::shared_ptr<Scene> scene;

    // Rebuilds the card widgets from the scene and applies the tag and summary switches.
    void rebuild();
    // Shows the scene's summary when summaries are on and the scene is not collapsed.
    void refresh_summary(std::optional<bool> is_collapsed = std::nullopt);
    void _begin_inline_rename();
    void show_context_menu(const QPoint& position);
    void empty_cards();
    void delete_cards();

    QList<CardWidget*> card_widgets() const;
    QWidget* title_bar() const { return title_bar_; }
    QLabel* title_label() const { return title_label_; }
    QToolButton* collapse_button() const { return collapse_button_; }
    QWidget* cards_container() const { return cards_container_; }
    SummaryBox* summary_box() const { return summary_; }
    TagPillBar* tag_bar() const { return tag_bar_; }
    InlineRenameEditor* rename_editor() const { return rename_editor_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* _build_title_bar();
    void _apply_elided_title();
    void _toggle_collapsed();
    void _apply_section_visibility();
    void _finish_rename(const QString& name, bool cancelled);
    int _drop_slot(const QPoint& position) const;

    PlannerHost& host_;
    QWidget* title_bar_ = nullptr;
    QToolButton* collapse_button_ = nullptr;
    QLabel* title_label_ = nullptr;
    SummaryBox* summary_ = nullptr;
    QWidget* cards_container_ = nullptr;
    QVBoxLayout* cards_layout_ = nullptr;
    TagPillBar* tag_bar_ = nullptr;
    InlineRenameEditor* rename_editor_ = nullptr;
    std::optional<QPoint> press_pos_;
};
