#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// An item stored in a binary tree.
class IBinaryTreeItem
{
public:
    virtual ~IBinaryTreeItem() = default;
    // Writes a description of the item to the standard output.
    virtual void SpewToTerminal() const = 0;
};

// The way from the root: one choice per level, 0 for the first child and 1 for the second.
using SBinaryTreeLocation = std::vector<uint32_t>;

// Items at the nodes of a binary tree kept in a flat list in level order (the children of slot k
// are slots 2k + 1 and 2k + 2). The tree owns its items.
class CBinaryTree
{
public:
    // Slots at or beyond this are refused: the list grows to a power of two above the slot.
    static constexpr uint32_t kMaxSlot = 1u << 24;

    CBinaryTree() = default;
    CBinaryTree(const CBinaryTree&) = delete;
    CBinaryTree& operator=(const CBinaryTree&) = delete;

    // Stores the item, deleting one already in the slot; a location too deep is refused (logged)
    // and the item deleted.
    void AddItem(IBinaryTreeItem* item, const SBinaryTreeLocation& location);
    // Null for an empty slot or one beyond the list.
    IBinaryTreeItem* GetItem(const SBinaryTreeLocation& location) const;
    // Slot 0 for the root; saturates at kMaxSlot for a location too deep.
    uint32_t GetLinearIndexFromLocation(const SBinaryTreeLocation& location) const;
    uint32_t GetSlotCount() const { return static_cast<uint32_t>(m_Items.size()); }
    void SpewContentsToTerminal() const;

private:
    std::vector<std::unique_ptr<IBinaryTreeItem>> m_Items;
};
