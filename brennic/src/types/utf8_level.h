// The kernel levels of the UTF-8 conversions. Each level adds block kernels to the one below it;
// every level gives the same results. The conversions run at the highest level the processor has,
// chosen once; the test copy of the library (built with BRENNIC_UTF8_LEVEL_HOOK) can hold them to
// a lower one, so that the tests reach every kernel whatever the machine.
#ifndef BRENNIC_TYPES_UTF8_LEVEL_H
#define BRENNIC_TYPES_UTF8_LEVEL_H

#include <brennic/rtconfig.h>

namespace brennic {
namespace detail {

enum Utf8Level {
  kUtf8Portable = 0,  // the character path and the 64-bit word kernels (utf8_runs.h, portable)
  kUtf8Sse2 = 1,      // the SSE2 block kernels (utf8_runs.h, sse2)
  kUtf8Ssse3 = 2,     // and the byte shuffle for units below 0x800 (utf8_ssse3.cpp)
  kUtf8Sse41 = 3,     // and the mixed blocks of one- to four-byte characters (utf8_ssse3.cpp)
};

// The level the conversions use now.
int utf8Level();

}  // namespace detail
}  // namespace brennic

#ifdef BRENNIC_UTF8_LEVEL_HOOK
#ifdef __cplusplus
extern "C" {
#endif
/* Test build only. Holds the UTF-8 conversions to `level` at most (a Utf8Level value; a negative
 * one lifts the limit) and returns the level they use from now on: the lower of that and the best
 * the processor has. */
BRENNIC_API int brnTestUtf8Level(int level);
#ifdef __cplusplus
}
#endif
#endif

#endif  // BRENNIC_TYPES_UTF8_LEVEL_H
