/* Build configuration shared by every public header: the export macro and the fixed-width types. */
#ifndef BRENNIC_RTCONFIG_H
#define BRENNIC_RTCONFIG_H

#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32)
#  if defined(BRENNIC_BUILDING)
#    define BRENNIC_API __declspec(dllexport)
#  else
#    define BRENNIC_API __declspec(dllimport)
#  endif
#else
#  define BRENNIC_API __attribute__((visibility("default")))
#endif

/* The 16-bit wide character unit: the platform's wchar_t on Windows, a 16-bit integer elsewhere. */
#if defined(_WIN32)
typedef wchar_t ASN1WCHAR;
#else
typedef uint16_t ASN1WCHAR;
#endif

#ifdef __cplusplus
static_assert(sizeof(ASN1WCHAR) == 2, "the wide unit is 16 bits");
#else
typedef char brennic_wchar_is_16_bits[sizeof(ASN1WCHAR) == 2 ? 1 : -1];
#endif

#endif /* BRENNIC_RTCONFIG_H */
