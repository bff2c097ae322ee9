// Test keys for the native stand-in: tests seal and open with keys of their own.
#pragma once

#include "platform/torvel_core.h"

#include <sodium.h>

#include <optional>

struct TestCoreKeys {
    QByteArray integrity_key;
    QByteArray certificate_public_key;
    QByteArray certificate_secret_key;
};

// Draws fresh keys, configures the stand-in with them and returns them.
inline TestCoreKeys configure_test_core_keys()
{
    if (sodium_init() < 0)
        qFatal("libsodium could not be initialised");
    TestCoreKeys keys{QByteArray(crypto_kdf_KEYBYTES, '\0'), QByteArray(crypto_box_PUBLICKEYBYTES, '\0'),
                      QByteArray(crypto_box_SECRETKEYBYTES, '\0')};
    crypto_kdf_keygen(reinterpret_cast<unsigned char*>(keys.integrity_key.data()));
    crypto_box_keypair(reinterpret_cast<unsigned char*>(keys.certificate_public_key.data()),
                       reinterpret_cast<unsigned char*>(keys.certificate_secret_key.data()));
    torvel_core::configure({keys.integrity_key, keys.certificate_public_key});
    return keys;
}

// The certificate text opened with the reader's key pair, or no value when it does not open.
inline std::optional<QString> open_certificate(const QString& certificate, const QByteArray& public_key,
                                               const QByteArray& secret_key)
{
    const QByteArray sealed = QByteArray::fromBase64(certificate.toLatin1());
    if (sealed.size() < qsizetype(crypto_box_SEALBYTES))
        return std::nullopt;
    QByteArray opened(sealed.size() - crypto_box_SEALBYTES, '\0');
    if (crypto_box_seal_open(reinterpret_cast<unsigned char*>(opened.data()),
                             reinterpret_cast<const unsigned char*>(sealed.constData()), size_t(sealed.size()),
                             reinterpret_cast<const unsigned char*>(public_key.constData()),
                             reinterpret_cast<const unsigned char*>(secret_key.constData()))
        != 0)
        return std::nullopt;
    return QString::fromUtf8(opened);
}
