// The benchmark program's entry: the usual console report, then the ratio table of every goal the
// benchmark files registered.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "ratio_table.h"

namespace bench {
namespace {

struct Goal {
  std::string ours, peer;
  double limit;
};

std::vector<Goal>& Goals() {
  static std::vector<Goal> goals;  // filled during static initialisation of the benchmark files
  return goals;
}

struct Figure {
  std::string what;
  double value;
  std::string unit;
  double limit;
};

std::vector<Figure>& Figures() {
  static std::vector<Figure> figures;  // filled while the benchmarks run
  return figures;
}

std::map<std::string, ChildMode>& ChildModes() {
  static std::map<std::string, ChildMode> modes;
  return modes;
}

const std::string kManualSuffix = "/manual_time";

// A run's name without the parts the framework appends for a fixed iteration or repetition count
// ("/iterations:3", "/repeats:1"), so that goals name benchmarks as they were registered.
std::string WithoutRunSettings(std::string name) {
  for (const char* part : {"/iterations:", "/repeats:"}) {
    const size_t at = name.find(part);
    if (at == std::string::npos) continue;
    const size_t end = name.find('/', at + 1);
    name.erase(at, end == std::string::npos ? std::string::npos : end - at);
  }
  return name;
}

// Console report as usual; the median (or the single) time of every run is kept for the table.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.error_occurred) continue;
      std::string name = r.run_name.str();
      // Manually timed benchmarks report the time they measured (thread CPU time) as real time;
      // the others are compared by CPU time, since the machine is shared and wall time counts the
      // other processes' turns too.
      const bool manual =
          name.size() > kManualSuffix.size() &&
          name.compare(name.size() - kManualSuffix.size(), std::string::npos, kManualSuffix) == 0;
      if (manual) name.resize(name.size() - kManualSuffix.size());
      name = WithoutRunSettings(name);
      const double t = manual ? r.GetAdjustedRealTime() : r.GetAdjustedCPUTime();
      const double seconds = t / benchmark::GetTimeUnitMultiplier(r.time_unit);
      if (r.run_type == Run::RT_Aggregate) {
        if (r.aggregate_name == "median") median_[name] = seconds;
      } else {
        single_[name] = seconds;
      }
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\nRatio table: median time of the function / median time of its peer\n");
    std::printf("%-44s %-36s %8s %6s\n", "function", "peer", "ratio", "goal");
    int missed = 0;
    for (const Goal& g : Goals()) {
      double ours, peer;
      if (!Find(g.ours, &ours) || !Find(g.peer, &peer) || peer <= 0) continue;
      const double ratio = ours / peer;
      if (g.limit <= 0) {
        std::printf("%-44s %-36s %8.3f %6s\n", g.ours.c_str(), g.peer.c_str(), ratio, "-");
        continue;
      }
      const bool ok = ratio <= g.limit;
      missed += ok ? 0 : 1;
      std::printf("%-44s %-36s %8.3f %6.2f  %s\n", g.ours.c_str(), g.peer.c_str(), ratio, g.limit,
                  ok ? "met" : "MISSED");
    }
    if (!Figures().empty()) {
      std::printf("\nFigures measured apart from the timed loops\n");
      std::printf("%-72s %12s %-6s %10s\n", "figure", "value", "unit", "goal");
      for (const Figure& f : Figures()) {
        if (f.limit <= 0) {
          std::printf("%-72s %12.3f %-6s %10s\n", f.what.c_str(), f.value, f.unit.c_str(), "-");
          continue;
        }
        const bool ok = f.value <= f.limit;
        missed += ok ? 0 : 1;
        std::printf("%-72s %12.3f %-6s %10.2f  %s\n", f.what.c_str(), f.value, f.unit.c_str(),
                    f.limit, ok ? "met" : "MISSED");
      }
    }
    std::printf("%d goal(s) missed\n", missed);
  }

 private:
  bool Find(const std::string& name, double* seconds) const {
    auto m = median_.find(name);
    if (m != median_.end()) {
      *seconds = m->second;
      return true;
    }
    auto s = single_.find(name);
    if (s == single_.end()) return false;
    *seconds = s->second;
    return true;
  }
  std::map<std::string, double> median_, single_;
};

}  // namespace

void AddRatioGoal(const std::string& ours, const std::string& peer, double limit) {
  Goals().push_back({ours, peer, limit});
}

void RecordFigure(const std::string& what, double value, const std::string& unit, double limit) {
  for (Figure& f : Figures()) {
    if (f.what == what) {
      f = {what, value, unit, limit};
      return;
    }
  }
  Figures().push_back({what, value, unit, limit});
}

void AddChildMode(const std::string& name, ChildMode run) { ChildModes()[name] = run; }

}  // namespace bench

int main(int argc, char** argv) {
  const std::string kChild = "--child=";
  if (argc >= 2 && std::string(argv[1]).compare(0, kChild.size(), kChild) == 0) {
    auto mode = bench::ChildModes().find(argv[1] + kChild.size());
    if (mode == bench::ChildModes().end()) {
      std::fprintf(stderr, "%s: unknown mode %s\n", argv[0], argv[1]);
      return 2;
    }
    return mode->second(argc - 2, argv + 2);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
