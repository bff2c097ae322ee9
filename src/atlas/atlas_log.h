// The logging category of the Atlas and Sources tabs.
#pragma once

#include "platform/guarded.h"

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcAtlas)
