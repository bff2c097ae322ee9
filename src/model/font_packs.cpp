/*
 * Finds font packs and drop-cap folders under the asset roots and merges them into the font tables
 * and the list of designs. A pack is a text file of literal assignments. read_pack decodes it,
 * picks out three named values, checks their shape and adds what passes to the contents gathered
 * for its root, and extend_with_font_packs lays those contents over the tables. A bad file, value
 * or entry is skipped while the rest goes on being read. For font families a later definition
 * replaces an earlier one, whereas for drop caps the first design found under a label stays.
 */
#include "model/font_packs.h"

#include "model/asset_folders.h"
#include "model/model_log.h"
#include "platform/file_limits.h"
#include "platform/literal_statements.h"
#include "platform/safe_paths.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>

namespace {

const QString BOOK_FONTS_NAME = QStringLiteral("BOOK_FONTS");
const QString SCREENPLAY_FONTS_NAME = QStringLiteral("SCREENPLAY_FONTS");
const QString BOOK_FONT_SCALING_NAME = QStringLiteral("BOOK_FONT_SCALING");

// Hundreds of thousands of families fit; a pack larger than this is no font list.
constexpr qint64 MAX_FONT_PACK_BYTES = 64'000'000;

// Python's repr of a text, as the pack warnings quote names.
QString quoted(const QString& text) { return '\'' + text + '\''; }

QString describe(const Literal& key)
{
    return key.kind == Literal::Kind::String ? quoted(key.text) : QStringLiteral("<non-string key>");
}

// The number of entries a value defines, counted whatever their shape.
int entry_count(const Literal* value)
{
    // Refused entries are included, so a map of three families with one refused is still logged as
    // 3.
    return value && value->kind == Literal::Kind::Map ? int(value->entries.size()) : 0;
}

// A family map of one pack: name -> style -> path, all strings and every path inside the
// asset tree.
FontTable read_family_map(const Literal* value, const QString& name, const QString& file)
{
    FontTable table;
    // Null means the pack gave this name no usable value. Leaving a name out is normal, and a
    // non-literal value was already logged by read_pack, so nothing is logged here.
    if (!value)
        return table;
    if (value->kind != Literal::Kind::Map) {
        qCWarning(lcModel).noquote() << QStringLiteral("Font pack %1: %2 is not a dict, ignoring").arg(file, name);
        return table;
    }
    for (const auto& [key, faces] : value->entries) {
        if (key.kind != Literal::Kind::String)
            continue;  // family names are text; anything else is no family
        if (faces.kind != Literal::Kind::Map) {
            qCWarning(lcModel).noquote()
                << QStringLiteral("Font pack %1: entry %2 is not a dict, skipping").arg(file, quoted(key.text));
            continue;
        }
        FontFaces read;
        // One bad face drops the whole family, so a family never enters the table with some of its
        // styles missing. The two flags are kept apart so that the warning can name the reason.
        bool valid = true;
        bool contained = true;
        for (const auto& [style, path] : faces.entries) {
            valid = valid && style.kind == Literal::Kind::String && path.kind == Literal::Kind::String;
            // Stops before path.text is used for something that is not a string.
            if (!valid)
                break;
            // The loop goes on after a path outside the asset folders, so a non-string face
            // further on still decides which warning is given.
            contained = contained && is_contained_relative_path(path.text);
            read.insert(style.text, path.text);
        }
        if (!valid) {
            qCWarning(lcModel).noquote() << QStringLiteral(
                                                "Font pack %1: entry %2 has non-string style or path, skipping")
                                                .arg(file, quoted(key.text));
        } else if (!contained) {
            qCWarning(lcModel).noquote() << QStringLiteral(
                                                "Font pack %1: entry %2 has a path outside the asset folders, skipping")
                                                .arg(file, quoted(key.text));
        } else {
            table.insert_or_replace(key.text, read);
        }
    }
    return table;
}

FontScaling read_scaling(const Literal* value, const QString& file)
{
    FontScaling scaling;
    if (!value)
        return scaling;
    if (value->kind != Literal::Kind::Map) {
        qCWarning(lcModel).noquote()
            << QStringLiteral("Font pack %1: BOOK_FONT_SCALING is not a dict, ignoring").arg(file);
        return scaling;
    }
    for (const auto& [key, factor] : value->entries) {
        // Unlike a bad face, which costs the whole family map entry, a bad factor costs just its
        // own line, and the other factors are kept.
        if (key.kind == Literal::Kind::String && factor.is_number())
            scaling.insert(key.text, factor.decimal);
        else
            qCWarning(lcModel).noquote()
                << QStringLiteral("Font pack %1: scaling for %2 is not a number, skipping").arg(file, describe(key));
    }
    return scaling;
}

void add_entries(FontTable& target, const FontTable& extras)
{
    for (const FontFamilyEntry& entry : extras.entries())
        target.insert_or_replace(entry.family, entry.faces);
}

// Reads one pack into `contents`; every failure is logged and leaves `contents` as it was.
void read_pack(const QString& path, FontPackContents& contents)
{
    const QString file = QFileInfo(path).fileName();
    QByteArray bytes;
    try {
        bytes = read_file_capped(path, MAX_FONT_PACK_BYTES, QStringLiteral("The pack"));
    } catch (const std::runtime_error& e) {
        qCWarning(lcModel).noquote() << QStringLiteral("Could not read font pack %1: %2").arg(file, e.what());
        return;
    }
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(bytes);
    // The decoder does not stop at invalid bytes but puts replacement characters in their place.
    // The error flag therefore has to be read after the conversion, or garbled family names would
    // get through.
    if (decoder.hasError()) {
        qCWarning(lcModel).noquote()
            << QStringLiteral("Could not read font pack %1: %2").arg(file, QStringLiteral("not valid UTF-8"));
        return;
    }

    QList<LiteralAssignment> assignments;
    try {
        assignments = read_literal_assignments(text, {BOOK_FONTS_NAME, SCREENPLAY_FONTS_NAME, BOOK_FONT_SCALING_NAME});
    } catch (const LiteralSyntaxError& e) {
        qCWarning(lcModel).noquote() << QStringLiteral("Font pack %1 has a syntax error: %2").arg(file, e.what());
        return;
    }

    QMap<QString, Literal> values;  // a later assignment to a name replaces the earlier one
    for (LiteralAssignment& assignment : assignments) {
        // A non-literal value is not stored, so an earlier literal assignment to the same name in
        // this pack stays in force.
        if (assignment.value)
            values.insert(assignment.name, std::move(*assignment.value));
        else
            qCWarning(lcModel).noquote() << QStringLiteral("Font pack %1: %2 has a non-literal value, skipping (%3)")
                                                .arg(file, assignment.name, assignment.error);
    }
    // A pack that gives none of the three names a usable value ends here, without the "loaded"
    // message.
    if (values.isEmpty())
        return;

    // The pointers lead into the map, so nothing may be added to or removed from it until their
    // last use below. The contains test keeps values[name] from creating an empty entry for a name
    // that was not assigned.
    const auto value_of = [&](const QString& name) { return values.contains(name) ? &values[name] : nullptr; };
    const Literal* book = value_of(BOOK_FONTS_NAME);
    const Literal* screenplay = value_of(SCREENPLAY_FONTS_NAME);
    const Literal* scaling = value_of(BOOK_FONT_SCALING_NAME);
    // The first change to contents. Reading and parsing come before it, which is what lets each
    // early return leave contents untouched.
    add_entries(contents.book_fonts, read_family_map(book, BOOK_FONTS_NAME, file));
    add_entries(contents.screenplay_fonts, read_family_map(screenplay, SCREENPLAY_FONTS_NAME, file));
    contents.scaling.insert(read_scaling(scaling, file));
    qCInfo(lcModel).noquote() << QStringLiteral("Font pack loaded: %1 (added %2 book, %3 screenplay, %4 scaling)")
                                     .arg(file)
                                     .arg(entry_count(book))
                                     .arg(entry_count(screenplay))
                                     .arg(entry_count(scaling));
}

void log_overrides(QStringList replaced, const QString& label)
{
    if (replaced.isEmpty())
        return;
    std::sort(replaced.begin(), replaced.end());
    qCInfo(lcModel).noquote() << QStringLiteral("Font packs overrode %1 existing %2: %3")
                                     .arg(replaced.size())
                                     .arg(label, replaced.join(QStringLiteral(", ")));
}

// Looks at the files directly in the folder, not in its subfolders; A.SVG counts as well as a.svg.
bool holds_svg(const QString& folder)
{
    const QStringList files = QDir(folder).entryList(QDir::Files);
    return std::any_of(files.begin(), files.end(),
                       [](const QString& name) { return name.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive); });
}

}  // namespace

FontPackContents discover_font_packs(const QString& root)
{
    FontPackContents contents;
    const QDir fonts(QDir(root).filePath(QStringLiteral("fonts")));
    if (!fonts.exists())
        return contents;
    // Qt matches name filters without regard to case unless told; "FONTS_A.TXT" is no pack.
    const QStringList packs =
        fonts.entryList({QStringLiteral("fonts_*.txt")}, QDir::Files | QDir::CaseSensitive, QDir::Name);
    // Packs are read in name order into the same contents, so a family defined in both fonts_a.txt
    // and fonts_b.txt takes its faces from fonts_b.txt. Such a replacement within one root does
    // not show up in the override log, which compares the finished contents with the target.
    for (const QString& name : packs)
        read_pack(fonts.filePath(name), contents);
    return contents;
}

void merge_into(FontTable& target, const FontTable& extras, const QString& label)
{
    QStringList replaced;
    // The replaced names have to be collected before add_entries runs; afterwards every extra
    // family would be found in the target.
    for (const FontFamilyEntry& entry : extras.entries())
        if (target.contains(entry.family))
            replaced.append(entry.family);
    add_entries(target, extras);
    log_overrides(replaced, label);
}

void merge_into(FontScaling& target, const FontScaling& extras, const QString& label)
{
    QStringList replaced;
    for (auto it = extras.cbegin(); it != extras.cend(); ++it) {
        // Tested before the insert below, which would otherwise make each key look like a replaced
        // one.
        if (target.contains(it.key()))
            replaced.append(it.key());
        target.insert(it.key(), it.value());
    }
    log_overrides(replaced, label);
}

void extend_with_font_packs(FontTables& tables)
{
    // Each root is merged over the result of the roots before it, so a later root wins and the log
    // also names families that came from an earlier root. Running this twice on the same tables
    // would report the packs' own families as overridden.
    for (const QString& root : asset_roots()) {
        const FontPackContents packs = discover_font_packs(root);
        merge_into(tables.BOOK_FONTS, packs.book_fonts, QStringLiteral("book fonts"));
        merge_into(tables.SCREENPLAY_FONTS, packs.screenplay_fonts, QStringLiteral("screenplay fonts"));
        merge_into(tables.BOOK_FONT_SCALING, packs.scaling, QStringLiteral("book scaling"));
    }
}

QString drop_cap_label(const QString& slug)
{
    static const QRegularExpression SEPARATORS(QStringLiteral("[_-]+"));
    QStringList words;
    // Empty parts are skipped, so "my__old-CAPS" gives "My Old Caps". A slug made of separators
    // alone gives an empty label, which discover_drop_cap_packs passes over.
    for (const QString& part : slug.split(SEPARATORS, Qt::SkipEmptyParts))
        words.append(part.left(1).toUpper() + part.mid(1).toLower());
    return words.join(' ');
}

QMap<QString, QString> discover_drop_cap_packs(const QString& root, const QSet<QString>& existing_slugs)
{
    QMap<QString, QString> designs;
    const QString caps_path = QDir(root).filePath(QStringLiteral("fonts/caps"));
    const QDir caps(caps_path);
    if (!caps.exists())
        return designs;
    // A missing folder is normal and returns quietly above, while one that exists but cannot be
    // read is worth a warning.
    if (!caps.isReadable()) {
        qCWarning(lcModel).noquote() << QStringLiteral("Could not list drop-cap directory %1: %2")
                                            .arg(caps_path, QStringLiteral("not readable"));
        return designs;
    }
    for (const QString& slug : caps.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        // The set is asked first, so the files of a folder whose slug is already known are not
        // listed.
        if (existing_slugs.contains(slug) || !holds_svg(caps.filePath(slug)))
            continue;
        const QString label = drop_cap_label(slug);
        if (label.isEmpty())
            continue;
        // Different slugs can give one label: "old-caps" and "old_caps" both become "Old Caps".
        // The label is the map's key, so the first folder in name order keeps it and the other is
        // logged.
        if (designs.contains(label)) {
            qCWarning(lcModel).noquote()
                << QStringLiteral("Drop-cap folder %1 duplicates label %2, skipping").arg(slug, quoted(label));
            continue;
        }
        designs.insert(label, slug);
        qCInfo(lcModel).noquote()
            << QStringLiteral("Drop-cap design discovered: %1 → fonts/caps/%2").arg(quoted(label), slug);
    }
    return designs;
}

QMap<QString, QString> discover_drop_cap_packs_merged(const QSet<QString>& existing_slugs)
{
    QMap<QString, QString> merged;
    QSet<QString> seen = existing_slugs;
    for (const QString& root : asset_roots()) {
        // Passing the slugs seen so far keeps a folder that exists under two roots from being
        // reported a second time.
        const QMap<QString, QString> found = discover_drop_cap_packs(root, seen);
        for (auto it = found.cbegin(); it != found.cend(); ++it) {
            // Marked as seen even when its label is already taken, so a later root does not offer
            // the same slug again.
            seen.insert(it.value());
            // The first root to supply a label keeps it, the reverse of the font tables, where a
            // later root replaces the entry.
            if (!merged.contains(it.key()))
                merged.insert(it.key(), it.value());
        }
    }
    return merged;
}
