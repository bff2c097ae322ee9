// Pictures handed to the renderer inline, as "data:" addresses, for the few a document shows
// once (a cover, a code); and the checks of picture data and files before the renderer gets them.
#pragma once

#include <QByteArrayView>
#include <QImage>
#include <QString>
#include <QStringView>

// "data:image/png;base64," followed by the picture as PNG in Base64.
QString png_data_uri(const QImage& image);

// The type the picture's first bytes tell: "image/jpeg", "image/gif", "image/webp", else
// "image/png".
QString sniffed_picture_type(QByteArrayView head);

// The text without its white space when what is left is Base64 (letters, digits, "+", "/" and
// at most two "=" at the end), else "". Only such text may stand in an address in HTML or CSS.
QByteArray checked_base64(QByteArrayView text);
QString checked_base64(QStringView text);
// The bytes Base64 text stands for, its white space ignored; "" when the text is no Base64 as
// checked_base64 tells it. One pass, without a copy of the text.
QByteArray decoded_base64(QByteArrayView text);

// The type of a picture given as Base64 text, read from its first bytes.
QString base64_picture_type(QByteArrayView base64);

// "data:<type>;base64,<data>" for Base64 picture data, its type read from its first bytes; ""
// when the text is empty or no Base64.
QString base64_picture_data_uri(QStringView base64);

// The bytes of a picture file, unchecked. Throws std::runtime_error saying why in a writer's words
// when the file is missing, larger than the renderer takes or unreadable.
QByteArray read_picture_file_bytes(const QString& path, const QString& what);
// The bytes of a picture file for the renderer. A picture Qt can read is checked whole first.
// Throws std::runtime_error saying why in a writer's words when the file is missing, larger than
// the renderer takes, unreadable or damaged. `what` names the file in the messages ("The cover
// image").
QByteArray read_picture_file_checked(const QString& path, const QString& what);
// The type of a picture file: from its extension when that names a picture type, else from its
// first bytes.
QString picture_file_type(const QString& path, QByteArrayView head);

// The picture file as a data address, read as read_picture_file_checked reads it.
QString picture_file_data_uri(const QString& path, const QString& what);
