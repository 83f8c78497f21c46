// Little-endian reading of compiled resources (.res files, dialog templates) for the simulated
// machine. Internal to tests/sim.
#ifndef VORENTIL_TESTS_SIM_RES_READER_H_
#define VORENTIL_TESTS_SIM_RES_READER_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vorentil::sim {

// Reads little-endian values from a byte range; a read past the end sets `bad`.
struct Reader {
  const std::vector<std::uint8_t>& bytes;
  std::size_t pos = 0;
  bool bad = false;

  std::uint16_t Word() {
    if (pos + 2 > bytes.size()) {
      bad = true;
      return 0;
    }
    std::uint16_t v = static_cast<std::uint16_t>(bytes[pos] | (bytes[pos + 1] << 8));
    pos += 2;
    return v;
  }
  std::uint32_t Dword() {
    std::uint32_t low = Word();
    return low | (static_cast<std::uint32_t>(Word()) << 16);
  }
  std::u16string String() {
    std::u16string s;
    for (std::uint16_t c = Word(); c != 0 && !bad; c = Word()) s.push_back(c);
    return s;
  }
  // sz_Or_Ord: an ordinal (returned in *ordinal, text empty) or a string.
  std::u16string StringOrOrdinal(std::uint16_t* ordinal) {
    *ordinal = 0;
    std::uint16_t first = Word();
    if (first == 0) return {};
    if (first == 0xFFFF) {
      *ordinal = Word();
      return {};
    }
    std::u16string s(1, first);
    s += String();
    return s;
  }
  void Align4() { pos = (pos + 3) & ~std::size_t{3}; }
};

}  // namespace vorentil::sim

#endif  // VORENTIL_TESTS_SIM_RES_READER_H_
