#pragma once

namespace BehaviourTree::detail
{
// u = rand() x 2^-31 in single precision: the one draw behind RandomDecorator, Decider and Wait.
// Every draw of the trees goes through here, so the source can be swapped for a seedable one.
float DrawUnitRandom();
} // namespace BehaviourTree::detail
