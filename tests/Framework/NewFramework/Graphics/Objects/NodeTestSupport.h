#pragma once

#include <vector>

#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"

// A node's children in list order, as pointers that compare with the ones the test made.
inline std::vector<const CBasePositionableObject*> ChildrenOf(const CBasePositionableObject& node)
{
    std::vector<const CBasePositionableObject*> children;
    for (const CBasePositionableObject& child : node.GetChildren())
        children.push_back(&child);
    return children;
}
