// The project file: the project dictionary stored as a ".tvl" ZIP archive of canonical JSON
// sections with the large images kept apart as hash-named entries, and the one reader of project
// files in either that form or the older plain-JSON form. Safe on any thread: the one thing calls
// share is a bounded, locked memory of image hashes.
#pragma once

#include "model/shared_record.h"
#include "platform/json.h"

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

class StoryReuse;
struct Scene;

// A project file or record the container cannot read or write. The message is shown to the user
// after "Failed to open: ".
class ContainerError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// How much a project file may hold. A novel's text with four versions of every scene is a few
// tens of megabytes; these leave room for far more while keeping a damaged or hostile size claim
// from taking the machine's memory.
inline constexpr qint64 MAX_SECTION_BYTES = 250'000'000;        // one JSON section of an archive
inline constexpr qint64 MAX_IMAGE_BYTES = 100'000'000;          // one image of the designer or Sources
inline constexpr qint64 MAX_PLAIN_PROJECT_BYTES = 500'000'000;  // a plain-JSON project, images inline
inline constexpr qint64 MAX_MANIFEST_BYTES = 1'000'000;         // the archive's table of sections

// The sizes an archive's parts may have when it is written. The reader refuses anything larger,
// so a save that would exceed them fails instead of writing a file that opens without its parts.
struct ContainerLimits {
    qint64 section_bytes = MAX_SECTION_BYTES;
    qint64 image_bytes = MAX_IMAGE_BYTES;
    qint64 manifest_bytes = MAX_MANIFEST_BYTES;
};

// Images as an archive held them: the hash its entry is named by, and the image's Base64 text.
using ImageTexts = std::vector<std::pair<std::string, std::string>>;

// A project record and what of it could not be read. A damaged, missing or oversized image, or a
// damaged section the story does not need (designer pages, Sources folders), opens as missing
// (an image keeps its marker) and is described here in words; the story's own sections never are.
struct ProjectRead {
    ordered_json record;
    QStringList damage;
    // The story section's bytes as the archive held them, for learn_story_text; empty for a plain
    // file or a story kept inline in an older archive.
    QByteArray story_text;
    // Each image of the archive once, for learn_image_texts; empty for a plain file.
    ImageTexts image_texts;
};

// A project record to write: its dictionary, and records beside it (large ones a save shares with
// the open project rather than copying them in) written as if the dictionary held them.
struct RecordToWrite {
    // Not explicit: a dictionary is a record with nothing beside it.
    RecordToWrite(const ordered_json& dict, RecordsAside aside = {}, std::shared_ptr<const StoryReuse> story = {})
        : dict(dict), aside(std::move(aside)), story(std::move(story))
    {
    }

    const ordered_json& dict;
    RecordsAside aside;  // only the keys of the archive's own sections
    // The scenes the dictionary's books hold as stand-ins, when it was made for a save that way.
    std::shared_ptr<const StoryReuse> story;
};

// The bytes of a complete archive holding `data` (a whole project record). `previous_path`
// names the file about to be replaced: sections whose hash is unchanged and images it already
// holds are copied from it instead of being made again, an image only when its bytes are the
// image its name claims. `data` is never changed. Throws TooLargeError, before anything is
// written, when a part would be larger than `limits` allow.
QByteArray write_bytes(const RecordToWrite& data, const std::optional<QString>& previous_path = std::nullopt,
                       const ContainerLimits& limits = {});
// The same archive written to `out` as it is made, without a copy of the whole in memory. Throws
// TooLargeError as write_bytes does, and ContainerError, also when `out` refuses the bytes.
void write_archive(const RecordToWrite& data, const std::optional<QString>& previous_path, QIODevice& out,
                   const ContainerLimits& limits = {});

// The project dictionary of an archive with every image back in Base64, or no value when the
// file does not start with the ZIP magic. Throws ContainerError when the file cannot be read, is
// not a readable archive, lacks "project.json" or holds a section that is not JSON.
std::optional<ordered_json> read_container(const QString& path);

// A project file in either form. Throws ContainerError when the file cannot be read or a section
// the story needs is damaged, TooLargeError when the file or such a section is larger than it may
// be, and JsonError (JsonTooDeepError) for a plain file that is not JSON or is nested too deeply.
ProjectRead read_project_file(const QString& path);
// Learns the scenes' texts from a story section as a file held it (ProjectRead::story_text), so that
// the first save after an open writes anew only the scenes changed since, as later saves do. Texts
// are reused only for scene records equal to the ones they were made from, so learning from any
// file is safe, never stale. `scenes`, copies of the open project's scenes, become the scenes the
// first save compares with where their records are the file's. Parses the whole section and makes
// every scene's record: run it off the GUI thread.
void learn_story_text(const QByteArray& story_text, const QList<std::shared_ptr<const Scene>>& scenes = {});

// Learns the hashes of the images of a file just read (ProjectRead::image_texts), so that the first
// save after an open hashes none of them again, as later saves do. A text is learnt only when its
// own hash is the one the file named it by, so a damaged or forged name is never believed. Hashes
// every image: run it off the GUI thread.
void learn_image_texts(ImageTexts texts);

// The record of a project file in either form; what was damaged is only logged.
ordered_json read_tvl_dict(const QString& path);

// Writes `data` straight to `path`: as plain JSON (two-space indent, the record's key order,
// non-ASCII as \u escapes) or, with `as_container`, as a fresh archive.
void write_tvl_dict(const QString& path, const ordered_json& data, bool as_container = false);

// True when the file starts with the ZIP magic; false for a shorter or unreadable file.
bool is_container_file(const QString& path);
