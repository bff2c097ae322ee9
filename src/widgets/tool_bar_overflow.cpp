/*
 * Puts check boxes and combo boxes on a tool bar as actions and keeps each widget and its action
 * in step through signals. The bar gets the real widget from createWidget; a menu gets null there
 * and draws a row from the action's text, tick or sub-menu.
 */
#include "widgets/tool_bar_overflow.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

namespace {

// The name Qt gives the ">>" button of every tool bar.
const char* const OVERFLOW_BUTTON_NAME = "qt_toolbar_ext_button";

}  // namespace

ToolBarWidgetEntry::ToolBarWidgetEntry(QWidget* widget, QToolBar& bar) : QWidgetAction(&bar), widget_(widget) {}

QWidget* ToolBarWidgetEntry::createWidget(QWidget* parent)
{
    // One widget can sit in one place, so a second request gets null, as does a widget already
    // destroyed.
    if (handed_out_ || !widget_ || !qobject_cast<QToolBar*>(parent))
        return nullptr;
    handed_out_ = true;
    widget_->setParent(parent);
    return widget_;
}

QAction* ToolBarWidgetEntry::add_check_box(QToolBar& bar, QAbstractButton* check)
{
    auto* entry = new ToolBarWidgetEntry(check, bar);
    entry->setText(check->text());
    entry->setCheckable(true);
    entry->setChecked(check->isChecked());
    // The pair cannot loop: toggled is emitted on a change alone, so the echo finds the state
    // already set.
    connect(check, &QAbstractButton::toggled, entry, &QAction::setChecked);
    connect(entry, &QAction::toggled, check, &QAbstractButton::setChecked);
    bar.addAction(entry);
    return entry;
}

QAction* ToolBarWidgetEntry::add_choice_box(QToolBar& bar, QComboBox* choices, const QString& title)
{
    auto* entry = new ToolBarWidgetEntry(choices, bar);
    entry->setText(title);
    auto* menu = new QMenu(title, choices);
    // Filled as it opens, so it always lists the box's choices as they are then.
    connect(menu, &QMenu::aboutToShow, menu, [menu, choices] {
        menu->clear();
        for (int i = 0; i < choices->count(); ++i) {
            QAction* row = menu->addAction(choices->itemText(i));
            row->setCheckable(true);
            row->setChecked(i == choices->currentIndex());
            connect(row, &QAction::triggered, choices, [choices, i] {
                choices->setCurrentIndex(i);
                // Setting the index from code does not emit these two signals, which Qt keeps for
                // a user's choice, so they are sent by hand.
                emit choices->activated(i);
                emit choices->textActivated(choices->itemText(i));
            });
        }
    });
    entry->setMenu(menu);
    bar.addAction(entry);
    return entry;
}

void set_overflow_button_icon(QToolBar& bar, const QIcon& icon, QSize size)
{
    auto* button = bar.findChild<QToolButton*>(QLatin1String(OVERFLOW_BUTTON_NAME), Qt::FindDirectChildrenOnly);
    if (!button)
        return;
    button->setIcon(icon);
    button->setIconSize(size);
    button->setStyleSheet(QStringLiteral("QToolButton { padding: 0px; }"));
}

#include "moc_tool_bar_overflow.cpp"
