// A Fountain file read from disk as its import shows it: the script measured into scenes, its
// title page, and the log lines that tell what was found. A plain function, so that it runs on
// the thread pool or wherever a file must be read without a window.
#pragma once

#include "interchange/fountain_script.h"
#include "interchange/import_log.h"

// Screenplays are text; a larger file is not one and is refused unread.
inline constexpr qint64 MAX_FOUNTAIN_FILE_BYTES = 32'000'000;

struct FountainFile {
    FountainScript script;
    FountainTitlePage title_page;
    // For a file without screenplay text, what it holds instead ("a title page and 3 notes").
    QString unprinted_contents;

    // Why there is nothing to import, saying what was found; for a file without scenes.
    QString nothing_to_import(const QString& path) const;
};

// Throws std::runtime_error when the file cannot be read or is larger than the limit.
FountainFile read_fountain_file(const QString& path, const ImportLog& log);
