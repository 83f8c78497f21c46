// Reading an environment variable through the seam's two-call protocol.
#ifndef VORENTIL_ENVIRONMENT_H_
#define VORENTIL_ENVIRONMENT_H_

#include <cstdint>
#include <string>

#include "platform/windows_api.h"

namespace vorentil {

// Reads the variable `name` into *value and returns 0, or returns the system error code and
// leaves *value as it was. A variable that is set but empty reads as a failure too: there is
// no value to use, and GetEnvironmentVariableW may leave no error code for it, in which case
// kErrorEnvvarNotFound stands in so that the failure is never taken for success.
std::uint32_t ReadEnvironmentVariable(WindowsApi& win, const std::u16string& name,
                                      std::u16string* value);

}  // namespace vorentil

#endif  // VORENTIL_ENVIRONMENT_H_
