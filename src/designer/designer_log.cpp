/*
 * Defines the logging category through which the designer's warnings are written.
 */
#include "designer/designer_log.h"

Q_LOGGING_CATEGORY(lcDesigner, "designer")
