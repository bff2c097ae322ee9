/*
 * Makes a package open like a project of a real installation, by copying files from a skeleton
 * folder and then rewriting the interface state. XML and ini files are edited as text with
 * patterns instead of being parsed, so content that no pattern touches stays as it was.
 * write_interface_state edits the files it finds in the package, so it belongs after
 * overlay_skeleton, which replaces the whole settings folder. Missing skeleton parts are
 * tolerated, while files that cannot be read or replaced during the overlay or rewrite throw.
 */
#include "interchange/scriv_interface_state.h"

#include "interchange/scriv_format.h"
#include "interchange/scriv_files.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <stdexcept>

namespace scriv {
namespace {

constexpr int SKELETON_HEAD_CHARACTERS = 4000;

// One line per UUID, in the order given; an empty list gives empty text, which leaves the
// surrounding element without children.
QString item_ids(const QStringList& uuids, const QString& indent)
{
    QString out;
    for (const QString& uuid : uuids)
        out += indent + QStringLiteral("<ItemID>") + uuid + QStringLiteral("</ItemID>\n");
    return out;
}

// Builds the whole document for a package without a usable one. The selected item is written
// twice, as the binder's selection and as the editor's content, so that the editor shows the item
// highlighted in the binder. Without a selected item both elements are written empty.
QString new_ui_common(const InterfaceTargets& targets)
{
    const QString selected = targets.selected.value_or(QString());
    const QString selection = targets.selected ? QStringLiteral("    <Selection>\n      <ItemID>") + selected
                                                     + QStringLiteral("</ItemID>\n    </Selection>\n")
                                               : QStringLiteral("    <Selection/>\n");
    const QString content = targets.selected ? QStringLiteral("      <Content>\n        <ItemID>") + selected
                                                   + QStringLiteral("</ItemID>\n      </Content>\n")
                                             : QStringLiteral("      <Content/>\n");
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<UIStates>\n  <Binder Show=\"Yes\">\n"
                          "    <ExpandedItems>\n")
           + item_ids(targets.expanded, QStringLiteral("      ")) + QStringLiteral("    </ExpandedItems>\n") + selection
           + QStringLiteral("  </Binder>\n  <Inspector Show=\"Yes\" View=\"Notes\"/>\n"
                            "  <Editors Primary=\"Editor1\" Active=\"Editor1\">\n    <Editor1>\n"
                            "      <View CurrentViewMode=\"Single\"/>\n")
           + content + QStringLiteral("    </Editor1>\n  </Editors>\n</UIStates>\n");
}

// The first `element` holding an ItemID gets `uuid` as that ItemID.
QString with_first_item_id(QString text, const QString& element, const QString& uuid)
{
    // Excluding "/" from the start tag passes over self-closing elements, and the lookahead stops
    // the search at the element's own end tag. Without them, "<Selection/>" could match on into a
    // later element and change an ItemID that belongs there.
    const QRegularExpression pattern(
        QStringLiteral("(<%1\\b[^>/]*>(?:(?!</%1>).)*?<ItemID>)[^<]*(</ItemID>)").arg(element),
        QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = pattern.match(text);
    if (match.hasMatch())
        text.replace(match.capturedStart(), match.capturedLength(), match.captured(1) + uuid + match.captured(2));
    return text;
}

// Throws instead of returning empty data, so an unreadable file is not taken for an empty one and
// written back that way.
QByteArray read_all(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("cannot read %1").arg(path).toStdString());
    return file.readAll();
}

}  // namespace

std::optional<Skeleton> find_skeleton(const QStringList& candidates)
{
    for (const QString& dir : candidates) {
        // QDir takes an empty path for the current directory, which must not pass as a candidate.
        if (dir.isEmpty())
            continue;
        const QDir folder(dir);
        if (folder.exists(SETTINGS_FOLDER) || QFileInfo(folder.filePath(VERSION_FILE)).isFile())
            return Skeleton{folder.absolutePath(), read_skeleton_attributes(folder.absolutePath())};
    }
    return std::nullopt;
}

// The attributes are optional extras: a missing index, an unreadable one or one without the start
// tag gives empty attributes, not an error.
IndexAttributes read_skeleton_attributes(const QString& dir)
{
    IndexAttributes attributes;
    // Sorting makes the choice among several index files the same on every run.
    const QStringList indexes =
        QDir(dir).entryList({QStringLiteral("*") + INDEX_SUFFIX}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    if (indexes.isEmpty())
        return attributes;
    QFile file(QDir(dir).filePath(indexes.first()));
    if (!file.open(QIODevice::ReadOnly))
        return attributes;
    // A UTF-8 character takes at most four bytes, so 16,000 bytes of a longer file decode to at
    // least 4,000 characters, and one cut in half at the end of the read falls beyond those kept.
    const QString head = QString::fromUtf8(file.read(SKELETON_HEAD_CHARACTERS * 4)).left(SKELETON_HEAD_CHARACTERS);
    static const QRegularExpression START_TAG(QStringLiteral("<ScrivenerProject\\b([^>]*)>"));
    const QRegularExpressionMatch tag = START_TAG.match(head);
    if (!tag.hasMatch())
        return attributes;
    const QString attrs = tag.captured(1);
    const auto attribute = [&attrs](const QString& name) -> std::optional<QString> {
        // The word boundary keeps "Version" from matching at the end of a longer attribute name.
        // An attribute that is present but empty gives an empty string, not none.
        const QRegularExpression pattern(QStringLiteral("\\b%1\\s*=\\s*\"([^\"]*)\"").arg(name));
        const QRegularExpressionMatch match = pattern.match(attrs);
        return match.hasMatch() ? std::optional<QString>(match.captured(1)) : std::nullopt;
    };
    attributes.version = attribute(QStringLiteral("Version"));
    attributes.creator = attribute(QStringLiteral("Creator"));
    attributes.templ = attribute(QStringLiteral("Template"));
    return attributes;
}

void overlay_skeleton(const QString& package_dir, const Skeleton& skeleton)
{
    const QDir from(skeleton.dir);
    const QDir to(package_dir);
    // A file the skeleton lacks leaves the package's own in place.
    for (const QString& name : {VERSION_FILE, STYLES_FILE})
        if (QFileInfo(from.filePath(name)).isFile())
            write_file(to.filePath(name), read_all(from.filePath(name)));
    if (!from.exists(SETTINGS_FOLDER))
        return;
    QDir settings(to.filePath(SETTINGS_FOLDER));
    // The old folder goes first, since files that only it holds would otherwise remain among the
    // skeleton's settings.
    if (settings.exists() && !settings.removeRecursively())
        throw std::runtime_error("cannot replace the package's settings folder");
    copy_folder(from.filePath(SETTINGS_FOLDER), to.filePath(SETTINGS_FOLDER));
}

QString ui_common_xml(const QString& existing, const InterfaceTargets& targets)
{
    // An empty string, which stands for a missing file, also ends up here.
    if (!existing.contains(QStringLiteral("<UIStates")) || !existing.contains(QStringLiteral("ExpandedItems")))
        return new_ui_common(targets);
    // The self-closing form must be tried first. The second form would accept "<ExpandedItems/>"
    // as a start tag and swallow everything up to some later end tag. HISTORY below is ordered the
    // same way.
    static const QRegularExpression EXPANDED(
        QStringLiteral("<ExpandedItems\\b[^>]*/>|<ExpandedItems\\b[^>]*>.*?</ExpandedItems>"),
        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression HISTORY(
        QStringLiteral("<NavigationHistory\\b[^>]*/>|<NavigationHistory\\b[^>]*>.*?</NavigationHistory>"),
        QRegularExpression::DotMatchesEverythingOption);
    QString text = existing;
    text.replace(EXPANDED, QStringLiteral("<ExpandedItems>\n") + item_ids(targets.expanded, QString())
                               + QStringLiteral("</ExpandedItems>"));
    if (targets.selected) {
        text = with_first_item_id(text, QStringLiteral("Selection"), *targets.selected);
        text = with_first_item_id(text, QStringLiteral("Content"), *targets.selected);
    }
    // The recorded history may name items of the skeleton's project, so it is emptied.
    text.replace(HISTORY, QStringLiteral("<NavigationHistory CurrentIndex=\"-1\"/>"));
    return text;
}

std::optional<QString> ui_ini(const QString& existing, const InterfaceTargets& targets)
{
    if (!existing.contains(QStringLiteral("expandedBinderItemsUuids")))
        return std::nullopt;
    QStringList lines = existing.split(u'\n');
    for (QString& line : lines) {
        // The key is all that stands before the first "=", so "expandedBinderItemsUuids=A, B"
        // becomes "expandedBinderItemsUuids=X, Y" for the targets X and Y. A line without "=" is
        // compared whole.
        const QString key = line.section(u'=', 0, 0).trimmed();
        if (key == QLatin1String("expandedBinderItemsUuids"))
            line = key + u'=' + targets.expanded.join(QStringLiteral(", "));
        else if (key == QLatin1String("firstEditorSourceUuids"))
            line = key + u'=' + targets.selected.value_or(QString());
    }
    // A "[Layout]" section after all the others holds window geometry of the machine the skeleton
    // came from.
    qsizetype layout = lines.size() - 1;
    // Searches from the end for the last such header; layout is -1 when there is none.
    while (layout >= 0 && lines.at(layout).trimmed() != QLatin1String("[Layout]"))
        --layout;
    if (layout >= 0) {
        // The cut below runs to the end of the file, so it is made only if no other section header
        // follows; otherwise that section would go too.
        const bool last_section = std::none_of(lines.cbegin() + layout + 1, lines.cend(),
                                               [](const QString& line) { return line.trimmed().startsWith(u'['); });
        if (last_section)
            lines.erase(lines.begin() + layout, lines.end());
    }
    QString text = lines.join(u'\n');
    // The final newline is an empty last line after the split and disappears with the section.
    // "[A]\nx=1\n[Layout]\ng=2\n" splits into five lines, two remain, and the newline is put back
    // here.
    if (existing.endsWith(u'\n') && !text.endsWith(u'\n'))
        text += u'\n';
    return text;
}

// The common file is written in any case and created when missing. The ini file is changed only if
// it exists and ui_ini recognises it.
void write_interface_state(const QString& package_dir, const InterfaceTargets& targets)
{
    const QDir package(package_dir);
    const QString common_path = package.filePath(UI_COMMON_FILE);
    const QString common = QFileInfo(common_path).isFile() ? QString::fromUtf8(read_all(common_path)) : QString();
    write_file(common_path, ui_common_xml(common, targets).toUtf8());
    const QString ini_path = package.filePath(UI_INI_FILE);
    if (!QFileInfo(ini_path).isFile())
        return;
    if (const auto ini = ui_ini(QString::fromUtf8(read_all(ini_path)), targets))
        write_file(ini_path, ini->toUtf8());
}

}  // namespace scriv
