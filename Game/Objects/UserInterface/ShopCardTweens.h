#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "Framework/NewFramework/Math/Transitions/TransitionFunctions.h"

class CBasePositionableObject;
class CTransitions;

// The scale tweens the shops' cards play when a purchase refreshes them: each holds its start for
// a delay, then moves to its end. The cards of both shops share these shapes.
namespace ShopCardTweens
{
// A running tween and the node whose scale it drives.
using tTweens = std::vector<std::pair<int, CBasePositionableObject*>>;

// Adds a tween on the node's scale, defined at once; nothing without a node or a table.
void Add(CTransitions* transitions, tTweens& tweens, CBasePositionableObject* node, float from, float to, float delay,
         float duration, TRANSITION_TYPE easing);
// Scales every node by its tween and drops the finished tweens, hiding their nodes when asked.
void Step(CTransitions* transitions, tTweens& tweens, bool hideFinished);
// Deletes every tween still running.
void Clear(CTransitions* transitions, tTweens& tweens);
// Delays 0.05·(k mod 5) + base for count letters, in a random order.
std::vector<float> ShuffledLetterDelays(size_t count, float base);
} // namespace ShopCardTweens
