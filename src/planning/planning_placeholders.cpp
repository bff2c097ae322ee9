/*
 * Builds the Bubbles placeholder from a translated title and text under the given parent.
 */
#include "planning/planning_placeholders.h"

FeaturePlaceholder* new_bubbles_placeholder(QWidget* parent)
{
    return new FeaturePlaceholder(QObject::tr("Bubbles"),
                                  QObject::tr("A mind map of your story's structure will live here."), true, parent);
}
