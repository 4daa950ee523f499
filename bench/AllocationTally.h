#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>

// The allocations a long run counted, by part (a tier, a kind of frame): each is reported as a
// counter, and a run in which any part allocated fails, naming the parts and their counts.
class CAllocationTally
{
public:
    void Note(benchmark::State& state, const char* part, uint64_t allocations)
    {
        state.counters[std::string("allocs_") + part] = static_cast<double>(allocations);
        if (allocations > 0)
            m_Failures += std::string(m_Failures.empty() ? "" : ", ") + part + ": " + std::to_string(allocations);
    }

    // Fails the benchmark when a part allocated; `what` says what allocated ("steps", "frames").
    void Judge(benchmark::State& state, const char* what) const
    {
        if (m_Failures.empty())
            return;
        const std::string message = std::string(what) + " allocated over a long run: " + m_Failures;
        std::fprintf(stderr, "%s\n", message.c_str());
        state.SkipWithError(message.c_str());
    }

private:
    std::string m_Failures;
};
