#pragma once

#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"

// The phone's side panels place their parts by the scaled half sizes of their nodes.
namespace NSidePanel
{
inline float HalfWidth(const CBasePositionableObject& node)
{
    return node.GetHalfSize().x * node.GetScale().x;
}

inline float HalfHeight(const CBasePositionableObject& node)
{
    return node.GetHalfSize().y * node.GetScale().y;
}
} // namespace NSidePanel
