#include "app/finder_adapter.h"

#include "app/lazy_tabs.h"
#include "app/main_window.h"
#include "outline/outliner_tree_view.h"
#include "timeline/timeline_widget.h"

#include <QComboBox>
#include <QTabWidget>

QTreeView* FinderAdapter::outliner_view() { return window_.outliner(); }

bool FinderAdapter::show_finder_tab(const QString& key)
{
    QWidget* page = window_.tab_page(key);
    // A tab built on demand is built before the Finder shows its result in it.
    if (auto* placeholder = qobject_cast<LazyTabPlaceholder*>(page)) {
        placeholder->materialize();
        page = window_.tab_page(key);
    }
    if (!page || window_.tabs()->indexOf(page) < 0)
        return false;
    window_.tabs()->setCurrentWidget(page);
    return true;
}

void FinderAdapter::choose_timeline(const QString& name)
{
    if (TimelineWidget* timeline = window_.timeline_page())
        if (const int index = timeline->timeline_combo()->findText(name); index >= 0)
            timeline->timeline_combo()->setCurrentIndex(index);
}
