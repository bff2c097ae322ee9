/*
 * Reads, writes and applies the tag filter of a strip, which is stored as text in one of two
 * forms. Plain comma-separated text means that all its tags are required; text starting with
 * _FILTER_PREFIX carries a JSON object with the lists any_of, at_least and exclude.
 * parse_strip_filter turns both into a StripFilter, on which flattening, matching and renaming
 * rest. Tags are trimmed and then compared exactly, case included.
 */
#include "model/strip_filter.h"

#include "platform/json_text.h"

namespace {

// Repeats are kept here; callers that need each tag once use without_repeats, which keeps the
// first of each in order.
QStringList cleaned(const QStringList& tags)
{
    QStringList kept;
    for (const QString& tag : tags)
        if (const QString trimmed = tag.trimmed(); !trimmed.isEmpty())
            kept.append(trimmed);
    return kept;
}

QStringList without_repeats(const QStringList& tags)
{
    QStringList kept;
    for (const QString& tag : tags)
        if (!kept.contains(tag))
            kept.append(tag);
    return kept;
}

QStringList json_tag_list(const ordered_json& record, const char* key)
{
    const ordered_json* value = json_find(record, key);
    if (!value || !value->is_array())
        return {};
    QStringList tags;
    // An entry that is no string becomes its JSON text, so the number 7 is read as the tag "7".
    for (const ordered_json& item : *value)
        tags.append(item.is_string() ? to_qstring(item) : QString::fromStdString(item.dump()));
    return cleaned(tags);
}

QStringList renamed(const QStringList& tags, const QString& old_tag, const QString& new_tag)
{
    QStringList result;
    for (const QString& tag : tags) {
        // An empty new tag deletes the old one, and a new tag already in the list merges with it:
        // renaming a to b in a, b leaves a single b.
        const QString replaced = tag == old_tag ? new_tag : tag;
        if (!replaced.isEmpty())
            result.append(replaced);
    }
    return without_repeats(result);
}

}  // namespace

StripFilter parse_strip_filter(const QString& raw)
{
    const QString text = raw.trimmed();
    if (text.isEmpty())
        return {};
    if (!text.startsWith(_FILTER_PREFIX))
        return {.at_least = split_csv(text)};
    ordered_json record;
    try {
        record = loads(text.mid(_FILTER_PREFIX.size()).toStdString());
    } catch (const JsonError&) {
        // Unreadable JSON gives an empty filter, and an empty filter matches any card.
        return {};
    }
    if (!record.is_object())
        return {};
    return {json_tag_list(record, "any_of"), json_tag_list(record, "at_least"), json_tag_list(record, "exclude")};
}

QString encode_strip_filter(const QStringList& any_of, const QStringList& at_least, const QStringList& exclude)
{
    ordered_json record = ordered_json::object();
    record["any_of"] = cleaned(any_of);
    record["at_least"] = cleaned(at_least);
    record["exclude"] = cleaned(exclude);
    return _FILTER_PREFIX + QString::fromStdString(dumps(record));
}

QString encode_strip_filter(const StripFilter& filter)
{
    return encode_strip_filter(filter.any_of, filter.at_least, filter.exclude);
}

QStringList split_csv(const QString& text) { return cleaned(text.split(QLatin1Char(','))); }

QStringList flatten_strip_tags(const QString& raw)
{
    const StripFilter filter = parse_strip_filter(raw);
    return without_repeats(filter.any_of + filter.at_least + filter.exclude);
}

bool card_matches_filter(const QStringList& card_tags, const StripFilter& filt)
{
    const QStringList tags = cleaned(card_tags);
    const auto has = [&](const QString& tag) { return tags.contains(tag); };
    // none_of is true for an empty list, so without the isEmpty check a filter with no any_of tags
    // would reject every card.
    if (!filt.any_of.isEmpty() && std::none_of(filt.any_of.cbegin(), filt.any_of.cend(), has))
        return false;
    if (!std::all_of(filt.at_least.cbegin(), filt.at_least.cend(), has))
        return false;
    return std::none_of(filt.exclude.cbegin(), filt.exclude.cend(), has);
}

QString rename_strip_filter_tag(const QString& raw, const QString& old_tag, const QString& new_tag)
{
    // An empty old tag changes nothing, since flattened tags are never empty.
    const QString from = old_tag.trimmed();
    const QString to = new_tag.trimmed();
    // A filter that does not name the tag keeps the text it was stored with.
    if (!flatten_strip_tags(raw).contains(from))
        return raw;
    // Plain text stays plain rather than being turned into the JSON form; the blank after each
    // comma is trimmed away on the next read.
    if (!raw.trimmed().startsWith(_FILTER_PREFIX))
        return renamed(split_csv(raw), from, to).join(QStringLiteral(", "));
    const StripFilter filter = parse_strip_filter(raw);
    return encode_strip_filter(renamed(filter.any_of, from, to), renamed(filter.at_least, from, to),
                               renamed(filter.exclude, from, to));
}

// Works out the tags that fit a card to the strip: excluded tags go, required ones are added, and
// one any_of tag is added if still needed. Card tags x, d with at_least c, any_of a, b and exclude
// d give x, c, a.
QStringList tags_for_strip(const QStringList& card_tags, const StripFilter& filter)
{
    QStringList tags;
    for (const QString& tag : cleaned(card_tags))
        if (!filter.exclude.contains(tag))
            tags.append(tag);
    tags += filter.at_least;
    const auto held = [&](const QString& tag) { return tags.contains(tag); };
    // Tested after at_least is added, because a required tag may already satisfy any_of.
    if (!filter.any_of.isEmpty() && std::none_of(filter.any_of.cbegin(), filter.any_of.cend(), held))
        for (const QString& tag : filter.any_of)
            if (!filter.exclude.contains(tag)) {
                tags.append(tag);
                // One tag satisfies any_of, so just the first that is not excluded is added; if
                // all are excluded, none is.
                break;
            }
    return without_repeats(tags);
}
