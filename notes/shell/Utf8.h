#pragma once
// Reading stored UTF-8 one character at a time, for the code that works on the engine's bytes
// directly (comparison, like, byte lengths) instead of converting every value to a QString.

#include <cstddef>

namespace notes {

// The character of well-formed UTF-8 at p (n > 0 bytes left): sets c and returns its byte
// count, 1 to 4. Returns 0 where the bytes are not a well-formed character: a stray continuation
// byte, a sequence cut short or with a byte that does not continue it, an overlong form, an
// encoded surrogate, anything beyond U+10FFFF. Qt reads such a byte as U+FFFD and goes on with
// the next byte; a caller that does the same reads every text exactly as QString::fromUtf8 does,
// except that fromUtf8 also drops a leading U+FEFF, which stays a character here.
[[gnu::always_inline]] inline int DecodeUtf8(const unsigned char* p, std::ptrdiff_t n, char32_t& c) {
  const unsigned b = p[0];
  if (b < 0x80) {
    c = b;
    return 1;
  }
  // A continuation byte 10xxxxxx, with its top bit flipped, is at most 0x3F.
  if (b < 0xE0) {
    if (b < 0xC2 || n < 2) return 0;
    const unsigned c1 = p[1] ^ 0x80u;
    if (c1 > 0x3F) return 0;
    c = ((b & 0x1Fu) << 6) | c1;
    return 2;
  }
  if (b < 0xF0) {
    if (n < 3) return 0;
    const unsigned c1 = p[1] ^ 0x80u, c2 = p[2] ^ 0x80u;
    if ((c1 | c2) > 0x3F) return 0;
    c = ((b & 0x0Fu) << 12) | (c1 << 6) | c2;
    if (c < 0x800 || c - 0xD800u < 0x800u) return 0;
    return 3;
  }
  if (b > 0xF4 || n < 4) return 0;
  const unsigned c1 = p[1] ^ 0x80u, c2 = p[2] ^ 0x80u, c3 = p[3] ^ 0x80u;
  if ((c1 | c2 | c3) > 0x3F) return 0;
  c = ((b & 0x07u) << 18) | (c1 << 12) | (c2 << 6) | c3;
  if (c - 0x10000u > 0xFFFFFu) return 0;
  return 4;
}

// What Qt puts for each byte DecodeUtf8 does not read as a character.
constexpr char32_t kUtf8Replacement = 0xFFFD;

}  // namespace notes
