// Pictures handed to the renderer inline, as "data:" addresses.
#pragma once

#include <QImage>
#include <QString>

// "data:image/png;base64," followed by the picture as PNG in Base64.
QString png_data_uri(const QImage& image);
