// The saved form of book scene text: the editor's HTML with every table start tag stripped of
// its borders, so a table's look comes from the current typography when it is loaded again.
#pragma once

#include <QString>

QString strip_table_borders(const QString& html);
