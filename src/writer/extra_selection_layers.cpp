#include "writer/extra_selection_layers.h"

#include <QVariant>

namespace {

// The layers live on the editor as dynamic properties, so any text edit can take them.
const char* property_of(SelectionLayer layer)
{
    return layer == SelectionLayer::Search ? "_tv_external_selections" : "_tv_comment_selections";
}

}  // namespace

QList<QTextEdit::ExtraSelection> selection_layer(const QTextEdit& editor, SelectionLayer layer)
{
    return editor.property(property_of(layer)).value<QList<QTextEdit::ExtraSelection>>();
}

void set_selection_layer(QTextEdit& editor, SelectionLayer layer, const QList<QTextEdit::ExtraSelection>& selections)
{
    editor.setProperty(property_of(layer), QVariant::fromValue(selections));
    editor.setExtraSelections(selection_layer(editor, SelectionLayer::Search)
                              + selection_layer(editor, SelectionLayer::Comments));
}
