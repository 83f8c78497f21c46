// The benchmark program's ratio table: pairs of benchmarks measured in the same run, a function of
// the library against the peer a user would pick instead.
#ifndef BRENNIC_BENCH_RATIO_TABLE_H
#define BRENNIC_BENCH_RATIO_TABLE_H

#include <string>

namespace bench {

// After the report, the program prints the median time of `ours` over the median time of `peer`
// and whether it is at most `limit` (a limit of 0 reports the ratio without a goal). Benchmarks
// with manual timing are matched under their registered names.
void AddRatioGoal(const std::string& ours, const std::string& peer, double limit);

// A figure measured outside the timed loops (the peak memory of a separate process, say), printed
// after the ratio table with its goal: at most `limit` (0: reported without a goal). Recorded while
// the benchmarks run, so only the figures of the benchmarks selected appear; recording a figure of
// the same name again replaces it.
void RecordFigure(const std::string& what, double value, const std::string& unit, double limit);

// A job the program runs instead of the benchmarks when started as `brennic_bench --child=NAME
// ARGS...`: a benchmark starts the program again in such a mode to measure a process that does
// that one job and nothing else. The mode gets the arguments after NAME and its result is the
// exit code. Registered during static initialisation.
using ChildMode = int (*)(int argc, char** argv);
void AddChildMode(const std::string& name, ChildMode run);

}  // namespace bench

#endif  // BRENNIC_BENCH_RATIO_TABLE_H
