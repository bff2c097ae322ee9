/*
 * Derives two subkeys from one configured key: one keys a hash that identifies a project by its
 * creation time and scene ids, the other encrypts a payload that opens only with the fingerprint
 * it was sealed under. Certificates take a separate path, sealed to a public key whose private
 * half is not held here. Both keys sit in one process-wide value behind a mutex, so configure or
 * configure_from_settings must run first, or the functions that need a key throw. The stat counter
 * works on its arguments alone and needs no keys.
 */
#include "platform/torvel_core.h"

#include "platform/json_text.h"

#include <sodium.h>

#include <cmath>
#include <mutex>
#include <stdexcept>

namespace torvel_core {

namespace {

// First byte of each blob; decryption refuses any other value, so a change of layout needs a new
// number.
constexpr unsigned char BLOB_FORMAT_VERSION = 1;
constexpr qint64 MS_PER_DAY = 24LL * 60 * 60 * 1000;
constexpr size_t SUBKEY_BYTES = 32;

// Subkey ids and contexts: the fingerprint and the seal never share a key.
constexpr uint64_t FINGERPRINT_SUBKEY_ID = 1;
constexpr uint64_t SEAL_SUBKEY_ID = 2;
// Enters the derivation of both subkeys: changing it, or an id above, alters the fingerprints and
// leaves existing blobs unopenable.
constexpr char KDF_CONTEXT[crypto_kdf_CONTEXTBYTES + 1] = "TvlInteg";

static_assert(crypto_kdf_KEYBYTES == 32 && crypto_box_PUBLICKEYBYTES == 32);
static_assert(crypto_aead_xchacha20poly1305_ietf_KEYBYTES == SUBKEY_BYTES);

// Guards configured_keys. Readers copy a key out under the lock, so no cryptography runs while it
// is held.
std::mutex keys_mutex;
Keys configured_keys;

void ensure_sodium()
{
    // sodium_init returns 0 the first time, 1 when already initialised and -1 on failure. The
    // static runs it once, even with several threads, and a failure is remembered: later calls
    // throw too.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw std::runtime_error("torvel_core: libsodium could not be initialised");
}

QByteArray integrity_key()
{
    std::lock_guard lock(keys_mutex);
    if (configured_keys.integrity_key.isEmpty())
        throw std::runtime_error("the integrity seal is off until the setting integrity_seal_key holds a valid key");
    return configured_keys.integrity_key;
}

QByteArray certificate_public_key()
{
    std::lock_guard lock(keys_mutex);
    if (configured_keys.certificate_public_key.isEmpty())
        throw std::runtime_error(
            "certificates cannot be made until the setting certificate_public_key holds a valid key");
    return configured_keys.certificate_public_key;
}

// The same id and configured key give the same subkey each time, so nothing derived has to be
// stored. libsodium reads a fixed 32 bytes from the key without being told its length, which is
// why keys are checked for size before they are stored.
QByteArray derive_subkey(uint64_t id)
{
    ensure_sodium();
    const QByteArray key = integrity_key();
    QByteArray subkey(SUBKEY_BYTES, Qt::Uninitialized);
    crypto_kdf_derive_from_key(reinterpret_cast<unsigned char*>(subkey.data()), SUBKEY_BYTES, id, KDF_CONTEXT,
                               reinterpret_cast<const unsigned char*>(key.constData()));
    return subkey;
}

const unsigned char* bytes(const QByteArray& a) { return reinterpret_cast<const unsigned char*>(a.constData()); }
unsigned char* bytes(QByteArray& a) { return reinterpret_cast<unsigned char*>(a.data()); }

QByteArray decode_key(const QString& base64, int expected_size, const char* setting)
{
    const auto decoded =
        QByteArray::fromBase64Encoding(base64.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // An empty setting decodes to zero bytes without an error, so the size test is what rejects
    // it.
    if (!decoded || decoded.decoded.size() != expected_size)
        throw std::runtime_error(std::string("the setting ") + setting + " must hold "
                                 + std::to_string(expected_size) + " bytes as Base64");
    return decoded.decoded;
}

// Seals `message` to `public_key`. libsodium refuses a key it cannot seal to (a low-order point
// such as all zeros) and then leaves the output unwritten, so its refusal must stop the caller.
QByteArray seal_to(const QByteArray& public_key, const QByteArray& message)
{
    ensure_sodium();
    QByteArray sealed(message.size() + crypto_box_SEALBYTES, Qt::Uninitialized);
    if (crypto_box_seal(bytes(sealed), bytes(message), size_t(message.size()), bytes(public_key)) != 0)
        throw std::runtime_error("torvel_core: the certificate public key cannot be sealed to");
    return sealed;
}

// The object under `key`, created (or replacing a value of another type) when needed.
ordered_json& object_member(ordered_json& parent, const std::string& key)
{
    // A missing key is inserted as null here, which the test below then turns into an object. The
    // reference holds only until another member is added to the parent.
    ordered_json& member = parent[key];
    if (!member.is_object())
        member = ordered_json::object();
    return member;
}

}  // namespace

Keys keys_from_base64(const QString& integrity_key, const QString& certificate_public_key)
{
    return {decode_key(integrity_key, crypto_kdf_KEYBYTES, "integrity_seal_key"),
            decode_key(certificate_public_key, crypto_box_PUBLICKEYBYTES, "certificate_public_key")};
}

// Checks everything before taking the lock, so a refused pair leaves the earlier keys in force.
void configure(const Keys& keys)
{
    if (keys.integrity_key.size() != crypto_kdf_KEYBYTES
        || keys.certificate_public_key.size() != crypto_box_PUBLICKEYBYTES)
        throw std::runtime_error("torvel_core: keys of the wrong size");
    seal_to(keys.certificate_public_key, {});  // a trial seal refuses an unusable key now, not at certificate time
    std::lock_guard lock(keys_mutex);
    configured_keys = keys;
}

// Unlike configure, keeps whichever key is usable and returns a message for each that is not. With
// a good integrity key and a bad certificate key, fingerprints work while encrypt_certificate
// throws. A rejected key is stored empty, replacing any earlier one.
QStringList configure_from_settings(const QString& integrity_key_text, const QString& certificate_key_text)
{
    QStringList problems;
    Keys keys;
    try {
        keys.integrity_key = decode_key(integrity_key_text, crypto_kdf_KEYBYTES, "integrity_seal_key");
    } catch (const std::runtime_error& e) {
        problems.append(QString::fromUtf8(e.what()));
    }
    try {
        keys.certificate_public_key =
            decode_key(certificate_key_text, crypto_box_PUBLICKEYBYTES, "certificate_public_key");
    } catch (const std::runtime_error& e) {
        problems.append(QString::fromUtf8(e.what()));
    }
    // Skipped for a key that already failed to decode, so one bad setting gives one message.
    if (!keys.certificate_public_key.isEmpty()) {
        try {
            seal_to(keys.certificate_public_key, {});
        } catch (const std::runtime_error&) {
            keys.certificate_public_key.clear();
            problems.append(QStringLiteral("the setting certificate_public_key holds no key a certificate can be "
                                           "sealed to"));
        }
    }
    std::lock_guard lock(keys_mutex);
    configured_keys = keys;
    return problems;
}

bool is_configured()
{
    std::lock_guard lock(keys_mutex);
    return !configured_keys.integrity_key.isEmpty();
}

// A keyed hash written as 64 hex digits. The order of the ids counts: the same scenes rearranged
// give another fingerprint.
QString project_fingerprint(const QStringList& scene_ids, qint64 created_at)
{
    const QByteArray key = derive_subkey(FINGERPRINT_SUBKEY_ID);
    crypto_generichash_state state;
    crypto_generichash_init(&state, bytes(key), size_t(key.size()), SUBKEY_BYTES);
    const QByteArray created = QByteArray::number(created_at);
    crypto_generichash_update(&state, bytes(created), size_t(created.size()));
    for (const QString& id : scene_ids) {
        // Length-prefixed, so no two different id lists hash the same bytes.
        const QByteArray utf8 = id.toUtf8();
        // The length counts UTF-8 bytes, not characters. The ids "ab", "c" add "\n2:ab\n1:c",
        // while "a", "bc" add "\n1:a\n2:bc".
        const QByteArray entry = '\n' + QByteArray::number(utf8.size()) + ':' + utf8;
        crypto_generichash_update(&state, bytes(entry), size_t(entry.size()));
    }
    QByteArray digest(SUBKEY_BYTES, Qt::Uninitialized);
    crypto_generichash_final(&state, bytes(digest), SUBKEY_BYTES);
    return QString::fromLatin1(digest.toHex());
}

// The blob is the version byte, a 24-byte nonce, the ciphertext and a 16-byte tag, all as Base64.
// A 100-byte payload makes 141 bytes, or 188 characters.
QString encrypt_integrity_payload(const QString& payload_json, const QString& fingerprint)
{
    const QByteArray key = derive_subkey(SEAL_SUBKEY_ID);
    const QByteArray message = payload_json.toUtf8();
    // Authenticated but not stored in the blob, so the caller must supply the same fingerprint
    // again to decrypt.
    const QByteArray associated = fingerprint.toUtf8();
    constexpr qsizetype NONCE = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
    QByteArray blob(1 + NONCE + message.size() + crypto_aead_xchacha20poly1305_ietf_ABYTES, Qt::Uninitialized);
    blob[0] = char(BLOB_FORMAT_VERSION);
    unsigned char* nonce = bytes(blob) + 1;
    // A nonce must not repeat under one key; a fresh random one also makes equal payloads give
    // different blobs.
    randombytes_buf(nonce, NONCE);
    unsigned long long sealed_length = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(nonce + NONCE, &sealed_length, bytes(message), size_t(message.size()),
                                               bytes(associated), size_t(associated.size()), nullptr, nonce,
                                               bytes(key));
    blob.truncate(1 + NONCE + qsizetype(sealed_length));
    return QString::fromLatin1(blob.toBase64());
}

QString decrypt_integrity_payload(const QString& blob, const QString& fingerprint)
{
    const auto decoded = QByteArray::fromBase64Encoding(blob.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        throw ValueError("integrity blob is not valid Base64");
    const QByteArray& raw = decoded.decoded;
    constexpr qsizetype NONCE = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
    constexpr qsizetype TAG = crypto_aead_xchacha20poly1305_ietf_ABYTES;
    // An empty payload still takes 1 + 24 + 16 = 41 bytes. Anything shorter would make the message
    // size below negative.
    if (raw.size() < 1 + NONCE + TAG)
        throw ValueError("integrity blob is too short");
    if (static_cast<unsigned char>(raw[0]) != BLOB_FORMAT_VERSION)
        throw ValueError("integrity blob has an unknown format version");

    const QByteArray key = derive_subkey(SEAL_SUBKEY_ID);
    const QByteArray associated = fingerprint.toUtf8();
    const unsigned char* nonce = bytes(raw) + 1;
    const unsigned char* sealed = nonce + NONCE;
    const qsizetype sealed_length = raw.size() - 1 - NONCE;
    QByteArray message(sealed_length - TAG, Qt::Uninitialized);
    unsigned long long message_length = 0;
    // The tag check fails alike for a different key, a different fingerprint or altered bytes, so
    // the error cannot tell them apart.
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(bytes(message), &message_length, nullptr, sealed,
                                                   size_t(sealed_length), bytes(associated), size_t(associated.size()),
                                                   nonce, bytes(key))
        != 0)
        throw ValueError("integrity blob does not open under this project's fingerprint");
    message.truncate(qsizetype(message_length));
    return QString::fromUtf8(message);
}

StatBump bump_scene_stat(const QString& stats_json, int version, const QString& mode, const QString& key, qint64 amount,
                         double running_minutes, qint64 last_activity_ms, qint64 now_ms, int idle_cap_seconds)
{
    ordered_json stats;
    try {
        stats = loads(stats_json.toStdString());
    } catch (const JsonError& e) {
        throw ValueError(std::string("stats are not valid JSON: ") + e.what());
    }
    if (!stats.is_object())
        throw ValueError("stats must be a JSON object");

    // Counters nest as mode, then version as a text key, then name; missing levels are created on
    // the way.
    ordered_json& counter =
        object_member(object_member(stats, mode.toStdString()), std::to_string(version))[key.toStdString()];
    // A fractional count loses its fraction (7.9 counts as 7), and a missing or non-numeric one
    // starts from 0.
    const qint64 before = counter.is_number_integer() ? counter.get<qint64>()
                          : counter.is_number()       ? qint64(counter.get<double>())
                                                      : 0;
    counter = before + amount;

    // A negative gap is read as a passage over midnight: from 86340000 (23:59) to 60000 (00:01)
    // gives -86280000, plus a day 120000, two minutes.
    qint64 gap_ms = now_ms - last_activity_ms;
    if (gap_ms < 0)
        gap_ms += MS_PER_DAY;
    // A long pause counts only up to the cap: with 60 seconds, a two-minute gap adds 1.0 minute. A
    // negative cap acts as 0 and adds no time.
    gap_ms = std::min(gap_ms, qint64(std::max(idle_cap_seconds, 0)) * 1000);
    const double minutes = running_minutes + double(gap_ms) / 60000.0;

    return {QString::fromStdString(dumps(stats, COMPACT_JSON)), minutes};
}

// Each seal uses a new one-time key pair, so the same text gives a different result every time.
QString encrypt_certificate(const QString& certificate_text)
{
    return QString::fromLatin1(seal_to(certificate_public_key(), certificate_text.toUtf8()).toBase64());
}

}  // namespace torvel_core
