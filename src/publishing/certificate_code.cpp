#include "publishing/certificate_code.h"

#include "platform/torvel_core.h"

#include <QUrl>

#include <cerrno>
#include <cstring>

namespace {

constexpr const char* CERTIFICATE_QUERY_KEY = "proj";
constexpr std::string_view UNKNOWN_TARNISH = "integrity check failed";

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
    const QString record = source ? certificate_content(head, *source, book, random) : head;
    const QString address = certificate_address(torvel_core::encrypt_certificate(record));
    const QrSymbol symbol = encode_certificate_symbol(address);
    return {address, certificate_qr_image(*symbol)};
}
