// The CRC-32 of the journal (journal_format.h): the polynomial of zlib,
// reflected. Eight bytes a step with eight tables everywhere; on x86-64
// processors with carry-less multiplication, runs of 64 bytes and more are
// folded 64 bytes a step instead (four 128-bit lanes folded by x^512, then
// into one lane, down to 64 bits and by Barrett reduction to 32), which is
// several times faster and gives the same value.
#include <cstdint>

#include "runtime/data/journal_format.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

#if defined(__x86_64__)

// The folding constants of the reflected polynomial: x^(4*128+32) and
// x^(4*128-32) mod P, x^(128+32) and x^(128-32) mod P, x^64 mod P, then P
// itself and the Barrett constant floor(x^64 / P), all bit-reflected.
alignas(16) const uint64_t FOLD_BY_4[2] = {0x0154442bd4, 0x01c6e41596};
alignas(16) const uint64_t FOLD_BY_1[2] = {0x01751997d0, 0x00ccaa009e};
alignas(16) const uint64_t FOLD_TO_64[2] = {0x0163cd6124, 0};
alignas(16) const uint64_t BARRETT[2] = {0x01db710641, 0x01f7011641};

__attribute__((target("pclmul,sse4.1"))) __m128i fold(__m128i lane, __m128i by, __m128i next) {
  __m128i low = _mm_clmulepi64_si128(lane, by, 0x00);
  __m128i high = _mm_clmulepi64_si128(lane, by, 0x11);
  return _mm_xor_si128(_mm_xor_si128(high, low), next);
}

__attribute__((target("pclmul,sse4.1"))) __m128i load(const uint8_t* at) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

// The register state of the CRC (not inverted) over length bytes, length
// a multiple of 16 and at least 64.
__attribute__((target("pclmul,sse4.1"))) uint32_t crc_folded(const uint8_t* b, int length,
                                                             uint32_t state) {
  __m128i x1 = _mm_xor_si128(load(b), _mm_cvtsi32_si128(static_cast<int>(state)));
  __m128i x2 = load(b + 16), x3 = load(b + 32), x4 = load(b + 48);
  b += 64;
  length -= 64;
  __m128i k = _mm_load_si128(reinterpret_cast<const __m128i*>(FOLD_BY_4));
  for (; length >= 64; b += 64, length -= 64) {
    x1 = fold(x1, k, load(b));
    x2 = fold(x2, k, load(b + 16));
    x3 = fold(x3, k, load(b + 32));
    x4 = fold(x4, k, load(b + 48));
  }
  k = _mm_load_si128(reinterpret_cast<const __m128i*>(FOLD_BY_1));
  x1 = fold(x1, k, x2);
  x1 = fold(x1, k, x3);
  x1 = fold(x1, k, x4);
  for (; length >= 16; b += 16, length -= 16) x1 = fold(x1, k, load(b));
  // 128 bits to 64.
  __m128i mask32 = _mm_setr_epi32(-1, 0, -1, 0);
  __m128i x = _mm_xor_si128(_mm_srli_si128(x1, 8), _mm_clmulepi64_si128(x1, k, 0x10));
  k = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(FOLD_TO_64));
  x = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(x, mask32), k, 0x00), _mm_srli_si128(x, 4));
  // Barrett reduction to 32 bits.
  k = _mm_load_si128(reinterpret_cast<const __m128i*>(BARRETT));
  __m128i t = _mm_clmulepi64_si128(_mm_and_si128(x, mask32), k, 0x10);
  t = _mm_clmulepi64_si128(_mm_and_si128(t, mask32), k, 0x00);
  return static_cast<uint32_t>(_mm_extract_epi32(_mm_xor_si128(x, t), 1));
}

bool can_fold() {
  static const bool supported = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
  return supported;
}

#endif

}  // namespace

uint32_t crc32_by_table(const void* bytes, int length, uint32_t crc) {
  static uint32_t table[8][256];
  if (table[0][1] == 0) {
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      table[0][i] = c;
    }
    for (int t = 1; t < 8; ++t)
      for (int i = 0; i < 256; ++i)
        table[t][i] = (table[t - 1][i] >> 8) ^ table[0][table[t - 1][i] & 0xFF];
  }
  const uint8_t* b = static_cast<const uint8_t*>(bytes);
  crc = ~crc;
  for (; length >= 8; length -= 8, b += 8) {
    uint32_t low =
        crc ^ (uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24);
    crc = table[7][low & 0xFF] ^ table[6][(low >> 8) & 0xFF] ^ table[5][(low >> 16) & 0xFF] ^
          table[4][low >> 24] ^ table[3][b[4]] ^ table[2][b[5]] ^ table[1][b[6]] ^ table[0][b[7]];
  }
  for (; length > 0; --length) crc = table[0][(crc ^ *b++) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

uint32_t crc32_of(const void* bytes, int length, uint32_t crc) {
#if defined(__x86_64__)
  if (length >= 64 && can_fold()) {
    const uint8_t* b = static_cast<const uint8_t*>(bytes);
    int folded = length & ~15;
    crc = ~crc_folded(b, folded, ~crc);
    return crc32_by_table(b + folded, length - folded, crc);
  }
#endif
  return crc32_by_table(bytes, length, crc);
}
