#include "Game/Objects/Weapons/WeaponTaskHierarchy.h"

#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"

namespace WeaponTaskHierarchy
{
SNode::~SNode()
{
    for (std::unique_ptr<SNode>& child : children)
        child.reset();
    task.reset();
}

void SNode::CalculateChildLocations(const SLocation& numbered)
{
    // This node's own location.
    location = numbered;
    // Its task carries the same.
    if (task)
        task->m_Location = numbered;
    // Each child continues the path with its index.
    for (size_t i = 0; i < children.size(); ++i)
    {
        SLocation childLocation = numbered;
        childLocation.path.push_back(static_cast<uint32_t>(i));
        children[i]->CalculateChildLocations(childLocation);
    }
}

SNode* SNode::GetChildByLocation(const SLocation& target)
{
    SNode* node = this;
    for (uint32_t index : target.path)
        node = node->children[index].get();
    return node;
}

SNode* SNode::GetFirstChildByTaskType(uint32_t type)
{
    if (task && task->m_TaskType == type)
        return this;
    for (const std::unique_ptr<SNode>& child : children)
    {
        if (SNode* found = child->GetFirstChildByTaskType(type))
            return found;
    }
    return nullptr;
}

std::unique_ptr<SNode> SNode::Clone(SNode* newParent) const
{
    auto copy = std::make_unique<SNode>();
    if (task)
        copy->task = task->Clone();
    copy->location = location;
    copy->parent = newParent;
    copy->children.reserve(children.size());
    for (const std::unique_ptr<SNode>& child : children)
        copy->children.push_back(child->Clone(copy.get()));
    return copy;
}

uint32_t SNode::GetIndex() const
{
    if (parent == nullptr)
        return 0;
    for (size_t i = 0; i < parent->children.size(); ++i)
    {
        if (parent->children[i].get() == this)
            return static_cast<uint32_t>(i);
    }
    return 0;
}

size_t SNode::GetSize() const
{
    size_t size = sizeof(SNode);
    if (task)
        size += sizeof(CWeaponTask);
    for (const std::unique_ptr<SNode>& child : children)
        size += child->GetSize();
    return size;
}
} // namespace WeaponTaskHierarchy
