#pragma once

#include <array>
#include <memory>

#include "Framework/NewFramework/Math/Random/RandomNumberGenerator.h"

// Multi-octave three-dimensional gradient noise (Ken Perlin's improved noise). The permutation
// is the reference one for seed 0 and a shuffle of it by the seeded generator otherwise, so
// equal construction arguments give identical noise everywhere. Immutable once built.
class CPerlin
{
public:
    // Ken Perlin's reference permutation of 0 … 255.
    static const std::array<int, 256> defaultP;

    // Octave i has frequency 2^i and amplitude persistence^i, the amplitudes scaled to add up
    // to 1. A negative octave count throws std::bad_alloc.
    CPerlin(int octaves, unsigned int seed, double persistence);
    CPerlin(const CPerlin&) = delete;
    CPerlin& operator=(const CPerlin&) = delete;
    ~CPerlin() = default;

    // Sum of the octaves; 0 with no octaves.
    double noise(double x, double y, double z) const;
    // At a fixed depth, for two-dimensional use.
    double noise(double x, double y) const;
    // The noise at (x / scale x, y / scale y) mapped to about 0 … 255.
    int adjustedNoise(double x, double y) const;
    // One octave over this object's permutation.
    double simpleNoise(double x, double y, double z) const;

    static double fade(double t);
    static double lerp(double t, double a, double b);
    static double grad(int hash, double x, double y, double z);
    static void copy(const int* src, int* dst);
    // Inside-out shuffle of src into dst drawing 255 values from this object's generator.
    void shuffleCopy(const int* src, int* dst);

    int GetOctaveCount() const { return m_octaves; }
    int GetFrequency(int octave) const { return m_frequencies[octave]; }
    double GetAmplitude(int octave) const { return m_amplitudes[octave]; }
    // Entry i of the 512-entry table (the permutation followed by a copy of itself).
    int GetPermutation(int i) const { return m_permutation[i]; }

private:
    static constexpr double kFlatDepth = 48454.5;

    int m_octaves;
    std::unique_ptr<int[]> m_frequencies;
    std::unique_ptr<double[]> m_amplitudes;
    std::unique_ptr<int[]> m_permutation;
    CRandomNumberGenerator m_random;
    // Divisors of adjustedNoise's inputs; 1 leaves them unchanged.
    double m_scaleX = 1.0;
    double m_scaleY = 1.0;
};
