/*
 * Carries index-card edits into the story object and its texts back into the fields. Both writers
 * compare first, so the project is marked changed only for a different text.
 */
#include "outline/index_card_host.h"

#include "outline/limited_text_edits.h"
#include "outline/outliner_model.h"

#include <QTreeView>

void rename_from_index_card(IndexCardHost& host, const OutlineObject& object, const QString& name)
{
    if (outline_name(object) != name) {
        set_outline_name(object, name);
        host.mark_project_changed();
    }
    // Runs even for an unchanged name, so the row's text is brought in line either way.
    host.outliner_model().update_item_name(object);
    if (QTreeView* view = host.outliner_view())
        view->viewport()->update();
}

void write_summary_from_index_card(IndexCardHost& host, const OutlineObject& object, const QString& summary)
{
    // IndexCardView calls this on every textChanged, so a text that is already stored has to stop
    // here.
    if (outline_summary(object) == summary)
        return;
    set_outline_summary(object, summary);
    host.mark_project_changed();
}

void reload_index_card_fields(const OutlineObject& object, LimitedLineEdit& title, LimitedTextEdit& summary)
{
    // setText does not emit textEdited, so a reload does not register as a title waiting to be
    // entered.
    if (!title.hasFocus()) {
        title.setText(outline_name(object));
        title.setCursorPosition(0);
    }
    // Only a different text is shown again, so the caret and undo history of an unchanged
    // summary stay.
    const QString text = outline_summary(object);
    if (!summary.hasFocus() && summary.toPlainText() != text)
        summary.load_text(text);
}
