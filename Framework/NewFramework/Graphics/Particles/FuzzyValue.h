#pragma once

// The cosmetic random draws of the particle engine, from the process-wide stand-in for the C
// library's rand().
namespace PARTICLES
{
// rand() × 2⁻³¹: a fraction in [0, 1).
double GetRandomFraction();
// base − spread + r × 2 × spread with r = GetRandomFraction(): uniform in [base − spread,
// base + spread); a spread of 0 gives exactly the base.
float GetFuzzyValue(const float& base, const float& spread);
} // namespace PARTICLES
