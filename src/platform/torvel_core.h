// Stand-in for the maker's native library: the project fingerprint, the sealed integrity
// payload, the per-scene writing counters and the encrypted writing certificate.
// Keys come from the application settings through `configure`; none is built in.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <stdexcept>

namespace torvel_core {

// An input that cannot be used: a blob that does not open, a malformed stats record.
class ValueError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Keys {
    QByteArray integrity_key;           // 32 bytes: seals the integrity payload
    QByteArray certificate_public_key;  // 32 bytes: the certificate reader's public key
};

// Reads both keys from their Base64 setting texts; throws std::runtime_error when either is
// missing or of the wrong size, so a broken setting is reported instead of sealing badly.
Keys keys_from_base64(const QString& integrity_key, const QString& certificate_public_key);
// Throws std::runtime_error for keys of the wrong size or a public key nothing can be sealed to.
void configure(const Keys& keys);
// Sets up each key whose setting text is usable and leaves out the others, so a wrong setting
// stops only what needs that key: the seal (integrity_seal_key) or the certificate
// (certificate_public_key). Returns one line per unusable setting, naming it.
QStringList configure_from_settings(const QString& integrity_key, const QString& certificate_public_key);
// True when the integrity key is set up: projects can be fingerprinted and sealed.
bool is_configured();

// A fingerprint of the scene order and creation time, as 64 hexadecimal digits.
QString project_fingerprint(const QStringList& scene_ids, qint64 created_at);

// Seals the payload text so that it opens only under the same fingerprint; Base64 text.
QString encrypt_integrity_payload(const QString& payload_json, const QString& fingerprint);
// The payload text sealed under `fingerprint`; throws ValueError when the blob is damaged,
// altered or sealed under another fingerprint.
QString decrypt_integrity_payload(const QString& blob, const QString& fingerprint);

struct StatBump {
    QString stats_json;      // the counters with the amount added
    double running_minutes;  // the writing time advanced by the gap since the last activity
};

// Adds `amount` to counter `key` of `mode` and `version` in the stats record, and advances the
// writing time by the gap between the last activity and now (times in ms since midnight, a
// negative gap wrapping past midnight), a gap longer than `idle_cap_seconds` counting as the cap.
StatBump bump_scene_stat(const QString& stats_json, int version, const QString& mode, const QString& key, qint64 amount,
                         double running_minutes, qint64 last_activity_ms, qint64 now_ms, int idle_cap_seconds);

// Seals the certificate text to the reader's public key; only the reader's secret key opens it.
// Throws std::runtime_error when the text cannot be sealed.
QString encrypt_certificate(const QString& certificate_text);

}  // namespace torvel_core
