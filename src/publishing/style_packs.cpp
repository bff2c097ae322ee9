/*
 * Writes style packs with two levels of failure: a style that cannot be used is logged and left
 * out, while a pack that cannot be created or committed ends in a ZipError. Each style is read and
 * parsed in full before its entry is started, so broken JSON never reaches the archive. Cleaning a
 * proposed file name is a separate step that the writer does not apply itself.
 */
#include "publishing/style_packs.h"

#include "platform/file_faults.h"
#include "platform/json_text.h"
#include "platform/zip_archive.h"
#include "publishing/publisher_log.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

namespace {

const QString PACK_FALLBACK_NAME = QStringLiteral("torvel-styles");
const QString STYLE_EXTENSION = QStringLiteral(".json");

// The style's JSON in the style file form; throws JsonError (or std::runtime_error for a file
// that cannot be read).
QByteArray style_entry_bytes(const QString& path)
{
    QFile file(path);
    if (!open_file(file, QIODevice::ReadOnly))
        throw std::runtime_error(file.errorString().toStdString());
    const QByteArray text = file.readAll();
    // Parsing and dumping again gives each entry the same indent of 2, whatever the source layout,
    // and throws on broken JSON.
    const std::string json = dumps(loads(std::string_view(text.constData(), std::size_t(text.size()))), {.indent = 2});
    return QByteArray::fromStdString(json);
}

QString trimmed_of(QString text, QChar c)
{
    while (text.startsWith(c))
        text.remove(0, 1);
    while (text.endsWith(c))
        text.chop(1);
    return text;
}

}  // namespace

int _build_tvla_for_styles(const QString& pack_path, const QStringList& style_paths)
{
    // QSaveFile collects the output in a temporary file, so an exception before commit leaves an
    // existing pack untouched.
    QSaveFile out(pack_path);
    if (!out.open(QIODevice::WriteOnly))
        throw ZipError(QStringLiteral("Could not create %1: %2").arg(pack_path, out.errorString()).toStdString());
    ZipWriter writer(out);
    int written = 0;
    for (const QString& path : style_paths) {
        if (path.isEmpty() || !QFileInfo(path).isFile()) {
            qCDebug(lcPublisher).noquote() << "Export: skipping missing style file" << path;
            continue;
        }
        QString file_name = QFileInfo(path).fileName();
        // "Noir.JSON" keeps its name, while "Noir" becomes "Noir.json".
        if (!file_name.endsWith(STYLE_EXTENSION, Qt::CaseInsensitive))
            file_name += STYLE_EXTENSION;
        QByteArray entry;
        try {
            entry = style_entry_bytes(path);
        } catch (const std::exception& error) {
            qCWarning(lcPublisher).noquote() << "Export: skipping unreadable style" << path << error.what();
            continue;
        }
        try {
            writer.add(("styles/" + file_name).toStdString(), entry, ZipCompression::Deflated);
            ++written;
        } catch (const ZipError& error) {
            qCWarning(lcPublisher).noquote() << "Export: could not add style" << path << error.what();
        }
    }
    // The archive must be finished before commit, which closes the file and moves it into place.
    writer.close();
    if (!out.commit())
        throw ZipError(QStringLiteral("Could not write %1: %2").arg(pack_path, out.errorString()).toStdString());
    // May be 0: the pack is still written when every style was skipped.
    return written;
}

QString _sanitise_tvla_filename(const QString& name)
{
    if (name.isEmpty())
        return PACK_FALLBACK_NAME;
    QString safe = name;
    static const QRegularExpression REFUSED(QStringLiteral("[<>:\"/\\\\|?*\\x{0}]"));
    safe.replace(REFUSED, QStringLiteral("_"));
    // Blanks go first so that the dots behind them are reached: " .draft. " becomes "draft", and
    // "..." leaves nothing.
    safe = trimmed_of(safe.trimmed(), u'.');
    return safe.isEmpty() ? PACK_FALLBACK_NAME : safe;
}
