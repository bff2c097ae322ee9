// What a tool bar that is not in a main window needs to stay whole when it is narrower than its
// entries. Such a bar lists the entries it has no room for in the menu of its ">>" button, but
// leaves out the widgets added with addWidget; the entries here show their widget on the bar and a
// row of their own in that menu instead.
#pragma once

#include <QPointer>
#include <QSize>
#include <QWidgetAction>

class QAbstractButton;
class QComboBox;
class QIcon;
class QToolBar;

class ToolBarWidgetEntry : public QWidgetAction {
    Q_OBJECT
public:
    // Appends `check` to `bar`; in the overflow menu it is a checkable row of the box's text,
    // checked as the box is, both ways.
    static QAction* add_check_box(QToolBar& bar, QAbstractButton* check);
    // Appends `choices` to `bar`; in the overflow menu it is a row named `title` with a sub-menu
    // of the choices, the current one ticked. Picking one there is picking it in the box.
    static QAction* add_choice_box(QToolBar& bar, QComboBox* choices, const QString& title);

protected:
    // The widget, for the bar; none for a menu, which then shows the entry as a row.
    QWidget* createWidget(QWidget* parent) override;

private:
    ToolBarWidgetEntry(QWidget* widget, QToolBar& bar);

    QPointer<QWidget> widget_;
    bool handed_out_ = false;
};

// Draws the bar's ">>" button, shown once the bar runs out of room, with `icon` at `size` over the
// whole of its narrow width, where the style's small arrow would shrink to a dot inside a sheet's
// padding.
void set_overflow_button_icon(QToolBar& bar, const QIcon& icon, QSize size);
