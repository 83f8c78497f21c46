// 32-bit character strings built from 8-bit or wide text under a permitted alphabet, and written
// back as wide text. Wide text is UTF-16: a surrogate pair is one character of the 32-bit string
// and a character above U+FFFF is a pair of the wide text; a surrogate that is not half of a pair
// goes through unchanged both ways.
#include <brennic/asn1charstr.h>
#include <limits.h>

#include <type_traits>

namespace {

bool passes(const Asn1PermittedChars* alphabet, uint32_t c) {
  if (c < alphabet->lowChar || c > alphabet->highChar) return false;
  if (alphabet->charCount == 0) return true;
  if (alphabet->chars == nullptr) return false;
  for (uint32_t i = 0; i < alphabet->charCount; ++i) {
    if (alphabet->chars[i] == c) return true;
  }
  return false;
}

template <class Unit>
Asn132BitCharString* buildUCS(ASN1CTXT* pctxt, const Unit* text, Asn132BitCharString* str,
                              const Asn1PermittedChars* alphabet) {
  if (str == nullptr) return nullptr;
  size_t n = 0;
  if (text != nullptr) {
    while (text[n] != 0) ++n;
  }
  str->charCount = 0;
  str->data = nullptr;
  // One block holds every unit, whatever the alphabet drops; its size must fit the heap's
  // 32-bit size.
  if (pctxt == nullptr || n > static_cast<size_t>(INT32_MAX) / sizeof(uint32_t)) return str;
  uint32_t* data = static_cast<uint32_t*>(
      rtMemHeapAlloc(&pctxt->valueHeap, static_cast<int32_t>(n * sizeof(uint32_t))));
  if (data == nullptr) return str;
  typedef typename std::make_unsigned<Unit>::type Unsigned;
  uint32_t count = 0;
  for (size_t i = 0; i < n; ++i) {
    uint32_t c = static_cast<Unsigned>(text[i]);
    if (sizeof(Unit) == 2 && (c & 0xFC00) == 0xD800 && i + 1 < n &&
        (static_cast<Unsigned>(text[i + 1]) & 0xFC00) == 0xDC00) {
      c = 0x10000 + ((c & 0x3FF) << 10) + (static_cast<Unsigned>(text[++i]) & 0x3FF);
    }
    if (alphabet != nullptr && !passes(alphabet, c)) continue;
    data[count++] = c;
  }
  str->data = data;
  str->charCount = count;
  return str;
}

}  // namespace

extern "C" {

Asn132BitCharString* rtCToUCSString(ASN1CTXT* pctxt, const char* text, Asn132BitCharString* pString,
                                    const Asn1PermittedChars* pAlphabet) {
  return buildUCS(pctxt, text, pString, pAlphabet);
}

Asn132BitCharString* rtWCSToUCSString(ASN1CTXT* pctxt, const ASN1WCHAR* text,
                                      Asn132BitCharString* pString,
                                      const Asn1PermittedChars* pAlphabet) {
  return buildUCS(pctxt, text, pString, pAlphabet);
}

ASN1WCHAR* rtUCSToWCSString(const Asn132BitCharString* pString, ASN1WCHAR* wcs, uint32_t size) {
  if (wcs == nullptr || size == 0) return wcs;
  uint32_t written = 0;
  if (pString != nullptr && pString->data != nullptr) {
    for (uint32_t i = 0; i < pString->charCount; ++i) {
      uint32_t c = pString->data[i];
      if (c > 0x10FFFF) c = 0xFFFD;  // no UTF-16 form: the replacement character stands for it
      if (c >= 0x10000) {
        // A pair is written whole or not at all; when only one unit is left, the array is full.
        if (size - written < 2) return wcs;
        wcs[written++] = static_cast<ASN1WCHAR>(0xD7C0 + (c >> 10));
        wcs[written++] = static_cast<ASN1WCHAR>(0xDC00 | (c & 0x3FF));
      } else {
        wcs[written++] = static_cast<ASN1WCHAR>(c);
      }
      if (written == size) return wcs;
    }
  }
  wcs[written] = 0;
  return wcs;
}

}  // extern "C"
