#include "Framework/NewFramework/Math/Random/GlobalRandom.h"

#include <array>
#include <mutex>

namespace
{
// The additive lagged-Fibonacci generator behind the C library's rand(): 34 seed words from a
// Lehmer sequence, 310 values thrown away, then each output is r[i-3] + r[i-31] without its
// lowest bit.
class CAdditiveFeedback
{
public:
    explicit CAdditiveFeedback(uint32_t seed) { Seed(seed); }

    void Seed(uint32_t seed)
    {
        if (seed == 0)
            seed = 1;
        std::array<int32_t, kDegree> r{};
        r[0] = static_cast<int32_t>(seed);
        for (int i = 1; i < kDegree; ++i)
        {
            // 16807 * r mod (2^31 - 1) by Schrage's method, as the C library computes it.
            const int32_t hi = r[i - 1] / 127773;
            const int32_t lo = r[i - 1] % 127773;
            int32_t word = 16807 * lo - 2836 * hi;
            if (word < 0)
                word += 2147483647;
            r[i] = word;
        }
        for (int i = 0; i < kDegree; ++i)
            m_state[i] = static_cast<uint32_t>(r[i]);
        m_front = kSeparation;
        m_rear = 0;
        for (int i = 0; i < 10 * kDegree; ++i)
            Next();
    }

    int32_t Next()
    {
        m_state[m_front] += m_state[m_rear];
        const int32_t result = static_cast<int32_t>(m_state[m_front] >> 1);
        m_front = (m_front + 1) % kDegree;
        m_rear = (m_rear + 1) % kDegree;
        return result;
    }

private:
    static constexpr int kDegree = 31;
    static constexpr int kSeparation = 3;

    std::array<uint32_t, kDegree> m_state{};
    int m_front = 0;
    int m_rear = 0;
};

std::mutex s_mutex;
CAdditiveFeedback s_generator(1); // guarded by s_mutex
} // namespace

int32_t CGlobalRandom::Rand()
{
    std::lock_guard lock(s_mutex);
    return s_generator.Next();
}

void CGlobalRandom::Seed(uint32_t seed)
{
    std::lock_guard lock(s_mutex);
    s_generator.Seed(seed);
}

uint32_t CGlobalRandom::StartSeed(uint64_t calendarSeconds, uint64_t fineClock, uint64_t processID)
{
    // Each part goes through a 64-bit finaliser, so that neighbouring values land far apart.
    const auto mix = [](uint64_t value)
    {
        value += 0x9E3779B97F4A7C15ull;
        value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ull;
        value = (value ^ (value >> 27)) * 0x94D049BB133111EBull;
        return value ^ (value >> 31);
    };
    const uint64_t mixed = mix(mix(mix(calendarSeconds) ^ fineClock) ^ processID);
    return static_cast<uint32_t>(mixed ^ (mixed >> 32));
}

void CGlobalRandom::Reset()
{
    Seed(1);
}
