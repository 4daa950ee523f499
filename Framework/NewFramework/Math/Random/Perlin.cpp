#include "Framework/NewFramework/Math/Random/Perlin.h"

#include <cmath>
#include <cstdint>

const std::array<int, 256> CPerlin::defaultP = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,  69,  142,
    8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,  94,  252, 219, 203,
    117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136, 171, 168, 68,  175, 74,  165,
    71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122, 60,  211, 133, 230, 220, 105, 92,  41,
    55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187, 208, 89,
    18,  169, 200, 196, 135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250,
    124, 123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189,
    28,  42,  223, 183, 170, 213, 119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,
    129, 22,  39,  253, 19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,
    242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
    181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,  222, 114,
    67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180};

namespace
{
// The lattice cell of a coordinate, wrapped to 0 … 255. Through a 64-bit integer so that huge or
// NaN coordinates do not make the conversion undefined.
int LatticeCell(double floorValue)
{
    if (!(std::fabs(floorValue) < 9.0e18))
        return 0;
    return static_cast<int>(static_cast<int64_t>(floorValue) & 255);
}
} // namespace

CPerlin::CPerlin(int octaves, unsigned int seed, double persistence) : m_octaves(octaves), m_random(seed)
{
    // Array new with a negative count throws (std::bad_array_new_length, a std::bad_alloc).
    m_permutation.reset(new int[512]);
    m_frequencies.reset(new int[static_cast<long>(octaves)]);
    m_amplitudes.reset(new double[static_cast<long>(octaves)]);

    double sum = 0.0;
    for (int i = 0; i < octaves; ++i)
    {
        m_frequencies[i] = static_cast<int>(std::ldexp(1.0, i));
        m_amplitudes[i] = std::pow(persistence, i);
        sum += m_amplitudes[i];
    }
    if (octaves > 0)
    {
        const double scale = 1.0 / sum;
        for (int i = 0; i < octaves; ++i)
            m_amplitudes[i] *= scale;
    }

    if (seed != 0)
        shuffleCopy(defaultP.data(), m_permutation.get());
    else
        copy(defaultP.data(), m_permutation.get());
    for (int i = 0; i < 256; ++i)
        m_permutation[256 + i] = m_permutation[i];
}

double CPerlin::noise(double x, double y, double z) const
{
    double result = 0.0;
    for (int i = 0; i < m_octaves; ++i)
    {
        const double frequency = m_frequencies[i];
        result += m_amplitudes[i] * simpleNoise(frequency * x, frequency * y, frequency * z);
    }
    return result;
}

double CPerlin::noise(double x, double y) const
{
    return noise(x, y, kFlatDepth);
}

int CPerlin::adjustedNoise(double x, double y) const
{
    return static_cast<int>((noise(x / m_scaleX, y / m_scaleY, kFlatDepth) * 0.5 + 0.5) * 255.0);
}

double CPerlin::simpleNoise(double x, double y, double z) const
{
    const int* p = m_permutation.get();

    const double floorX = std::floor(x);
    const double floorY = std::floor(y);
    const double floorZ = std::floor(z);
    const int X = LatticeCell(floorX);
    const int Y = LatticeCell(floorY);
    const int Z = LatticeCell(floorZ);
    x -= floorX;
    y -= floorY;
    z -= floorZ;

    const double u = fade(x);
    const double v = fade(y);
    const double w = fade(z);

    const int A = p[X] + Y;
    const int AA = p[A] + Z;
    const int AB = p[A + 1] + Z;
    const int B = p[X + 1] + Y;
    const int BA = p[B] + Z;
    const int BB = p[B + 1] + Z;

    return lerp(w,
                lerp(v, lerp(u, grad(p[AA], x, y, z), grad(p[BA], x - 1, y, z)),
                     lerp(u, grad(p[AB], x, y - 1, z), grad(p[BB], x - 1, y - 1, z))),
                lerp(v, lerp(u, grad(p[AA + 1], x, y, z - 1), grad(p[BA + 1], x - 1, y, z - 1)),
                     lerp(u, grad(p[AB + 1], x, y - 1, z - 1), grad(p[BB + 1], x - 1, y - 1, z - 1))));
}

double CPerlin::fade(double t)
{
    return t * t * t * (t * (t * 6 - 15) + 10);
}

double CPerlin::lerp(double t, double a, double b)
{
    return t * (b - a) + a;
}

double CPerlin::grad(int hash, double x, double y, double z)
{
    const int h = hash & 15;
    const double u = h < 8 ? x : y;
    const double v = h < 4 ? y : (h == 12 || h == 14 ? x : z);
    return ((h & 1) ? -u : u) + ((h & 2) ? -v : v);
}

void CPerlin::copy(const int* src, int* dst)
{
    for (int i = 0; i < 256; ++i)
        dst[i] = src[i];
}

void CPerlin::shuffleCopy(const int* src, int* dst)
{
    dst[0] = src[0];
    for (int i = 1; i < 256; ++i)
    {
        const uint32_t j = m_random.GetRandomUint() % static_cast<uint32_t>(i + 1);
        dst[i] = dst[j];
        dst[j] = src[i];
    }
}
