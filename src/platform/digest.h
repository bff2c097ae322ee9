// SHA-256 of a byte string as 64 lowercase hexadecimal digits. libsodium's implementation is
// about twice as fast as Qt's, which matters for the megabytes a project save hashes.
#pragma once

#include <string>
#include <string_view>

std::string sha256_hex(std::string_view bytes);
