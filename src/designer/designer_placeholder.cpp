/*
 * Builds the panel shown in place of the designer, with its title and description passed through
 * tr for translation.
 */
#include "designer/designer_placeholder.h"

FeaturePlaceholder* new_designer_placeholder(QWidget* parent)
{
    return new FeaturePlaceholder(QObject::tr("Designer"),
                                  QObject::tr("The page designer for book pages, spreads, covers and chapter "
                                              "openers will live here."),
                                  true, parent);
}
