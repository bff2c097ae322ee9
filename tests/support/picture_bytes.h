// Picture files the tests make: whole ones from Qt's own encoders, a GIF (Qt writes none), and
// PNG headers that declare any size without the data to back it.
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QtEndian>

// A picture of `size` with rows and columns that differ, encoded as `format` ("jpg", "png", "bmp").
inline QByteArray encoded_picture(QSize size, const char* format)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(x * 7 % 256, y * 5 % 256, (x + y) % 256));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A GIF of `size`, its LZW codes written nine bits wide without compressing: a clear code resets
// the table before it would need wider codes.
inline QByteArray uncompressed_gif(QSize size)
{
    QByteArray gif("GIF89a");
    const auto little_16 = [&gif](int value) { gif.append(char(value & 0xFF)).append(char(value >> 8)); };
    little_16(size.width());
    little_16(size.height());
    gif.append(char(0xF7)).append(char(0)).append(char(0));  // a global table of 256 colours
    for (int i = 0; i < 256; ++i)
        gif.append(char(i)).append(char(255 - i)).append(char(i / 2));
    gif.append(',');
    little_16(0);
    little_16(0);
    little_16(size.width());
    little_16(size.height());
    gif.append(char(0)).append(char(8));  // no local table; 8-bit codes

    constexpr int CLEAR = 256, END = 257, CODES_BEFORE_WIDER = 254;
    QByteArray packed;
    quint32 bits = 0;
    int bit_count = 0;
    const auto put = [&](int code) {
        bits |= quint32(code) << bit_count;
        for (bit_count += 9; bit_count >= 8; bit_count -= 8, bits >>= 8)
            packed.append(char(bits & 0xFF));
    };
    put(CLEAR);
    for (int i = 0, since_clear = 0; i < size.width() * size.height(); ++i) {
        put(i * 7 % 256);
        if (++since_clear == CODES_BEFORE_WIDER) {
            put(CLEAR);
            since_clear = 0;
        }
    }
    put(END);
    if (bit_count > 0)
        packed.append(char(bits & 0xFF));
    for (qsizetype at = 0; at < packed.size(); at += 255) {
        const QByteArray block = packed.mid(at, 255);
        gif.append(char(block.size())).append(block);
    }
    return gif.append(char(0)).append(';');
}

// CRC-32 as PNG chunks carry it; the decoder refuses a header whose CRC is wrong.
inline quint32 png_crc(QByteArrayView bytes)
{
    quint32 crc = 0xFFFFFFFF;
    for (const char byte : bytes) {
        crc ^= uchar(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A PNG that declares `size` in its header and ends properly, its pixel data an empty stream: it is
// cheap to make at any size, and decoding it fails, so a check that comes too late shows.
inline QByteArray png_declaring(QSize size)
{
    QByteArray png("\x89PNG\r\n\x1A\n");
    const auto chunk = [&png](const char* type, const QByteArray& data) {
        const QByteArray typed = QByteArray(type) + data;
        char length[4];
        qToBigEndian(quint32(data.size()), length);
        png.append(length, 4).append(typed);
        char crc[4];
        qToBigEndian(png_crc(typed), crc);
        png.append(crc, 4);
    };
    QByteArray header(13, '\0');
    qToBigEndian(quint32(size.width()), header.data());
    qToBigEndian(quint32(size.height()), header.data() + 4);
    header[8] = 8;  // bits per sample
    header[9] = 2;  // RGB
    chunk("IHDR", header);
    chunk("IDAT", QByteArray("\x78\x9C\x03\x00\x00\x00\x00\x01", 8));  // zlib of nothing
    chunk("IEND", QByteArray());
    return png;
}
