#include "app/splash_child.h"

#include "platform/svg_tint.h"

#include <QApplication>
#include <QFileInfo>
#include <QPixmap>
#include <QSplashScreen>

#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

// The image to show: the plain one, or on a high-density screen its retina variant drawn at
// the plain image's size.
QPixmap splash_pixmap(const QString& image_path)
{
    QPixmap image(image_path);
    const QString retina = retina_variant_path(image_path);
    if (primary_device_pixel_ratio() > 1.0 && QFileInfo::exists(retina) && !image.isNull() && image.width() > 0) {
        QPixmap variant(retina);
        if (!variant.isNull()) {
            variant.setDevicePixelRatio(qreal(variant.width()) / image.width());
            return variant;
        }
    }
    return image;
}

// Quits the event loop once the parent closes our standard input; the parent's pipe closing is
// the only signal the child gets.
void quit_when_stdin_closes()
{
    std::thread([] {
        char buffer[256];
        while (std::fread(buffer, 1, sizeof buffer, stdin) > 0) {
        }
        if (!QMetaObject::invokeMethod(qApp, "quit", Qt::QueuedConnection))
            std::_Exit(0);
    }).detach();
}

}  // namespace

QString retina_variant_path(const QString& image_path)
{
    const QFileInfo file(image_path);
    const QString suffix = file.suffix();
    const QString stem = suffix.isEmpty() ? image_path : image_path.left(image_path.size() - suffix.size() - 1);
    return stem + QStringLiteral("_retina") + (suffix.isEmpty() ? QString() : '.' + suffix);
}

int run_splash_child(int argc, char** argv, const QString& image_path)
{
    if (!QFileInfo::exists(image_path))
        return 0;
    QApplication app(argc, argv);
    const QPixmap pixmap = splash_pixmap(image_path);
    if (pixmap.isNull())
        return 0;
    QSplashScreen splash(pixmap, Qt::WindowStaysOnTopHint);
    splash.show();
    quit_when_stdin_closes();
    return QApplication::exec();
}
