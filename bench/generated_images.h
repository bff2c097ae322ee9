// The images the large benchmark project carries: 50 distinct pictures of about 200 KB, each used
// by a Sources item and by a designer item, as a writer's research folder and cover pages would.
#pragma once

#include "model/project.h"

#include <QBuffer>
#include <QImage>
#include <QRandomGenerator>

inline constexpr int GENERATED_IMAGES = 50;

inline QByteArray generated_noise_png(QRandomGenerator& random)
{
    constexpr int SIDE = 256;  // random RGB pixels do not compress: about 200 KB as PNG
    QImage image(SIDE, SIDE, QImage::Format_RGB888);
    for (int y = 0; y < SIDE; ++y) {
        uchar* line = image.scanLine(y);
        for (int x = 0; x < SIDE * 3; ++x)
            line[x] = uchar(random.bounded(256));
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// The images go where the program keeps them: a Sources folder and the designer's items. Returns
// the bytes of the pictures.
inline qint64 add_generated_images(Project& project)
{
    QRandomGenerator random(11);
    qint64 image_bytes = 0;
    ordered_json sources = ordered_json::array();
    ordered_json items = ordered_json::array();
    for (int i = 0; i < GENERATED_IMAGES; ++i) {
        const QByteArray png = generated_noise_png(random);
        image_bytes += png.size();
        const std::string base64 = png.toBase64().toStdString();
        const std::string name = "picture-" + std::to_string(i + 1) + ".png";
        sources.push_back({{"id", "source-" + std::to_string(i)}, {"name", name}, {"type", "image"}, {"b64", base64}});
        items.push_back(
            {{"id", "item-" + std::to_string(i)}, {"kind", "image"}, {"x", 10 * i}, {"pixmap_b64", base64}});
    }
    project.gallery_albums = ordered_json{{"Pictures", std::move(sources)}};
    project.designer_state_cached = ordered_json{{"items", std::move(items)}};
    return image_bytes;
}
