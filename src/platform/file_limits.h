// Reading files whose size nobody vouches for: a project, a setting, a pack or an archive entry
// may be damaged or hostile, so every reader states how much it accepts and reads in chunks up to
// that, instead of trusting a size the file system or a header claims.
#pragma once

#include "platform/json.h"

#include <QByteArray>
#include <QString>

#include <stdexcept>

// Something was larger than its reader accepts. The message names it and both sizes in words.
class TooLargeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "what is 1.2 GB, more than the 64 MB it may take", the one wording of every size refusal, with
// more decimals where the two would read alike; a negative `size` (not known) says "what is larger
// than the 64 MB it may take".
[[noreturn]] void throw_too_large(const QString& what, qint64 size, qint64 limit);
// A size in words: "930 bytes", "12 KB", "1.2 GB".
QString size_in_words(qint64 bytes);

// The whole file, read in chunks. Throws TooLargeError once more than `max_bytes` arrive, even
// from a file whose size is unknown or wrong (a device, a sparse or growing file), and
// std::runtime_error with the system's reason when the file cannot be read. `what` names the
// file in the messages.
QByteArray read_file_capped(const QString& path, qint64 max_bytes, const QString& what);

// How large the program's own small JSON files may be: settings, styles, the recent list.
inline constexpr qint64 MAX_SETTINGS_FILE_BYTES = 10'000'000;
inline constexpr qint64 MAX_STYLE_FILE_BYTES = 4'000'000;

// A JSON file read with read_file_capped and parsed with `loads` (so also JsonError and
// JsonTooDeepError).
ordered_json read_json_file(const QString& path, qint64 max_bytes, const QString& what);
