// Whether a folder the user chose can hold the program's files: reading its permissions is not
// enough (network shares and sandboxes lie), so a small file is written, read back and deleted.
#pragma once

#include <QString>

// True when `probe_name` could be written into `folder`, read back and removed.
bool folder_accepts_files(const QString& folder, const QString& probe_name);
