#pragma once

#include <cstddef>
#include <vector>

#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Framework/NewFramework/Math/Types/Vec2.h"

namespace ReactiveUI
{
class ReshapeableObject;

// A row laid out from left to right: each item gets its base width plus a share of the free
// space by its grow factor (or less a share of the missing space by its shrink factor), and is
// either resized or stretched by scale. The items are children of the container, which the scene
// tree owns; the item list does not own them. Layout happens only in SetWH and Reshape.
class ReshapeableContainer : public CBasePositionableObject
{
public:
    ReshapeableContainer() = default;

    // Makes the item a child and appends it to the layout.
    void AddItem(ReshapeableObject* item);
    // Appends the item; below the last position, it then swaps places with the item at `index`.
    void InsertItem(ReshapeableObject* item, size_t index);
    // Empties the layout; the items stay children.
    void ClearItems();
    // Deletes each item with its children; empties the layout.
    void DeleteItems();
    const std::vector<ReshapeableObject*>& GetItems() const { return m_vItems; }

    // Sets the size, then lays the items out over it.
    void SetWH(CVec2 size) override;
    // Lays the items out over the size's width; the height is not used.
    virtual void Reshape(CVec2 size);

protected:
    std::vector<ReshapeableObject*> m_vItems;
};
} // namespace ReactiveUI
