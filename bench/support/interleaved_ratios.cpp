/*
 * Runs the registered benchmarks through a reporter that prints the usual console output and also
 * keeps each repetition's time per iteration under the benchmark's name. Once the runs are over,
 * those times are reduced to a minimum and a median, and the requested pairs are looked up by name
 * and divided. A helper builds such pairs for a benchmark run at growing argument values.
 */
#include "interleaved_ratios.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>

namespace bench {
namespace {

struct Summary {
  double minimum = 0;
  double median = 0;
  std::size_t repetitions = 0;
};

// Needs at least one value, since front() and the middle index read the sorted list unchecked; an
// even count averages the two middle values, so 1, 2, 4 and 9 give a median of 3.
Summary Summarise(std::vector<double> seconds) {
  std::sort(seconds.begin(), seconds.end());
  const std::size_t n = seconds.size();
  const double median = n % 2 ? seconds[n / 2] : (seconds[n / 2 - 1] + seconds[n / 2]) / 2;
  return {seconds.front(), median, n};
}

// The console report as usual, and the seconds of every repetition by name.
class CollectingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      // Aggregate rows such as the mean are not repetitions, and a failed or empty run has no time
      // to divide, so none of them enters the samples.
      if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0) continue;
      std::string name = run.run_name.function_name;
      // Built from the function name and arguments alone, as in "PythonCellPuts/index:0", without
      // suffixes such as "/manual_time"; a Ratio has to name its benchmarks in this form to be
      // found.
      if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
      seconds_[name].push_back(run.real_accumulated_time / static_cast<double>(run.iterations));
    }
    ConsoleReporter::ReportRuns(runs);
  }

  std::map<std::string, Summary> Summaries() const {
    std::map<std::string, Summary> summaries;
    for (const auto& [name, seconds] : seconds_) summaries[name] = Summarise(seconds);
    return summaries;
  }

 private:
  std::map<std::string, std::vector<double>> seconds_;
};

void PrintSummaries(const std::map<std::string, Summary>& summaries, const std::vector<Ratio>& ratios) {
  std::printf("\n%-44s %5s %14s %14s\n", "benchmark (real time)", "runs", "minimum ms", "median ms");
  for (const auto& [name, s] : summaries) {
    std::printf("%-44s %5zu %14.3f %14.3f\n", name.c_str(), s.repetitions, s.minimum * 1e3, s.median * 1e3);
  }
  for (const Ratio& ratio : ratios) {
    const auto subject = summaries.find(ratio.subject);
    const auto peer = summaries.find(ratio.peer);
    // A pair is passed over when either name has no samples, as when a filter on the command line
    // leaves one out.
    if (subject == summaries.end() || peer == summaries.end()) continue;
    std::printf("%s / %s: minimum %.2f, median %.2f (goal: %s)\n", ratio.subject.c_str(), ratio.peer.c_str(),
                subject->second.minimum / peer->second.minimum, subject->second.median / peer->second.median,
                ratio.goal.c_str());
  }
}

}  // namespace

std::vector<Ratio> ScalingRatios(const std::string& subject, const std::string& arg_name,
                                 const std::vector<int>& values, const std::string& floor,
                                 const std::string& floor_goal) {
  std::vector<Ratio> ratios;
  auto at = [&](std::size_t i) { return "/" + arg_name + ":" + std::to_string(values[i]); };
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (!floor.empty()) ratios.push_back({subject + at(i), floor + at(i), floor_goal});
    if (i == 0) continue;
    char linear[64];
    // For values 1000 and then 4000 the goal reads "4.00 or less": four times the input may take
    // four times as long.
    std::snprintf(linear, sizeof linear, "%.2f or less, linear in the %s",
                  static_cast<double>(values[i]) / values[i - 1], arg_name.c_str());
    ratios.push_back({subject + at(i), subject + at(i - 1), linear});
  }
  return ratios;
}

int RunInterleaved(int argc, char** argv, int repetitions, const std::vector<Ratio>& ratios) {
  // The defaults come first, so that the command line overrides them.
  std::string repeat = "--benchmark_repetitions=" + std::to_string(repetitions);
  std::string interleave = "--benchmark_enable_random_interleaving=true";
  std::vector<char*> arguments{argv[0], repeat.data(), interleave.data()};
  arguments.insert(arguments.end(), argv + 1, argv + argc);
  int count = static_cast<int>(arguments.size());
  arguments.push_back(nullptr);
  benchmark::Initialize(&count, arguments.data());
  if (benchmark::ReportUnrecognizedArguments(count, arguments.data())) return 1;
  CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  PrintSummaries(reporter.Summaries(), ratios);
  return 0;
}

}  // namespace bench
