#include "platform/sha256_cpu.h"

// Built where it is tested: Linux on x86-64 with GCC or Clang; elsewhere libsodium hashes alone.
#if defined(__x86_64__) && defined(__linux__) && defined(__GNUC__)

#include <cpuid.h>
#include <immintrin.h>

#include <cstdint>
#include <cstring>

namespace {

constexpr size_t BLOCK_BYTES = 64;

alignas(16) constexpr std::uint32_t ROUND_CONSTANTS[64]{
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

alignas(16) constexpr std::uint32_t INITIAL_STATE[8]{
    0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19,
};

// The state as the round instructions hold it: the words A, B, E, F in one register and C, D,
// G, H in the other, each from its highest lane down. Locals below name their lanes lowest first.
struct RoundState {
    __m128i abef;
    __m128i cdgh;
};

__attribute__((target("sha,sse4.1"))) RoundState round_state_of(const std::uint32_t (&state)[8])
{
    const __m128i badc = _mm_shuffle_epi32(_mm_load_si128(reinterpret_cast<const __m128i*>(&state[0])), 0xB1);
    const __m128i hgfe = _mm_shuffle_epi32(_mm_load_si128(reinterpret_cast<const __m128i*>(&state[4])), 0x1B);
    return {_mm_alignr_epi8(badc, hgfe, 8), _mm_blend_epi16(hgfe, badc, 0xF0)};
}

__attribute__((target("sha,sse4.1"))) void store_state(const RoundState& rounds, std::uint32_t (&state)[8])
{
    const __m128i abef = _mm_shuffle_epi32(rounds.abef, 0x1B);
    const __m128i ghcd = _mm_shuffle_epi32(rounds.cdgh, 0xB1);
    _mm_store_si128(reinterpret_cast<__m128i*>(&state[0]), _mm_blend_epi16(abef, ghcd, 0xF0));
    _mm_store_si128(reinterpret_cast<__m128i*>(&state[4]), _mm_alignr_epi8(ghcd, abef, 8));
}

// Compresses `count` whole blocks into `state`. The message words live in four registers, each
// holding four words; from round 16 on, each group of four is made from the four before it.
__attribute__((target("sha,sse4.1"))) void compress_blocks(std::uint32_t (&state)[8], const unsigned char* data,
                                                           size_t count)
{
    const __m128i big_endian = _mm_set_epi64x(0x0c0d0e0f08090a0bULL, 0x0405060700010203ULL);
    RoundState rounds = round_state_of(state);
    for (; count > 0; --count, data += BLOCK_BYTES) {
        const RoundState before = rounds;
        __m128i words[4];
        for (int group = 0; group < 16; ++group) {
            __m128i& current = words[group % 4];
            if (group < 4)
                current =
                    _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * group)), big_endian);
            __m128i sum =
                _mm_add_epi32(current, _mm_load_si128(reinterpret_cast<const __m128i*>(&ROUND_CONSTANTS[4 * group])));
            rounds.cdgh = _mm_sha256rnds2_epu32(rounds.cdgh, rounds.abef, sum);
            if (group >= 3 && group < 15) {
                // The next group: its slot holds the words of four groups back, already
                // through the first message step.
                __m128i& next = words[(group + 1) % 4];
                next = _mm_add_epi32(next, _mm_alignr_epi8(current, words[(group + 3) % 4], 4));
                next = _mm_sha256msg2_epu32(next, current);
            }
            sum = _mm_shuffle_epi32(sum, 0x0E);
            rounds.abef = _mm_sha256rnds2_epu32(rounds.abef, rounds.cdgh, sum);
            if (group >= 1 && group <= 12) {
                __m128i& previous = words[(group + 3) % 4];
                previous = _mm_sha256msg1_epu32(previous, current);
            }
        }
        rounds.abef = _mm_add_epi32(rounds.abef, before.abef);
        rounds.cdgh = _mm_add_epi32(rounds.cdgh, before.cdgh);
    }
    store_state(rounds, state);
}

// Asked of the processor itself: `__builtin_cpu_supports` knows "sha" in GCC but not in every
// Clang this builds with.
bool cpu_has_sha_extensions()
{
    static const bool has = [] {
        unsigned int eax = 0, ebx = 0, ecx = 0, edx = 0;
        if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx) || !(ecx & bit_SSE4_1))
            return false;
        return __get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) && (ebx & bit_SHA);
    }();
    return has;
}

}  // namespace

bool sha256_on_cpu(std::string_view bytes, Sha256Digest& digest)
{
    if (!cpu_has_sha_extensions())
        return false;
    alignas(16) std::uint32_t state[8];
    std::memcpy(state, INITIAL_STATE, sizeof state);
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t whole_blocks = bytes.size() / BLOCK_BYTES;
    compress_blocks(state, data, whole_blocks);

    // The rest, the 0x80 that ends the message and its length in bits, big-endian, in one block
    // or two.
    unsigned char tail[2 * BLOCK_BYTES] = {};
    const size_t rest = bytes.size() % BLOCK_BYTES;
    if (rest > 0)
        std::memcpy(tail, data + whole_blocks * BLOCK_BYTES, rest);
    tail[rest] = 0x80;
    const size_t tail_blocks = rest + 1 + 8 <= BLOCK_BYTES ? 1 : 2;
    const std::uint64_t bits = std::uint64_t(bytes.size()) * 8;
    for (int i = 0; i < 8; ++i)
        tail[tail_blocks * BLOCK_BYTES - 1 - i] = static_cast<unsigned char>(bits >> (8 * i));
    compress_blocks(state, tail, tail_blocks);

    for (size_t i = 0; i < 8; ++i)
        for (size_t b = 0; b < 4; ++b)
            digest[4 * i + b] = static_cast<unsigned char>(state[i] >> (24 - 8 * b));
    return true;
}

#else

bool sha256_on_cpu(std::string_view, Sha256Digest&) { return false; }

#endif
