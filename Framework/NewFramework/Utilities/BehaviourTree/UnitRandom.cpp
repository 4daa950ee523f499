#include "Framework/NewFramework/Utilities/BehaviourTree/UnitRandom.h"

#include "Framework/NewFramework/Math/Random/GlobalRandom.h"

namespace BehaviourTree::detail
{
float DrawUnitRandom()
{
    // The shared stand-in for rand(), so tests can fix the seed.
    return static_cast<float>(CGlobalRandom::Rand()) * 0x1p-31f;
}
} // namespace BehaviourTree::detail
