#include "planning/planning_placeholders.h"

FeaturePlaceholder* new_timeline_placeholder(QWidget* parent)
{
    return new FeaturePlaceholder(QObject::tr("Timeline"),
                                  QObject::tr("Timelines of your cards, filtered by their tags, will live here."), true,
                                  parent);
}

FeaturePlaceholder* new_bubbles_placeholder(QWidget* parent)
{
    return new FeaturePlaceholder(QObject::tr("Bubbles"),
                                  QObject::tr("A mind map of your story's structure will live here."), true, parent);
}
