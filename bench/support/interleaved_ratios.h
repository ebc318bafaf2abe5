// Benchmarks measured beside their peer or floor in the same run: every
// benchmark is repeated, the repetitions of all of them run in a shuffled
// order, and the report gives each one's minimum and median and the ratio of
// the pairs asked for.
#pragma once

#include <string>
#include <vector>

namespace bench {

// `subject` against `peer`, by their full benchmark names ("BM_Encode/1").
// The printed ratio is subject / peer, for minimum and median alike; `goal`
// says in words what it should be ("at most 2").
struct Ratio {
  std::string subject;
  std::string peer;
  std::string goal;
};

// For `subject` run at growing values of its argument `arg_name` (and `floor`, unless empty, at
// the same values): each value against the floor at the same value, with `floor_goal`, and
// against the value before, which is the values' ratio when the time grows linearly.
std::vector<Ratio> ScalingRatios(const std::string& subject, const std::string& arg_name,
                                 const std::vector<int>& values, const std::string& floor = "",
                                 const std::string& floor_goal = "");

// Runs the registered benchmarks as the command line says, by default
// `repetitions` times each, interleaved; then prints the ratios.
int RunInterleaved(int argc, char** argv, int repetitions, const std::vector<Ratio>& ratios);

}  // namespace bench
