// Text from files made elsewhere, read by its byte-order mark (UTF-8, UTF-16 or UTF-32) or else as
// UTF-8. Bytes that are no text in that encoding refuse the file: turned into replacement
// characters they would leave a writer a note of mojibake.
#pragma once

#include <QByteArrayView>
#include <QString>

#include <stdexcept>

// The bytes are no text in the encoding they are read in. The message says why in the words a
// writer reads after the file's name.
class TextDecodingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The text without its byte-order mark. Throws TextDecodingError for bytes that are not valid in
// the encoding and for a NUL character, which no plain text holds (UTF-16 without a byte-order
// mark reads as UTF-8 full of them).
QString decode_text(QByteArrayView bytes);
