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

}  // namespace bench

#endif  // BRENNIC_BENCH_RATIO_TABLE_H
