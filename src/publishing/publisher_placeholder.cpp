#include "publishing/publisher_placeholder.h"

FeaturePlaceholder* new_publisher_placeholder(QWidget* parent)
{
    return new FeaturePlaceholder(QObject::tr("Publisher"),
                                  QObject::tr("Publishing to PDF, Word and Fountain, with a paginated preview, "
                                              "will live here."),
                                  true, parent);
}
