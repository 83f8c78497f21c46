// The kernel levels of the UTF-8 conversions, chosen by the tests: the test copy of the library
// (and the fuzz build's) can hold the conversions to a level below the best the processor has,
// so that every kernel runs whatever the machine (the levels: src/types/utf8_level.h).
#ifndef BRENNIC_TESTS_UTF8_LEVELS_H
#define BRENNIC_TESTS_UTF8_LEVELS_H

#include <brennic/rtconfig.h>

extern "C" {
/* Exported by the test and fuzz copies of the library only: holds the conversions to `level` at
 * most (a negative one lifts the limit) and returns the level they use from now on. */
BRENNIC_API int brnTestUtf8Level(int level);
}

// The levels from the lowest: portable, SSE2, SSSE3, SSE4.1.
constexpr int kUtf8LevelCount = 4;
inline const char* Utf8LevelName(int level) {
  static const char* const kNames[kUtf8LevelCount] = {"portable", "SSE2", "SSSE3", "SSE41"};
  return level >= 0 && level < kUtf8LevelCount ? kNames[level] : "unknown";
}

// Holds the conversions to one level for a scope; reached() says whether the processor has it.
class Utf8LevelScope {
 public:
  explicit Utf8LevelScope(int level) : reached_(brnTestUtf8Level(level) == level) {}
  ~Utf8LevelScope() { brnTestUtf8Level(-1); }
  Utf8LevelScope(const Utf8LevelScope&) = delete;
  Utf8LevelScope& operator=(const Utf8LevelScope&) = delete;
  bool reached() const { return reached_; }

 private:
  bool reached_;
};

#endif  // BRENNIC_TESTS_UTF8_LEVELS_H
