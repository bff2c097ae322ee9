// The absolute path of the running program, known before any Qt application object exists.
#pragma once

#include <QString>

QString executable_path();
