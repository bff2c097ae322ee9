// The Bubbles tab's toolbar: thirteen tinted tool buttons for adding, renaming and removing
// bubbles, folding branches or whole levels, the layout tools, a new book and centring.
#pragma once

#include <QToolBar>

class MindmapTab;
class TimelineToolButton;

class MindmapToolbar : public QToolBar {
    Q_OBJECT
public:
    static constexpr int ICON_SIZE = 24;

    explicit MindmapToolbar(MindmapTab& tab, QWidget* parent = nullptr);

    // The buttons in toolbar order, separators left out.
    const QList<TimelineToolButton*>& buttons() const { return buttons_; }
    // The button with this tooltip; none when there is no such button.
    TimelineToolButton* button(const QString& tooltip) const;

private:
    void _show_level_menu();

    MindmapTab& tab_;
    QList<TimelineToolButton*> buttons_;
};
