// Placeholder until the process runner lands.
#include "process_runner.h"

namespace vorentil {

std::uint32_t RunProcess(WindowsApi&, const std::u16string&) { return win::kErrorFileNotFound; }

void MakeTimestamp(WindowsApi&, std::u16string*) {}

std::uint32_t MakeLogPath(WindowsApi&, const std::u16string&, bool, std::u16string*) {
  return win::kErrorEnvvarNotFound;
}

}  // namespace vorentil
