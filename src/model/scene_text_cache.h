// The story section's scenes as the last save wrote them, so that a save writes anew only the
// scenes changed since: after a one-word edit of a long novel, one scene instead of all of them.
#pragma once

#include "model/story_tree.h"
#include "platform/json.h"
#include "platform/json_fingerprint.h"

#include <QByteArray>

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

// One scene as a save wrote it: the canonical text of its record, the fingerprint of the record,
// and, when the save made the record from the model, the scene it made it from. That scene is a
// save's copy, never edited, whose texts are shared with the open project's scene until the writer
// changes them there.
struct WrittenScene {
    JsonFingerprint fingerprint;
    std::shared_ptr<const std::string> text;
    std::shared_ptr<const Scene> scene;
};
using WrittenScenes = std::unordered_map<std::string, std::shared_ptr<const WrittenScene>>;

// What one save takes from the scenes written before it. Its record of the books holds a small
// stand-in for each scene that is as it was written, so that neither the scene's record nor its
// text is made again; the stand-ins' texts are held here until the story section is written.
class StoryReuse {
public:
    explicit StoryReuse(WrittenScenes written) : written_(std::move(written)) {}

    // The scene's record for the save's record of the books: a stand-in when the scene is as it
    // was last written, else its whole record. A second scene with the same id (a damaged file)
    // always gets its whole record.
    ordered_json record_of(const std::shared_ptr<Scene>& scene);

private:
    friend class SceneTextCache;

    WrittenScenes written_;                                                // as the cache held them when the save began
    WrittenScenes stood_in_;                                               // the scenes given a stand-in, by id
    std::unordered_map<std::string, std::shared_ptr<const Scene>> whole_;  // given their whole record
};

// The texts of the scenes of the last story written, shared by every thread that saves (hence the
// lock). A text is reused for a scene whose record has the same fingerprint, which counts every
// value and its type but not the order of keys (the canonical text sorts them, so a record read from
// a file matches the same record as the model writes it), or for a stand-in of a save's StoryReuse.
class SceneTextCache {
public:
    static SceneTextCache& instance();

    // For a save about to make its record of the books.
    std::shared_ptr<StoryReuse> begin_save();
    // The canonical text of `books` (a list of book records, with the stand-ins of `reuse` when
    // one is given); the scenes written become the ones the next save compares with.
    std::string story_text(const ordered_json& books, const StoryReuse* reuse = nullptr);
    // Learns the scenes' texts from a story section as a file held them, and `scenes`, the open
    // project's scenes as copies, as the scenes those texts were made from where their records match.
    void learn(const ordered_json& books, const QList<std::shared_ptr<const Scene>>& scenes);

private:
    std::mutex mutex_;
    WrittenScenes by_id_;
};

// The key of a stand-in record; no record the model writes holds it.
inline const std::string SCENE_STAND_IN_KEY = std::string("\0stand-in", 9);
