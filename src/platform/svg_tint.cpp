#include "platform/svg_tint.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QSvgRenderer>

#include <cmath>

qreal primary_device_pixel_ratio()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const qreal ratio = screen ? screen->devicePixelRatio() : 1.0;
    return ratio > 0 ? ratio : 1.0;
}

QPixmap tinted_svg_pixmap(const QString& svg_path, QSize logical_size, const QColor& colour)
{
    const qreal ratio = primary_device_pixel_ratio();
    const QSize backing(std::max(1, int(std::ceil(logical_size.width() * ratio))),
                        std::max(1, int(std::ceil(logical_size.height() * ratio))));
    QPixmap pixmap(backing);
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer(svg_path);
    if (renderer.isValid()) {
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(backing)));
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(pixmap.rect(), colour);
    }
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}
