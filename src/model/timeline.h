// Named timelines of strips. A strip is a row that shows the project's cards matching its tag
// filter; timelines own no cards. The project keeps its timelines in a TimelineMap.
#pragma once

#include "platform/json.h"

#include <QList>
#include <QString>

#include <memory>

// Strips are shared so that the timeline view can key its state by the strip itself while the
// user reorders, adds and removes strips.
struct Strip {
    QString name;
    int theme = 0;  // index into the timeline colour themes
    QString tags;   // the strip's tag filter text (see strip_filter.h)
    bool collapsed = false;

    Strip(QString name, int theme, QString tags = {}) : name(std::move(name)), theme(theme), tags(std::move(tags)) {}

    ordered_json to_dict() const;
    static std::shared_ptr<Strip> from_dict(const ordered_json& d);
};

struct Timeline {
    QString name;
    QList<std::shared_ptr<Strip>> strips;
    int max_scene = 0;

    explicit Timeline(QString name) : name(std::move(name)) {}

    ordered_json to_dict() const;
    static Timeline from_dict(const ordered_json& d);
};

// The project's timelines under their names, in the order they were added. The name under which
// a timeline is kept is its identity: the file stores the timeline under it and the timeline
// chooser lists it. A timeline's own `name` is carried as read, so a file whose key and inner
// name differ saves back as it was. Names are unique, so no timeline can hide another on save.
class TimelineMap {
public:
    struct Entry {
        QString key;
        Timeline timeline;
    };

    // Keeps `timeline` under `key`: in place of the timeline already kept there, else at the end.
    Timeline& insert(const QString& key, Timeline timeline);
    // The timeline kept under `key`, or nullptr. The pointer lasts until the map changes.
    const Timeline* find(const QString& key) const;
    Timeline* find(const QString& key);
    // Whether a timeline was kept under `key`.
    bool remove(const QString& key);
    // Moves the timeline under `old_key` to the end under `new_key`, which becomes its name too;
    // false when there is no such timeline or `new_key` is taken by another.
    bool rename(const QString& old_key, const QString& new_key);
    QStringList keys() const;

    // The strip of any timeline whose name equals `name` after trimming and case folding, other
    // than `except`; none for an empty name, which never conflicts.
    std::shared_ptr<Strip> find_strip_named(const QString& name, const Strip* except = nullptr) const;
    // Follows a tag renamed elsewhere in the project, or deleted (an empty `new_tag`), in the filter
    // of every strip of every timeline; the number of strips whose filter changed.
    int rename_filter_tag(const QString& old_tag, const QString& new_tag);

    qsizetype size() const { return entries_.size(); }
    bool isEmpty() const { return entries_.isEmpty(); }
    QList<Entry>::const_iterator begin() const { return entries_.cbegin(); }
    QList<Entry>::const_iterator end() const { return entries_.cend(); }

    // An object from key to timeline record, in order.
    ordered_json to_dict() const;
    // Every entry of `records` under its key; `records` that is not an object gives no timelines.
    static TimelineMap from_dict(const ordered_json& records);

private:
    QList<Entry> entries_;
};
