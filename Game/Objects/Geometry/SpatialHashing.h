#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Framework/NewFramework/Math/Types/Vec2.h"

struct SQuadNode;

// How a tracked object left its cell.
enum eSpatialMovement : int32_t
{
    eSpatialMovement_Escaped = 0,
};

// A scene node that a partition tracks: it remembers the cell it was last placed in.
class IPartitioningTrackedObject : public CBasePositionableObject
{
public:
    SQuadNode* m_pPartitionNode = nullptr;
};

// Told when a tracked object is deleted or leaves its cell.
class IPartitionListener
{
public:
    virtual ~IPartitionListener() = default;
    virtual void ObjectDelete(IPartitioningTrackedObject* object) = 0;
    virtual void ObjectEscaped(IPartitioningTrackedObject* object, eSpatialMovement movement) = 0;
};

// One cell of the quadtree.
struct SQuadNode
{
    // The four quarters; none in a leaf.
    std::array<std::unique_ptr<SQuadNode>, 4> children;
    SQuadNode* parent = nullptr;
    std::vector<IPartitioningTrackedObject*> objects;
    CVec2 minCorner;
    CVec2 maxCorner;
    // 0 smaller x and y, 1 larger x, 2 larger y, 3 both larger; 4 for the root.
    int32_t quadrant = 4;
};

// A quadtree over the screen whose cells hold tracked objects. A point on a cell border lies in
// no cell.
class CSpatialHashing : public IPartitionListener
{
public:
    // The screen (display globals) divided depth times; a depth of 0 divides once, like 1.
    explicit CSpatialHashing(unsigned int depth);

    void CreateQuadTree(SQuadNode* node, unsigned int depth);
    // The deepest cell below node holding the point strictly inside; null when no child does.
    SQuadNode* FindNodeAtLocation(SQuadNode* node, const CVec2& point) const;
    void AddObject(IPartitioningTrackedObject* object);
    // Re-files the object from the cell `from` down; an object whose position lies in no cell
    // below it stays where it was.
    void MoveObject(IPartitioningTrackedObject* object, SQuadNode* from);
    void RemoveObject(IPartitioningTrackedObject* /*object*/) {}

    void ObjectDelete(IPartitioningTrackedObject* /*object*/) override {}
    void ObjectEscaped(IPartitioningTrackedObject* object, eSpatialMovement movement) override;

    SQuadNode& GetRoot() { return m_Root; }

private:
    SQuadNode m_Root;
};
