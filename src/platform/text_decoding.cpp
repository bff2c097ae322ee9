#include "platform/text_decoding.h"

#include <QStringDecoder>

namespace {

qsizetype code_unit_bytes(QStringConverter::Encoding encoding)
{
    switch (encoding) {
    case QStringConverter::Utf16:
    case QStringConverter::Utf16LE:
    case QStringConverter::Utf16BE:
        return 2;
    case QStringConverter::Utf32:
    case QStringConverter::Utf32LE:
    case QStringConverter::Utf32BE:
        return 4;
    default:
        return 1;
    }
}

}  // namespace

QString decode_text(QByteArrayView bytes)
{
    const std::optional<QStringConverter::Encoding> marked = QStringConverter::encodingForData(bytes);
    const QStringConverter::Encoding encoding = marked.value_or(QStringConverter::Utf8);
    // Stateless: a sequence cut off at the end is an error, not something kept for more bytes.
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    // Qt's UTF-16 and UTF-32 decoders pass odd lengths and lone surrogates without an error.
    if (decoder.hasError() || bytes.size() % code_unit_bytes(encoding) != 0 || !text.isValidUtf16()) {
        if (!marked)
            throw TextDecodingError("The file is not UTF-8 text and has no byte-order mark naming another "
                                    "encoding; save it as UTF-8 and try again");
        throw TextDecodingError(QStringLiteral("The file is marked as %1 text, but its text is damaged")
                                    .arg(QLatin1String(QStringConverter::nameForEncoding(encoding)))
                                    .toStdString());
    }
    if (text.contains(QChar(0)))
        throw TextDecodingError("The file holds NUL characters, so it is no plain text (UTF-16 text needs a "
                                "byte-order mark)");
    return text;
}
