#include "Game/Objects/Geometry/BinaryTree.h"

#include <cstdio>

#include "Framework/NewFramework/Debug/Logging.h"

uint32_t CBinaryTree::GetLinearIndexFromLocation(const SBinaryTreeLocation& location) const
{
    uint64_t slot = 0;
    for (uint32_t choice : location)
    {
        slot = 2 * slot + 1 + (choice != 0 ? 1 : 0);
        if (slot >= kMaxSlot)
            return kMaxSlot;
    }
    return static_cast<uint32_t>(slot);
}

void CBinaryTree::AddItem(IBinaryTreeItem* item, const SBinaryTreeLocation& location)
{
    std::unique_ptr<IBinaryTreeItem> owned(item);
    const uint32_t slot = GetLinearIndexFromLocation(location);
    if (slot >= kMaxSlot)
    {
        LOG_ERROR("Binary tree location of %u levels is too deep", static_cast<unsigned>(location.size()));
        return;
    }
    if (slot >= m_Items.size())
    {
        size_t size = 1;
        while (size <= slot)
            size *= 2;
        m_Items.resize(size);
    }
    m_Items[slot] = std::move(owned);
}

IBinaryTreeItem* CBinaryTree::GetItem(const SBinaryTreeLocation& location) const
{
    const uint32_t slot = GetLinearIndexFromLocation(location);
    return slot < m_Items.size() ? m_Items[slot].get() : nullptr;
}

void CBinaryTree::SpewContentsToTerminal() const
{
    unsigned count = 0;
    for (size_t slot = 0; slot < m_Items.size(); ++slot)
    {
        if (!m_Items[slot])
            continue;
        std::printf("%u: \"", static_cast<unsigned>(slot));
        m_Items[slot]->SpewToTerminal();
        std::printf("\" \n");
        ++count;
    }
    std::printf("Number of items in tree: %u\n", count);
    std::fflush(stdout);
}
