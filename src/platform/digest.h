// SHA-256 of a byte string as 64 lowercase hexadecimal digits, on the processor's SHA instructions
// where it has them and otherwise by libsodium, about twice as fast as Qt's: a project save hashes
// megabytes.
#pragma once

#include <string>
#include <string_view>

std::string sha256_hex(std::string_view bytes);
