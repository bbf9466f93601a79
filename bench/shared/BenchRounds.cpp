#include "bench/shared/BenchRounds.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>

double ThreadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

std::vector<std::vector<double>> RunInterleaved(const std::vector<BenchVariant>& variants, int rounds) {
    std::vector<std::vector<double>> ms(variants.size());
    for (const BenchVariant& v : variants) v.run();  // warm caches
    for (int r = 0; r < rounds; ++r) {
        // Alternate the order, so that no variant always runs after the same one.
        for (std::size_t k = 0; k < variants.size(); ++k) {
            const std::size_t i = (r % 2 == 0) ? k : variants.size() - 1 - k;
            const double start = ThreadCpuMs();
            variants[i].run();
            ms[i].push_back(ThreadCpuMs() - start);
        }
    }
    return ms;
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double MedianRatio(const std::vector<double>& a, const std::vector<double>& b) {
    std::vector<double> ratios;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        if (b[i] > 0) ratios.push_back(a[i] / b[i]);
    return Median(ratios);
}

double ResidentMB() {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0;
    char line[256];
    double kb = 0;
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, "VmRSS:", 6) == 0) kb = std::atof(line + 6);
    std::fclose(f);
    return kb / 1024;
}
