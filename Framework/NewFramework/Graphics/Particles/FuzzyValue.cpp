#include "Framework/NewFramework/Graphics/Particles/FuzzyValue.h"

#include "Framework/NewFramework/Math/Random/GlobalRandom.h"

namespace PARTICLES
{
double GetRandomFraction()
{
    // In double the largest draw stays below 1; a float would round it up to 1.
    return static_cast<double>(CGlobalRandom::Rand()) / 2147483648.0;
}

float GetFuzzyValue(const float& base, const float& spread)
{
    const double r = GetRandomFraction();
    return static_cast<float>(static_cast<double>(base) - spread + r * 2.0 * spread);
}
} // namespace PARTICLES
