#include "run_options.h"

namespace vorentil {

ProcessOptions& processOptions() {
  // Constructed on first use and released at exit, like any static object.
  static ProcessOptions options;
  return options;
}

}  // namespace vorentil
