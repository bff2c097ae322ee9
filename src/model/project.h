// Project: the one open project in memory (story tree, cards, work boxes, timelines, reports,
// the records other tabs own, editor preferences and the integrity state) and its conversion
// to and from the project dictionary.
#pragma once

#include "model/atlas_record.h"
#include "model/story_tree.h"
#include "model/timeline.h"
#include "model/report.h"
#include "model/shared_record.h"
#include "model/work_box.h"

#include <QList>

#include <functional>
#include <optional>

// Running totals of one session, rebuilt on every read and always written as an empty object.
class StoryReuse;

// A copy of a scene that shares no object with it.
using SceneCopy = std::function<std::shared_ptr<Scene>(const std::shared_ptr<Scene>& scene)>;

struct UserUsage {
    qint64 book_pasted_words = 0;
    qint64 book_deleted_words = 0;
    qint64 screenplay_pasted_words = 0;
    qint64 screenplay_deleted_words = 0;
    double runtime_minutes = 0.0;
    qint64 book_words = 0;
    qint64 scriptlines = 0;
};

class Project {
public:
    // A fresh project: one book, act, chapter and scene, "Timeline 1", the fresh atlas and the
    // default compass sections, created now.
    Project();
    // The project owns its tree: a plain copy would share every object with the original.
    Project& operator=(const Project&) = delete;
    Project(Project&&) = default;
    Project& operator=(Project&&) = default;

    // A copy that shares no object with this project, only the texts' immutable storage and the
    // large records until either side changes them, so it is made in a moment and another thread
    // may read it while this one is edited.
    Project detached_copy() const;
    // The same, each scene's copy made by `copy_scene`, which may hand over a copy made earlier
    // that still writes the scene's record.
    Project detached_copy(const SceneCopy& copy_scene) const;
    // Copies of the books down to their scenes' cards, sharing no object with this project: the
    // part of a detached copy an export of the manuscript needs, in a fraction of its time.
    QList<std::shared_ptr<Book>> detached_books() const;
    // Copies of every scene with its cards, in story order, for another thread to read.
    QList<std::shared_ptr<const Scene>> detached_scenes() const;

    QList<std::shared_ptr<Book>> books;
    QList<std::shared_ptr<Card>> uncategorized_cards;  // the loose cards
    QList<std::shared_ptr<WorkBox>> work_boxes;        // in work-area order
    SharedRecord gallery_albums;                       // Sources folder name -> items
    TimelineMap timelines;
    AtlasRecord atlas = AtlasRecord::fresh();
    QList<Report> reports;
    qint64 created_at = 0;  // whole seconds since the epoch

    QString book_font_family = QStringLiteral("Alegreya Sans");
    int book_font_size = 12;
    QString screenplay_font_family = QStringLiteral("Courier Prime");
    bool spell_check_enabled = false;
    bool fixed_width_enabled = false;
    QString display_scope = QStringLiteral("Scene");  // "Scene", "Chapter", "Act" or "Book"
    bool aggregate_separator_lines = true;
    ordered_json publisher_settings = ordered_json::object();
    ordered_json compass_settings;
    ordered_json writing_goals = ordered_json::object();
    ordered_json bubbles_data = ordered_json::object();
    ordered_json bubbles_view_state = ordered_json::object();

    // Integrity state, written only inside the sealed payload.
    bool tarnished = false;
    QString tarnish_reason;
    double runtime_minutes = 0.0;  // counted writing time
    // The blob as the file held it, while the integrity key is not set up: it can be neither
    // opened nor renewed, so it is written back unchanged rather than lost.
    std::optional<QString> unopened_integrity_blob;

    // Runtime only.
    std::optional<QString> file_path;                   // none until first saved
    std::optional<SharedRecord> designer_state_cached;  // written under "designer"
    std::optional<UserUsage> user_usage;

    // Every scene in reading order: books, acts, chapters, scenes.
    QList<std::shared_ptr<Scene>> get_flat_scenes() const;
    // The cards of those scenes in the same order (not the loose or work-box cards).
    QList<std::shared_ptr<Card>> get_all_cards() const;

    AtlasItem& add_or_get_tag(const QString& tag, const QString& category = UNCATEGORISED_TAGS,
                              const std::optional<QString>& name = std::nullopt);

    // Tells projects apart for the lookups that do work once per project: every project made
    // (new, opened or from a template) gets its own number, which a move keeps.
    quint64 serial() const { return serial_; }

    // The fingerprint of the scene order and creation time under which the payload is sealed.
    QString get_fingerprint() const;

    // Marks the project tarnished for good; the first reason given is the one kept.
    void mark_tarnished(const QString& reason);

    // The project dictionary's model keys in file order, with a fresh seal.
    ordered_json to_dict() const&;
    // The same from a project about to go (a save's detached copy): the records that hold a large
    // project's images are moved into the dictionary rather than copied.
    ordered_json to_dict() &&;
    // The dictionary a save writes, without the records held in shared storage (the Sources'
    // folders and the designer state): shared_records() hands those over by their keys. With
    // `story`, the scenes unchanged since the last save are stand-ins.
    ordered_json to_save_dict(StoryReuse* story = nullptr) const;
    RecordsAside shared_records() const;
    // Throws ModelReadError when the record is not an object or a record in it lacks a required
    // key; a bad seal only tarnishes.
    static Project from_dict(const ordered_json& d);
    // The same, with the records that hold a large project's images (the Sources' folders and the
    // designer state) moved out of `d` rather than copied; the rest of `d` stays for the caller.
    static Project take_from_dict(ordered_json& d);
    // A new project from a template: new story-tree ids, no seal, default compass sections.
    static Project from_template_dict(const ordered_json& d);

private:
    quint64 serial_;

    // Shares the objects of the tree; only detached_copy() uses it, and replaces them.
    Project(const Project&) = default;

    // The dictionary around the Sources and designer records the caller hands over, without them
    // when it hands none; reads neither of its own, which the moving to_dict has already emptied.
    ordered_json _dict_with(std::optional<ordered_json> sources, std::optional<ordered_json> designer,
                            StoryReuse* story = nullptr) const;
    void _read_cards_sources_and_reports(const ordered_json& d);
    void _read_editor_preferences(const ordered_json& d);
    void _reset_user_usage();
    void _complete_tags();
};
