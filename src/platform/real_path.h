// A path with symbolic links, "." and ".." resolved as far as it exists, the rest appended as
// written: two paths name the same place exactly when their real paths are equal.
#pragma once

#include <QString>

QString real_path(const QString& path);
