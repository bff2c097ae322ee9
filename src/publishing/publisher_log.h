// Logging category of the Publisher's documents: what is published and how it is built.
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcPublisher)
