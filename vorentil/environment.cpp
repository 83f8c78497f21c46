#include "environment.h"

#include <vector>

namespace vorentil {

std::uint32_t ReadEnvironmentVariable(WindowsApi& win, const std::u16string& name,
                                      std::u16string* value) {
  auto failure = [&win] {
    const std::uint32_t error = win.GetLastError();
    return error != 0 ? error : win::kErrorEnvvarNotFound;
  };
  std::uint32_t size = win.GetEnvironmentVariableW(name, nullptr, 0);
  if (size == 0) return failure();
  // The variable may grow between the size query and the read; a few rounds settle it.
  for (int attempt = 0; attempt < 4; ++attempt) {
    std::vector<char16_t> buffer(size, u'\0');
    const std::uint32_t length = win.GetEnvironmentVariableW(name, buffer.data(), size);
    if (length == 0) return failure();
    if (length < size) {
      value->assign(buffer.data(), length);
      return 0;
    }
    size = length;  // the size needed now, terminator included
  }
  return win::kErrorEnvvarNotFound;
}

}  // namespace vorentil
