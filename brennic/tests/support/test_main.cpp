// The test program's entry point.
//
// Without arguments of its own it runs the tests as GoogleTest's main does. With --alloc-sweep it
// runs every test again and again with one allocation of the library failing: the first, then the
// second, and so on, until a run no longer reaches the allocation that would fail. Each test is
// swept in a child process of its own (fork; two at a time, BRENNIC_SWEEP_JOBS), so a fault is
// pinned to its test and allocation number. Assertion failures are expected there and ignored.
// What fails the sweep: a crash or a sanitizer report, a hang (60 s a run), library blocks left
// behind by a run whose test passed (a test that stopped at a failed assertion may leave its own
// objects, and with them blocks), or a run whose first failure status recorded after the failed
// allocation is not one an allocation failure causes (kExpectedStatuses). "--alloc-sweep=PATTERN"
// limits the sweep to the tests whose "Suite.Name" matches PATTERN ('*' and '?' wildcards). The
// sweep needs fork: Linux only.
#include <brennic/asn1status.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>
#define BRENNIC_SWEEP_AVAILABLE 1
#endif

#include "support/failing_malloc.h"

namespace {

// A failed allocation is reported as ASN1STAT_NO_MEMORY; nothing else may be recorded because of
// it. Statuses recorded after the failure for other reasons (the test going on with a value that
// could not be made) are listed here with the reason they are sound.
constexpr int kExpectedStatuses[] = {ASN1STAT_NO_MEMORY};

bool Matches(const char* pattern, const char* text) {
  if (*pattern == '\0') return *text == '\0';
  if (*pattern == '*')
    return Matches(pattern + 1, text) || (*text != '\0' && Matches(pattern, text + 1));
  if (*text == '\0') return false;
  return (*pattern == '?' || *pattern == *text) && Matches(pattern + 1, text + 1);
}

#ifdef BRENNIC_SWEEP_AVAILABLE
// What the child process that sweeps one test hands back, in memory both share.
struct SweepState {
  long k;             // allocation number failing in the run in progress
  long runs;          // runs finished
  long failed;        // allocations the switch refused in the last run (0: k was never reached)
  long leaked;        // library blocks a passing run left behind
  int selfDriven;     // the test armed the switch itself, so the sweep cannot drive it
  int firstStatus;    // first failure status recorded after the failed allocation, 0 for none
  long statusRuns;    // runs whose first recorded status was not an expected one
  long statusFirstK;  // the first such run's k
};

// Arms the switch as each test starts (before its fixture is made) and reads it as the test ends.
class SweepListener : public testing::EmptyTestEventListener {
 public:
  explicit SweepListener(SweepState* state) : state_(state) {}

  void OnTestStart(const testing::TestInfo&) override {
    liveAtStart_ = brnTestAllocLive();
    FailAllocationNumber(state_->k);
  }

  void OnTestEnd(const testing::TestInfo& info) override {
    // A test that drives the switch itself has disarmed it by now; its own counts are not ours.
    state_->selfDriven = !brnTestAllocArmed();
    state_->failed = FailedMallocCount();
    state_->firstStatus = brnTestAllocFirstStatus();
    StopFailingMalloc();
    // Everything a passing test allocated from the library has been given back by now; a test
    // that stopped at a failed assertion may have left its own objects, and with them blocks.
    if (info.result()->Passed()) state_->leaked += brnTestAllocLive() - liveAtStart_;
  }

 private:
  SweepState* state_;
  long liveAtStart_ = 0;
};

bool ExpectedStatus(int status) {
  if (status == 0) return true;
  for (int e : kExpectedStatuses)
    if (e == status) return true;
  return false;
}

// Sweeps one test in a child process: k = 1, 2, ... until a run does not reach allocation k.
void SweepTestInChild(const std::string& name, SweepState* state) {
  testing::TestEventListeners& listeners = testing::UnitTest::GetInstance()->listeners();
  delete listeners.Release(listeners.default_result_printer());
  listeners.Append(new SweepListener(state));
  GTEST_FLAG_SET(filter, name);
  for (state->k = 1;; ++state->k) {
    alarm(60);
    if (RUN_ALL_TESTS() != 0) {
      // Assertions may fail under a failing allocation; only the outcomes the sweep checks count.
    }
    state->runs++;
    if (!ExpectedStatus(state->firstStatus) && state->statusRuns++ == 0)
      state->statusFirstK = state->k;
    if (state->selfDriven || state->failed == 0) break;
  }
  std::fflush(stdout);
  _exit(0);
}

// Reports what one test's sweep found; returns the number of faults.
int ReportTest(const std::string& name, const SweepState& state, int status) {
  int faults = 0;
  char what[64] = "";
  if (WIFSIGNALED(status))
    std::snprintf(what, sizeof what, "signal %d%s", WTERMSIG(status),
                  WTERMSIG(status) == SIGALRM ? " (hang)" : "");
  else if (WEXITSTATUS(status) != 0)
    std::snprintf(what, sizeof what, "exit code %d (see the report above)", WEXITSTATUS(status));
  if (what[0] != '\0') {
    ++faults;
    std::printf("allocation sweep: FAULT in %s with allocation %ld failing: %s\n", name.c_str(),
                state.k, what);
  }
  if (state.leaked != 0) {
    ++faults;
    std::printf("allocation sweep: FAULT in %s: passing runs left %ld library blocks behind\n",
                name.c_str(), state.leaked);
  }
  if (state.statusRuns != 0) {
    ++faults;
    std::printf(
        "allocation sweep: FAULT in %s: %ld runs recorded another status than -12 first, the "
        "first with allocation %ld failing\n",
        name.c_str(), state.statusRuns, state.statusFirstK);
  }
  std::fflush(stdout);
  return faults;
}

int RunAllocationSweep(const char* pattern) {
  testing::UnitTest& unit = *testing::UnitTest::GetInstance();
  std::vector<std::string> names;
  for (int i = 0; i < unit.total_test_suite_count(); ++i) {
    const testing::TestSuite& suite = *unit.GetTestSuite(i);
    for (int j = 0; j < suite.total_test_count(); ++j) {
      std::string name = std::string(suite.name()) + "." + suite.GetTestInfo(j)->name();
      if (Matches(pattern, name.c_str())) names.push_back(name);
    }
  }
  // Tests are swept side by side, one child each (BRENNIC_SWEEP_JOBS, 2 by default).
  const char* jobsText = std::getenv("BRENNIC_SWEEP_JOBS");
  const int jobs = jobsText != nullptr && std::atoi(jobsText) > 0 ? std::atoi(jobsText) : 2;
  auto* states =
      static_cast<SweepState*>(mmap(nullptr, sizeof(SweepState) * jobs, PROT_READ | PROT_WRITE,
                                    MAP_SHARED | MAP_ANONYMOUS, -1, 0));
  if (states == MAP_FAILED) {
    std::perror("allocation sweep: mmap");
    return 2;
  }
  std::vector<pid_t> slotPid(jobs, 0);
  std::vector<size_t> slotTest(jobs, 0);
  std::vector<std::pair<long, std::string>> runsPerTest;

  const auto start = std::chrono::steady_clock::now();
  long runs = 0, selfDriven = 0, faults = 0;
  size_t next = 0;
  int busy = 0;
  while (next < names.size() || busy > 0) {
    if (next < names.size() && busy < jobs) {
      int slot = 0;
      while (slotPid[slot] != 0) ++slot;
      std::memset(&states[slot], 0, sizeof(SweepState));
      std::fflush(stdout);
      std::fflush(stderr);
      const pid_t pid = fork();
      if (pid < 0) {
        std::perror("allocation sweep: fork");
        return 2;
      }
      if (pid == 0) SweepTestInChild(names[next], &states[slot]);
      slotPid[slot] = pid;
      slotTest[slot] = next++;
      ++busy;
      continue;
    }
    int status = 0;
    const pid_t pid = wait(&status);
    if (pid < 0) continue;
    int slot = 0;
    while (slot < jobs && slotPid[slot] != pid) ++slot;
    if (slot == jobs) continue;
    slotPid[slot] = 0;
    --busy;
    const SweepState& state = states[slot];
    const std::string& name = names[slotTest[slot]];
    const long testRuns = state.runs + (WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1);
    runs += testRuns;
    runsPerTest.emplace_back(testRuns, name);
    if (state.selfDriven) ++selfDriven;
    faults += ReportTest(name, state, status);
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::sort(runsPerTest.rbegin(), runsPerTest.rend());
  for (size_t i = 0; i < runsPerTest.size() && i < 5; ++i)
    std::printf("allocation sweep: %ld runs: %s\n", runsPerTest[i].first,
                runsPerTest[i].second.c_str());
  std::printf(
      "allocation sweep: %zu tests, %ld (test, k) runs, %ld tests drive the switch themselves, "
      "%.1f s\n",
      names.size(), runs, selfDriven, seconds);
  const bool ok = faults == 0 && !names.empty();
  std::printf("allocation sweep: %s\n", ok ? "passed" : "FAILED");
  return ok ? 0 : 1;
}
#else
int RunAllocationSweep(const char*) {
  std::printf("allocation sweep: needs fork, which this platform lacks\n");
  return 2;
}
#endif

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--alloc-sweep") == 0) return RunAllocationSweep("*");
    if (std::strncmp(argv[i], "--alloc-sweep=", 14) == 0) return RunAllocationSweep(argv[i] + 14);
  }
  return RUN_ALL_TESTS();
}
