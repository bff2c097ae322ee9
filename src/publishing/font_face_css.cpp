/*
 * Builds the font-face rules of a family by looking up its faces in a font table, finding each
 * face's file and writing one rule per file found. The book and screenplay builders differ only in
 * table, styles and declared name, and share one template. File lookups go through a single cache
 * for all threads, guarded by a mutex. It keeps failures too, so a font file added after a failed
 * lookup stays unseen until the process ends.
 */
#include "publishing/font_face_css.h"

#include "model/asset_folders.h"
#include "model/font_tables.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLoggingCategory>
#include <QMutex>
#include <QUrl>

Q_LOGGING_CATEGORY(lcFontFaces, "publishing.font_faces")

namespace {

// The trailing blank is part of the prefix, so a name that merely begins with the same letters is
// not cut.
const QString TORVEL_PREFIX = QStringLiteral("Torvel ");

struct FaceStyle {
    const char* key;
    const char* weight;
    const char* style;
};

constexpr FaceStyle BOOK_FACE_STYLES[]{
    {"regular", "normal", "normal"},
    {"bold", "bold", "normal"},
    {"italic", "normal", "italic"},
    {"bold_italic", "bold", "italic"},
};

constexpr FaceStyle SCREENPLAY_FACE_STYLES[]{
    {"regular", "normal", "normal"},
    {"bold", "bold", "normal"},
};

// Relative font path -> file address, "" for a file that was not found. Only grows.
class FontAddressCache {
public:
    QString address(const QString& relative_path)
    {
        // Held through the file search as well, so when two threads ask for the same path, the
        // second waits and reads the stored answer.
        QMutexLocker lock(&mutex_);
        const auto known = addresses_.constFind(relative_path);
        if (known != addresses_.cend())
            return known.value();
        const QString found = _locate(relative_path);
        addresses_.insert(relative_path, found);
        return found;
    }

private:
    static QString _locate(const QString& relative_path)
    {
        const QString root = _app_root();
        const QStringList candidates{
            resolve_asset(relative_path),  // the user's copy first, then the shipped one
            QDir(root).filePath(relative_path),
            QDir(QDir(root).filePath(QStringLiteral(".."))).filePath(relative_path),
            QDir::current().filePath(relative_path),
        };
        // The first candidate that exists decides, so the order of the list is the order of
        // preference, with the working folder last.
        for (const QString& candidate : candidates) {
            if (!QFileInfo::exists(candidate))
                continue;
            const QString canonical = QFileInfo(candidate).canonicalFilePath();
            if (canonical.isEmpty()) {
                qCWarning(lcFontFaces).noquote() << QStringLiteral("Cannot make a file address of '%1'").arg(candidate);
                return QString();
            }
            // Quotes are escaped too, since the address is written inside url('...').
            return QString::fromLatin1(QUrl::fromLocalFile(canonical).toEncoded()).replace('\'', QStringLiteral("%27"));
        }
        return QString();
    }

    QMutex mutex_;
    QHash<QString, QString> addresses_;
};

FontAddressCache& font_addresses()
{
    static FontAddressCache cache;
    return cache;
}

QString font_format(const QString& path)
{
    return path.endsWith(QStringLiteral(".otf"), Qt::CaseInsensitive) ? QStringLiteral("opentype")
                                                                      : QStringLiteral("truetype");
}

template <size_t N>
QString font_face_rules(const QString& family, const FontTable& table, const FaceStyle (&styles)[N],
                        const QString& declared_family)
{
    const FontFaces* faces = table.faces(family);
    if (!faces)
        return QString();
    QStringList rules;
    for (const FaceStyle& style : styles) {
        const QString path = faces->value(QString::fromLatin1(style.key));
        const QString address = path.isEmpty() ? QString() : _font_file_to_data_uri(path);
        // A face without a file gets no rule, while the family's other faces are still declared.
        if (address.isEmpty())
            continue;
        // All five values go in through one arg call. A name or an address may hold a percent sign
        // followed by a digit, and in a chain of calls a later one could take that for a place
        // marker.
        rules.append(QStringLiteral("@font-face { font-family: %1; font-weight: %2; font-style: %3; "
                                    "src: url('%4') format('%5'); font-display: block; }")
                         .arg(css_quoted(declared_family), QLatin1String(style.weight), QLatin1String(style.style),
                              address, font_format(path)));
    }
    return rules.join('\n');
}

}  // namespace

QString css_quoted(const QString& text)
{
    // With a less-than sign between a and b, the result is 'a\3c b'. Without the blank, b would be
    // read as one more hexadecimal digit.
    QString quoted = QStringLiteral("'");
    for (const QChar c : text) {
        // A hexadecimal escape ends at the blank after it; the others stand for themselves.
        if (c == u'\\' || c == u'\'')
            quoted += QStringLiteral("\\") + c;
        else if (c == u'<' || c == u'>' || c == u'\n' || c == u'\r')
            quoted += QStringLiteral("\\%1 ").arg(c.unicode(), 0, 16);
        else
            quoted += c;
    }
    return quoted + u'\'';
}

QString book_font_key(const QString& family)
{
    // Empty for a name no longer than the prefix; the prefix test below returns shorter names
    // whole.
    const QString rest = family.mid(TORVEL_PREFIX.size());
    return family.startsWith(TORVEL_PREFIX, Qt::CaseInsensitive) && font_tables().BOOK_FONTS.contains(rest) ? rest
                                                                                                            : family;
}

QString build_book_font_face_css(const QString& family, const QString& declared_family)
{
    const QString key = book_font_key(family);
    // Without a declared name the rules use the key, so a prefixed book family is declared without
    // its prefix.
    return font_face_rules(key, font_tables().BOOK_FONTS, BOOK_FACE_STYLES,
                           declared_family.isEmpty() ? key : declared_family);
}

QString build_screenplay_font_face_css(const QString& family)
{
    return font_face_rules(family, font_tables().SCREENPLAY_FONTS, SCREENPLAY_FACE_STYLES, family);
}

QString _font_file_to_data_uri(const QString& relative_path) { return font_addresses().address(relative_path); }

QString _app_root()
{
    const QString resource_dir = _resource_dir();
    return resource_dir.isEmpty() ? QDir::currentPath() : resource_dir;
}
