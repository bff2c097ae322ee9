/*
 * Tries the processor's own instructions first and libsodium second, then turns the 32 digest
 * bytes into 64 hex digits.
 */
#include "platform/digest.h"

#include "platform/sha256_cpu.h"

#include <sodium.h>

#include <stdexcept>

std::string sha256_hex(std::string_view bytes)
{
    // Runs once per process; a failure is kept, so later calls throw too.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw std::runtime_error("libsodium could not be initialised");
    Sha256Digest digest;
    static_assert(sizeof digest == crypto_hash_sha256_BYTES);
    if (!sha256_on_cpu(bytes, digest))
        crypto_hash_sha256(digest.data(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    // One more than the digits, for the terminating zero that sodium_bin2hex writes.
    char hex[crypto_hash_sha256_BYTES * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, digest.data(), digest.size());
    return std::string(hex, crypto_hash_sha256_BYTES * 2);
}
