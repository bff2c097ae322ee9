// One line at a time, what an import does, for the log of its window.
#pragma once

#include <QString>

#include <functional>

using ImportLog = std::function<void(const QString& line)>;
