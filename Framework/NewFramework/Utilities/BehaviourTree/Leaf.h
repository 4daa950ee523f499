#pragma once

#include "Framework/NewFramework/Utilities/BehaviourTree/Action.h"

namespace BehaviourTree
{
// Base of the nodes that do the work: they set their status in Start and Update.
class Leaf : public Action
{
};
} // namespace BehaviourTree
