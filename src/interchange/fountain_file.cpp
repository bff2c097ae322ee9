/*
 * Turns a file on disk into a measured script in one pass: the text is split into lines, the lines
 * are parsed into elements, and the elements are measured into scenes. The title page is read from
 * the same lines, not from the elements. Each stage reports to the log as it finishes.
 */
#include "interchange/fountain_file.h"

#include "platform/file_limits.h"

#include <QFileInfo>

FountainFile read_fountain_file(const QString& path, const ImportLog& log)
{
    const QString text = QString::fromUtf8(read_file_capped(path, MAX_FOUNTAIN_FILE_BYTES, QStringLiteral("The file")));
    const QStringList lines = fountain_text_lines(text);
    log(QStringLiteral("Loaded %1 raw lines").arg(lines.size()));
    const QList<FountainElement> elements = parse_fountain_lines(lines);
    log(QStringLiteral("Parsed %1 elements").arg(elements.size()));
    FountainFile file{fountain_script(elements), read_fountain_title_page(lines),
                      elements.isEmpty() ? fountain_unprinted_contents(lines) : QString()};
    log(QStringLiteral("Detected %1 fountain scenes before merging short scenes").arg(file.script.scenes.size()));
    log(QStringLiteral("Estimated screenplay length: %1 counted lines → %2 pages (≈54 lines/page)")
            .arg(file.script.total_lines)
            .arg(file.script.pages()));
    if (!file.title_page.title.isEmpty())
        log(QStringLiteral("Title from the title page: %1").arg(file.title_page.title));
    if (!file.title_page.author.isEmpty())
        log(QStringLiteral("Author from the title page: %1").arg(file.title_page.author));
    // An empty script is logged, not thrown, so the caller still gets a result and must check for
    // scenes itself.
    if (elements.isEmpty())
        log(file.nothing_to_import(path));
    return file;
}

QString FountainFile::nothing_to_import(const QString& path) const
{
    // With "3 notes" found the sentence ends ", only 3 notes."; with nothing found it ends in a
    // bare full stop.
    const QString found = unprinted_contents.isEmpty() ? QStringLiteral(".") : QStringLiteral(", only ") + unprinted_contents + u'.';
    return QStringLiteral("“%1” was read, but it holds no scene heading, action or dialogue to import%2")
        .arg(QFileInfo(path).fileName(), found);
}
