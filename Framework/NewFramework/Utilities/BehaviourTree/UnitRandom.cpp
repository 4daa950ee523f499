#include "Framework/NewFramework/Utilities/BehaviourTree/UnitRandom.h"

#include <cstdlib>

namespace BehaviourTree::detail
{
float DrawUnitRandom()
{
    return static_cast<float>(std::rand()) * 0x1p-31f;
}
} // namespace BehaviourTree::detail
