// Scene: the unit of writing. Prose and screenplay text in four versions each, with a status
// per version, notes, index cards, stand-off comments and the sealed writing counters.
#pragma once

#include "model/card.h"
#include "model/scene_stats.h"
#include "model/version_slots.h"

#include <QList>

#include <map>
#include <memory>

// One mode's comment records by version slot, each slot an array of records whose keys the
// comments feature owns. Slots 1 to 4 always exist; any other whole-numbered slot a file holds
// is carried along, so saving never drops comments this program does not show. Copies share the
// records until one of them changes them: a save's copy of a scene with a hundred thousand
// comments costs the window nothing.
class CommentSlots {
public:
    CommentSlots();

    // The records of `slot` for a change, created empty when the slot does not exist yet. While a
    // copy shares them this side takes its own first, so take the reference afresh for each change.
    ordered_json& operator[](int slot);
    // Replaces the records of `slot`. While a copy shares them, this side takes its own copy of the
    // other slots only: the records replaced are never copied. The records replaced when this side
    // held them alone, for the caller to free where it costs the window nothing; else null.
    ordered_json replace(int slot, ordered_json records);
    // The records of `slot`; an empty array when the slot does not exist.
    const ordered_json& records(int slot) const;

    // Slots in ascending order, keyed by their number as text.
    ordered_json to_dict() const;
    // Slots whose key is a whole number; values that are not arrays read empty.
    static CommentSlots from_dict(const ordered_json& d);

    // Records still shared with a copy are equal without being read.
    bool operator==(const CommentSlots& other) const { return slots_ == other.slots_ || *slots_ == *other.slots_; }

private:
    using Slots = std::map<int, ordered_json>;
    std::shared_ptr<Slots> slots_;
};

// Comment records per mode; the model only carries them.
struct SceneComments {
    CommentSlots book;
    CommentSlots screenplay;

    ordered_json to_dict() const;
    // A value that is not an object gives empty comments; slots that are not arrays read empty.
    static SceneComments from_dict(const ordered_json& d);

    bool operator==(const SceneComments&) const = default;
};

enum class SceneTextKind { Book, Screenplay };

struct Scene {
    QString name;
    QString id = new_uuid();
    QString summary;
    QString notes;  // rich-text HTML
    QList<std::shared_ptr<Card>> cards;
    VersionSlots<QString> book_versions;
    VersionSlots<QString> screenplay_versions;
    VersionSlots<QString> version_statuses{QStringLiteral("Final")};
    int current_version = 1;
    bool publish = true;
    SceneComments comments;
    SceneStats version_stats;  // written only inside the sealed integrity payload
    bool collapsed = false;    // runtime only

    explicit Scene(QString name) : name(std::move(name)) {}

    // The status of the current version; "Final" when the current version is not a slot.
    QString current_version_status() const;

    // The stored texts of every version of `kind`.
    const VersionSlots<QString>& versions(SceneTextKind kind) const
    {
        return kind == SceneTextKind::Book ? book_versions : screenplay_versions;
    }
    // The text of version `slot`; a version never written reads as the current version's text.
    QString version_text(SceneTextKind kind, int slot) const;
    // The current version's text (version 1 when the scene points at none); while that version was
    // never written, the nearest earlier version's. What counts, cards, searches, publishing and
    // exports read, and what the file keeps beside the versions as the current text.
    QString current_version_text(SceneTextKind kind) const;
    // The slot current_version_text reads, 0 when every slot up to the current one is empty.
    int current_text_slot(SceneTextKind kind) const;
    // Stores an editor's text as version `slot`: the one store path of the single editors, the
    // continuous view's blocks and every command or import that writes a scene's text. An editor
    // still holding a version the writer has since left stores into that version only.
    void store_text(SceneTextKind kind, int slot, const QString& html);

    // A copy with copies of the cards, sharing no object with this scene: only the texts' immutable
    // storage and the comment records until either side changes them.
    std::shared_ptr<Scene> detached_copy() const;

    ordered_json to_dict() const;
    static std::shared_ptr<Scene> from_dict(const ordered_json& d);
    // Whether both would write the same record, cards included. A scene and its copy compare
    // without reading their texts until one of them is edited, so a save tells the scenes changed
    // since the last one from the others at a glance.
    bool same_record_as(const Scene& other) const;
};
