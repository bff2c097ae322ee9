/*
 * Finds the SVG marker icons in the merged asset folders and draws one on request, in a given
 * colour and size, as a PNG data address. list_icon_data_uri asks a process-wide cache first and
 * goes on to draw_icon only when the key is unknown. The names on offer are a separate list that
 * the caller fills; drawing does not consult it.
 */
#include "publishing/list_icons.h"

#include "model/asset_folders.h"
#include "model/svg_recolour.h"
#include "platform/safe_paths.h"
#include "publishing/picture_data_uri.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>

namespace {

// Drawn four times larger than shown, so the renderer scales it down sharply.
constexpr int ICON_OVERSAMPLING = 4;
// A marker size from a file is not trusted to be sane; larger markers are scaled up from this.
constexpr int LARGEST_DRAWN_ICON = 256;

class RecolouredIconCache {
public:
    std::optional<QString> find(const QString& key) const
    {
        // The answer is copied out while the lock is held, because another thread's insert may
        // rehash the table. The lock does not span find and insert, so two threads that miss the
        // same key both draw it and the later insert stays.
        QMutexLocker lock(&mutex_);
        const auto known = icons_.constFind(key);
        return known == icons_.cend() ? std::nullopt : std::optional<QString>(known.value());
    }
    void insert(const QString& key, const QString& address)
    {
        QMutexLocker lock(&mutex_);
        icons_.insert(key, address);
    }

private:
    mutable QMutex mutex_;
    QHash<QString, QString> icons_;  // by file name, colour and size
};

// Has no lock, unlike the icon cache, so it must stay on one thread.
QStringList& offered_icons()
{
    static QStringList icons;
    return icons;
}

RecolouredIconCache& icon_cache()
{
    static RecolouredIconCache cache;
    return cache;
}

QString draw_icon(const QString& file_name, const QString& colour, int size)
{
    if (!is_plain_name(file_name) || size <= 0)
        return QString();
    QFile file(resolve_asset(LIST_ICONS_FOLDER + '/' + file_name));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QSvgRenderer renderer(recoloured_svg(QString::fromUtf8(file.readAll()), colour).toUtf8());
    if (!renderer.isValid())
        return QString();
    // Size 18 gives a picture 72 dots wide; size 1000 is held to 256 and gives 1024.
    const int side = std::min(size, LARGEST_DRAWN_ICON) * ICON_OVERSAMPLING;
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    renderer.render(&painter, QRectF(0, 0, side, side));
    painter.end();
    return png_data_uri(image);
}

}  // namespace

QStringList discover_list_icons()
{
    QStringList names;
    for (const QString& folder : merged_dirs(LIST_ICONS_FOLDER))
        for (const QString& name : QDir(folder).entryList(QDir::Files))
            if (name.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive) && !names.contains(name))
                names.append(name);
    // QString's order goes by character code, so "Zig.svg" comes before "arrow.svg".
    std::sort(names.begin(), names.end());
    return names;
}

QStringList available_list_icons() { return offered_icons(); }

void set_available_list_icons(const QStringList& file_names) { offered_icons() = file_names; }

QString list_icon_data_uri(const QString& file_name, const QString& colour, int size)
{
    // The null character keeps the parts apart: without it, colour "#444" at size 18 and colour
    // "#4441" at size 8 would share a key.
    const QString key = QStringList{file_name, colour, QString::number(size)}.join(QChar(0));
    if (const std::optional<QString> known = icon_cache().find(key))
        return *known;
    const QString address = draw_icon(file_name, colour, size);
    if (!address.isEmpty())  // a file that appears later is drawn then
        icon_cache().insert(key, address);
    return address;
}
