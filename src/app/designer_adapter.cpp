#include "app/designer_adapter.h"

#include "app/main_window.h"

#include <QTabWidget>

const QList<SourcesClipboardEntry>& DesignerAdapter::sources_clipboard() const { return window_.sources_clipboard(); }

bool DesignerAdapter::designer_tab_current() const
{
    return window_.tabs()->currentWidget() == window_.tab_page(QStringLiteral("designer"));
}
