// Picture files a writer picks from disk. The header is checked against the program's limits
// before a pixel is decoded (a small file may declare billions of pixels), and a picture whose
// data stops short is refused: decoders fill the missing rows with grey and report success.
#pragma once

#include <QByteArrayView>
#include <QImage>
#include <QSize>
#include <QString>

#include <stdexcept>
#include <string>

class QImageReader;

// Past these a picture costs seconds and gigabytes to decode; photographs from all but
// medium-format cameras stay below them.
inline constexpr int MAX_PICTURE_SIDE = 30'000;
inline constexpr qint64 MAX_PICTURE_PIXELS = 64'000'000;
// The largest picture file read: a picture at the pixel limit, uncompressed at three bytes a pixel.
inline constexpr qint64 MAX_PICTURE_FILE_BYTES = 200'000'000;

// A picture refused. The message says why in the words a writer reads after the file's name.
class PictureFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What a writer reads when a picture file is refused: the file's name and why, "photo.png: The
// picture is 60000 x 60000 pixels, longer than ...".
QString picture_refusal_text(const QString& path, const PictureFileError& error);

// The size the picture's header declares, read without decoding. Throws PictureFileError when the
// header cannot be read or declares more than the limits allow.
QSize checked_picture_size(QImageReader& reader);

// The checks of read_picture_file on a picture already in memory, without decoding it: the header
// within the limits and the data complete (a JPEG to its end-of-image marker, a PNG to its IEND
// chunk, a GIF to its trailer, a BMP to its last row). Throws PictureFileError.
void check_picture_data(QByteArrayView bytes);

// The picture at `path`, decoded whole, scaled down to `max_width` when wider (0 keeps its size).
// Throws PictureFileError for a file that is too large, no picture, damaged or incomplete, and for
// a picture whose decoding needs more memory than Qt allows one picture (a picture decoded at full
// size, or by a decoder that scales only afterwards, may need hundreds of megabytes).
QImage read_picture_file(const QString& path, int max_width = 0);

// The picture as PNG in Base64, as pictures are stored in records (Sources items, cards).
std::string png_base64(const QImage& image);
