// The tag filter of a timeline strip, as its `tags` text holds it: the prefix "__FILTER_V1__"
// followed by a JSON object with the tag lists "any_of", "at_least" and "exclude", or, in older
// files, a comma-separated list of tags that a card must all have. Every reader and writer of
// strip filters (the timelines, the Finder, the Atlas's tag rename) goes through these functions.
#pragma once

#include <QString>
#include <QStringList>

inline const QString _FILTER_PREFIX = QStringLiteral("__FILTER_V1__");

struct StripFilter {
    QStringList any_of;    // a card passes with at least one of these
    QStringList at_least;  // a card passes only with every one of these
    QStringList exclude;   // a card passes with none of these

    bool is_empty() const { return any_of.isEmpty() && at_least.isEmpty() && exclude.isEmpty(); }
    bool operator==(const StripFilter&) const = default;
};

// Either form; text that cannot be read filters nothing (three empty lists). Entries are
// trimmed and empty ones dropped.
StripFilter parse_strip_filter(const QString& raw);
// Always the current form: keys in the order above, ", " and ": " separators, non-ASCII as \u
// escapes; entries trimmed, empty ones dropped.
QString encode_strip_filter(const QStringList& any_of, const QStringList& at_least, const QStringList& exclude);
QString encode_strip_filter(const StripFilter& filter);
// The comma-separated entries of a text, trimmed, empty ones dropped.
QStringList split_csv(const QString& text);
// Every distinct tag the filter names in any of its lists.
QStringList flatten_strip_tags(const QString& raw);
// Whether a card with these tags passes; tags compare exactly after trimming, empty ones ignored.
bool card_matches_filter(const QStringList& card_tags, const StripFilter& filt);

// The filter text after a tag got a new name elsewhere in the project, or was deleted (an empty
// `new_tag`): the current form is parsed, changed and encoded again, a legacy list is changed and
// joined with ", ". A name that ends up twice in one list is kept once. A filter that does not
// name the tag comes back as it was.
QString rename_strip_filter_tag(const QString& raw, const QString& old_tag, const QString& new_tag);

// The tags of a card that lands in a strip, so that it shows there: its own tags (trimmed, empty
// ones dropped) without the filter's excluded tags, plus every "at least" tag, plus the first
// "any of" tag that is not excluded when the card has none of them. The card's order is kept, added
// tags follow in the filter's order, and no tag is there twice.
QStringList tags_for_strip(const QStringList& card_tags, const StripFilter& filter);
