#include "publishing/certificate_code.h"

#include "platform/torvel_core.h"

#include <QUrl>

#include <cerrno>
#include <cstring>

namespace {

constexpr const char* CERTIFICATE_QUERY_KEY = "proj";
constexpr std::string_view UNKNOWN_TARNISH = "integrity check failed";

QString sealed_address(const QString& record) { return certificate_address(torvel_core::encrypt_certificate(record)); }

qsizetype address_bytes(const QString& address) { return address.toUtf8().size(); }

// The address of `fixed` (head and usage) followed by as large a sample of `sentences` as the code
// holds. Each record byte costs at least 4/3 of an address byte once sealed and Base64-encoded,
// and the percent-encoding of "+" and "=" a little more, by chance: the sample is drawn for a
// first estimate of the room and drawn again smaller while the address overflows.
QString sampled_address(const QString& fixed, const QStringList& sentences, QRandomGenerator& random)
{
    const QString bare = sealed_address(fixed);
    if (sentences.isEmpty() || address_bytes(bare) > CERTIFICATE_QR_CAPACITY_BYTES)
        return bare;
    qsizetype budget = (CERTIFICATE_QR_CAPACITY_BYTES - address_bytes(bare)) * 3 / 4;
    for (;;) {
        const QString sample = draw_sentence_sample(sentences, random, budget);
        if (sample.isEmpty())
            return bare;
        const QString address = sealed_address(fixed + sample);
        const qsizetype overflow = address_bytes(address) - CERTIFICATE_QR_CAPACITY_BYTES;
        if (overflow <= 0)
            return address;
        budget = std::min(budget, qsizetype(sample.toUtf8().size())) - (overflow * 3 / 4 + 1);
    }
}

}  // namespace

QString certificate_address(const QString& sealed)
{
    return QStringLiteral(TORVEL_CERTIFICATE_PAGE) + u'?' + QLatin1StringView(CERTIFICATE_QUERY_KEY) + u'='
           + QString::fromLatin1(QUrl::toPercentEncoding(sealed, "/"));
}

QrSymbol encode_certificate_symbol(const QString& address)
{
    const QByteArray data = address.toUtf8();
    // libqrencode takes the version as the smallest allowed and grows it to fit, so a symbol of
    // another version means the address is too long for the fixed size.
    QrSymbol symbol(QRcode_encodeString8bit(data.constData(), CERTIFICATE_QR_VERSION, QR_ECLEVEL_L), QRcode_free);
    if (!symbol && errno != ERANGE)
        throw std::runtime_error(std::string("the QR encoder failed: ") + std::strerror(errno));
    if (!symbol || symbol->version != CERTIFICATE_QR_VERSION)
        throw CertificateTooLong("the certificate address does not fit a version-30 QR code");
    return symbol;
}

QImage certificate_qr_image(const QRcode& symbol)
{
    const int side = (symbol.width + 2 * CERTIFICATE_QR_QUIET_MODULES) * CERTIFICATE_QR_MODULE_PX;
    QImage image(side, side, QImage::Format_Grayscale8);
    image.fill(Qt::white);
    for (int row = 0; row < symbol.width; ++row) {
        const int top = (row + CERTIFICATE_QR_QUIET_MODULES) * CERTIFICATE_QR_MODULE_PX;
        for (int column = 0; column < symbol.width; ++column) {
            if (!(symbol.data[row * symbol.width + column] & 1))  // bit 0 is the module's colour
                continue;
            const int left = (column + CERTIFICATE_QR_QUIET_MODULES) * CERTIFICATE_QR_MODULE_PX;
            for (int y = top; y < top + CERTIFICATE_QR_MODULE_PX; ++y)
                std::memset(image.scanLine(y) + left, 0, CERTIFICATE_QR_MODULE_PX);
        }
    }
    return image;
}

CertificateCode generate_certificate_qr_image(const QString& head, const CertificateSource* source, bool book,
                                              QRandomGenerator& random)
{
    if (source && source->tarnished)
        throw CertificateRefused(source->tarnish_reason.isEmpty() ? std::string(UNKNOWN_TARNISH)
                                                                  : source->tarnish_reason.toStdString());
    const QString fixed = source ? head + source->usage : head;
    const QStringList sentences = source ? certificate_sentences(*source, book) : QStringList();
    const QString address = sampled_address(fixed, sentences, random);
    const QrSymbol symbol = encode_certificate_symbol(address);
    return {address, certificate_qr_image(*symbol)};
}
