#pragma once

#include <cstdint>
#include <random>

// A seeded 32-bit source whose sequence is fixed by the seed: the Mersenne Twister variant
// MT11213B (boost.random's mt11213b), so stored seeds replay the same values.
class CRandomNumberGenerator
{
public:
    using Engine = std::mersenne_twister_engine<uint32_t, 32, 351, 175, 19, 0xCCAB8EE7, 11, 0xFFFFFFFF, 7, 0x31B6AB00,
                                                15, 0xFFE50000, 17, 1812433253>;

    explicit CRandomNumberGenerator(unsigned int seed);
    virtual ~CRandomNumberGenerator() = default;

    // The next 32-bit output.
    uint32_t GetRandomUint();
    // The next output times 2^−32 in single precision: [0, 1], exactly 1 for the 128 largest.
    float GetRandomFloat();

    unsigned int GetSeed() const { return m_seed; }
    // Values drawn since construction.
    unsigned int GetDrawCount() const { return m_drawCount; }

private:
    Engine m_engine;
    unsigned int m_seed = 0;
    unsigned int m_drawCount = 0;
};
