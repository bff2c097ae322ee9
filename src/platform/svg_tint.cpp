#include "platform/svg_tint.h"

#include <QDateTime>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmapCache>
#include <QScreen>
#include <QSvgRenderer>

#include <cmath>
#include <functional>
#include <optional>

qreal primary_device_pixel_ratio()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const qreal ratio = screen ? screen->devicePixelRatio() : 1.0;
    return ratio > 0 ? ratio : 1.0;
}

namespace {

QSize backing_size(QSize logical_size, qreal ratio)
{
    return {std::max(1, int(std::ceil(logical_size.width() * ratio))),
            std::max(1, int(std::ceil(logical_size.height() * ratio)))};
}

// A transparent pixmap of `backing` size on which `draw` paints a shape that is then filled with
// `colour`.
QPixmap filled_shape(QSize backing, qreal ratio, const QColor& colour, const std::function<bool(QPainter&)>& draw)
{
    QPixmap pixmap(backing);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (draw(painter)) {
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(pixmap.rect(), colour);
    }
    painter.end();
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

// The drawing rendered at `backing` size, kept by `drawing_key`: an icon is often wanted in
// several colours (a state each), and each colour is filled over the one rendering; none when the
// file does not render.
std::optional<QPixmap> rendered_svg(const QString& svg_path, const QString& drawing_key, QSize backing)
{
    const QString key = QStringLiteral("svg_drawing:") + drawing_key;
    QPixmap drawing;
    if (QPixmapCache::find(key, &drawing))
        return drawing;
    QSvgRenderer renderer(svg_path);
    if (!renderer.isValid())
        return std::nullopt;
    drawing = QPixmap(backing);
    drawing.fill(Qt::transparent);
    QPainter painter(&drawing);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(backing)));
    painter.end();
    QPixmapCache::insert(key, drawing);
    return drawing;
}

}  // namespace

QPixmap tinted_svg_pixmap(const QString& svg_path, QSize logical_size, const QColor& colour)
{
    const qreal ratio = primary_device_pixel_ratio();
    const QSize backing = backing_size(logical_size, ratio);
    // Kept by file, its last change, size and colour: buttons tint again at every hover, check
    // and style change, and parsing the drawing each time costs a tab's tool bar milliseconds.
    const QString drawing_key =
        QStringLiteral("%1:%2:%3x%4")
            .arg(svg_path, QString::number(QFileInfo(svg_path).lastModified().toMSecsSinceEpoch()))
            .arg(backing.width())
            .arg(backing.height());
    const QString key = QStringLiteral("tinted_svg:%1@%2:%3").arg(drawing_key).arg(ratio).arg(colour.rgba());
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    const std::optional<QPixmap> drawing = rendered_svg(svg_path, drawing_key, backing);
    pixmap = filled_shape(backing, ratio, colour, [&](QPainter& painter) {
        if (drawing)
            painter.drawPixmap(QPoint(0, 0), *drawing);
        return drawing.has_value();
    });
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

QIcon tinted_icon(const QIcon& icon, QSize logical_size, const QColor& colour)
{
    const qreal ratio = primary_device_pixel_ratio();
    const QSize backing = backing_size(logical_size, ratio);
    return QIcon(filled_shape(backing, ratio, colour, [&](QPainter& painter) {
        painter.drawPixmap(QRect(QPoint(0, 0), backing), icon.pixmap(logical_size, ratio));
        return true;
    }));
}
