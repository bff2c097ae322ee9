/*
 * Fills the shared placeholder widget with a title and a message translated at the moment of the
 * call, for the caller to place.
 */
#include "atlas/atlas_placeholders.h"

FeaturePlaceholder* new_atlas_placeholder(QWidget* parent)
{
    return new FeaturePlaceholder(QObject::tr("Atlas"),
                                  QObject::tr("Characters, places and the other people and things of your story, "
                                              "with their pictures, fields and mentions, will live here."),
                                  true, parent);
}
