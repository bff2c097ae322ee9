// SHA-256 on the processor's own SHA instructions (x86-64 SHA extensions), several times the
// speed of portable code: every save hashes its story text, megabytes long.
#pragma once

#include <array>
#include <string_view>

using Sha256Digest = std::array<unsigned char, 32>;

// False, touching nothing, where the processor or the build has no SHA instructions.
bool sha256_on_cpu(std::string_view bytes, Sha256Digest& digest);
