// The writing certificate as a QR code: the record is completed, sealed by the native stand-in and
// carried as the `proj` value of the certificate page's address, drawn as a fixed version-30 code.
#pragma once

#include "publishing/certificate_content.h"

#include <QImage>
#include <QString>

#include <memory>
#include <stdexcept>

#include <qrencode.h>

inline constexpr int CERTIFICATE_QR_VERSION = 30;  // 137 by 137 modules; the code never grows
inline constexpr int CERTIFICATE_QR_MODULE_PX = 10;
inline constexpr int CERTIFICATE_QR_QUIET_MODULES = 4;
// The bytes a version-30 code at level L holds in one 8-bit segment: 1,735 data codewords less
// the segment's 20-bit header.
inline constexpr qsizetype CERTIFICATE_QR_CAPACITY_BYTES = 1732;

// The project's integrity record is broken: no certificate for it. The text is the diagnostic.
class CertificateRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The address does not fit a version-30 code.
class CertificateTooLong : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct CertificateCode {
    QString address;  // the certificate page's address with the sealed record
    QImage image;     // the code, black on white, 1450 by 1450 pixels
};

// The certificate page's address (a build setting) + "?proj=" + the sealed text percent-encoded.
QString certificate_address(const QString& sealed);

using QrSymbol = std::unique_ptr<QRcode, void (*)(QRcode*)>;
// The version-30, level-L symbol of `address`; throws CertificateTooLong when it does not fit.
QrSymbol encode_certificate_symbol(const QString& address);
// The symbol drawn with 10-pixel modules inside a quiet zone of 4 modules.
QImage certificate_qr_image(const QRcode& symbol);

// The head completed from `source` (when there is one), sealed and drawn. The sample holds as many
// sentences as the code has room for (fewer and shorter ones on a long book), and at least one
// when the text has any, unless the head alone nearly fills the code. Throws CertificateRefused
// for a tarnished project, CertificateTooLong when the code cannot hold the address even without
// a sample and std::runtime_error when the record cannot be sealed.
CertificateCode generate_certificate_qr_image(const QString& head, const CertificateSource* source, bool book,
                                              QRandomGenerator& random);
