#pragma once
// Interleaved timing rounds: every round runs each variant once, in turn, and
// measures its thread CPU time, so that load from other processes touches all
// variants alike. A figure is the median over rounds of the per-round ratio.
#include <functional>
#include <string>
#include <vector>

struct BenchVariant {
    std::string name;
    std::function<void()> run;
};

// CPU milliseconds: result[v][round].
std::vector<std::vector<double>> RunInterleaved(const std::vector<BenchVariant>& variants, int rounds);

double Median(std::vector<double> values);
// Median over rounds of a[round] / b[round].
double MedianRatio(const std::vector<double>& a, const std::vector<double>& b);

// The thread's CPU time in milliseconds.
double ThreadCpuMs();
// Resident memory of this process in megabytes (VmRSS).
double ResidentMB();
