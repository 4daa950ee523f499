#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>

// Valgrind's client requests, when its headers are installed; else the marks do nothing.
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define KESH5_TOGGLE_COLLECT() CALLGRIND_TOGGLE_COLLECT
#else
#define KESH5_TOGGLE_COLLECT() ((void)0)
#endif

// Marks a measured section for callgrind: run the benchmark under
//   valgrind --tool=callgrind --collect-atstart=no [--cache-sim=yes] kesh5_bench --benchmark_filter=…
// and the totals it reports are those of the marked sections alone (divide by the iterations the
// benchmark prints). Outside valgrind the marks cost a few instructions.
class CCollectedSection
{
public:
    CCollectedSection() { KESH5_TOGGLE_COLLECT(); }
    ~CCollectedSection() { KESH5_TOGGLE_COLLECT(); }
    CCollectedSection(const CCollectedSection&) = delete;
    CCollectedSection& operator=(const CCollectedSection&) = delete;
};

// KESH5_BENCH_ITERATIONS=N runs each benchmark that applies this once, for N iterations, instead of
// as long as its timing asks: under callgrind two builds then count the very same steps.
inline void IterationsFromEnvironment(benchmark::internal::Benchmark* benchmark)
{
    const char* iterations = std::getenv("KESH5_BENCH_ITERATIONS");
    if (iterations != nullptr && std::atoi(iterations) > 0)
        benchmark->Iterations(std::atoi(iterations));
}

// The same for a benchmark whose iteration runs several steps (a catch-up frame runs six a side):
// N steps are N / steps iterations, so every tier counts over the same steps.
template <int tSteps> void StepsFromEnvironment(benchmark::internal::Benchmark* benchmark)
{
    const char* steps = std::getenv("KESH5_BENCH_ITERATIONS");
    if (steps != nullptr && std::atoi(steps) >= tSteps)
        benchmark->Iterations(std::atoi(steps) / tSteps);
}
