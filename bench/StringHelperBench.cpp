#include <benchmark/benchmark.h>

#include "Framework/NewFramework/Utilities/StringHelper.h"

static void BM_FormatShort(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(StringHelper::Format("%s:%d", "file.cpp", 42));
}
BENCHMARK(BM_FormatShort);

static void BM_CalculateFNV(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(StringHelper::CalculateFNV("Assets/Shaders/sprite_alpha"));
}
BENCHMARK(BM_CalculateFNV);
