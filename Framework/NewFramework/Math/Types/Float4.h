#pragma once

#include <cstring>

// Four floats in one SIMD register, for the column-wise arithmetic of vectors and matrices.
// Lanes are computed independently in the order written, so results equal the scalar formulas.
using float4 = float __attribute__((vector_size(16)));

// Unaligned load and store: vectors and matrices carry no alignment.
inline float4 LoadFloat4(const float* p)
{
    float4 v;
    std::memcpy(&v, p, sizeof(v));
    return v;
}

inline void StoreFloat4(float* p, float4 v)
{
    std::memcpy(p, &v, sizeof(v));
}
