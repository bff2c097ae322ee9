// Logging category of the planning boards and the mind map.
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcPlanning)
