/*
 * Encodes the picture straight into a buffer in memory, so no file is written.
 */
#include "publishing/png_data_uri.h"

#include <QBuffer>

QString png_data_uri(const QImage& image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}
