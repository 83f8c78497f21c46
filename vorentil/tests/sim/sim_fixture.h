// A test fixture with a fresh simulated Windows that carries the compiled resources, and the
// process-wide options reset to their defaults.
#ifndef VORENTIL_TESTS_SIM_SIM_FIXTURE_H_
#define VORENTIL_TESTS_SIM_SIM_FIXTURE_H_

#include <gtest/gtest.h>

#include <string>

#include "package_location.h"
#include "run_options.h"
#include "sim/sim_windows.h"

namespace vorentil::sim {

class SimTest : public ::testing::Test {
 protected:
  void SetUp() override {
    processOptions() = ProcessOptions{};
    ResetPlatformPatternCache();  // a process-wide cache; each test is a new machine
    ASSERT_TRUE(win.LoadResFile(VORENTIL_RES_PATH)) << VORENTIL_RES_PATH;
  }

  // gtest prints UTF-8; the code works in UTF-16.
  static std::string Utf8(const std::u16string& text);

  SimWindows win;
};

}  // namespace vorentil::sim

#endif  // VORENTIL_TESTS_SIM_SIM_FIXTURE_H_
