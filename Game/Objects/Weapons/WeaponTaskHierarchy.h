#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <boost/container/small_vector.hpp>

#include "Game/Objects/Weapons/WeaponTasks/WeaponTaskDeleter.h"

class CWeaponTask;

// The tree of prototype tasks of one weapon definition, and the address of a node in it.
// Upgrades, disabled-task lists and subtask modifiers name a task by its place in this tree.
namespace WeaponTaskHierarchy
{
// A node's address: the weapon type of the tree and the child indices from the root. Paths are
// short, so they live inline and copying one with a task does not allocate.
struct SLocation
{
    using tPath = boost::container::small_vector<uint32_t, 6>;

    uint32_t root = 0;
    tPath path;

    bool operator==(const SLocation&) const = default;
};

// One node: its prototype task (owned, null for the root) and its children (owned, in order).
struct SNode
{
    SNode() = default;
    // Children first, each slot cleared as it goes, then the task.
    ~SNode();
    SNode(const SNode&) = delete;
    SNode& operator=(const SNode&) = delete;

    // Numbers this node with the location and its subtree below it: child i gets path + [i].
    void CalculateChildLocations(const SLocation& location);
    // Follows the path from this node; the indices must be valid (the root field is not read).
    SNode* GetChildByLocation(const SLocation& location);
    // Depth first, a node before its children, children in order; null when none matches.
    SNode* GetFirstChildByTaskType(uint32_t type);
    // A deep copy under the given parent: cloned tasks, copied locations.
    std::unique_ptr<SNode> Clone(SNode* parent) const;
    // The place of this node among its parent's children; 0 for the root or when not found.
    uint32_t GetIndex() const;
    // A memory estimate of the subtree: one node record per node, one task record per task.
    size_t GetSize() const;

    SLocation location;
    tWeaponTaskPtr task;
    SNode* parent = nullptr;
    std::vector<std::unique_ptr<SNode>> children;
};
} // namespace WeaponTaskHierarchy
