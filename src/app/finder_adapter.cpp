#include "app/finder_adapter.h"

#include "app/main_window.h"
#include "outline/outliner_tree_view.h"
#include "timeline/timeline_widget.h"

#include <QComboBox>

QTreeView* FinderAdapter::outliner_view() { return window_.outliner(); }

// A tab built on demand is built before the Finder shows its result in it.
bool FinderAdapter::show_finder_tab(const QString& key) { return window_.show_built_tab(key); }

void FinderAdapter::choose_timeline(const QString& name)
{
    if (TimelineWidget* timeline = window_.timeline_page())
        if (const int index = timeline->timeline_combo()->findText(name); index >= 0)
            timeline->timeline_combo()->setCurrentIndex(index);
}
