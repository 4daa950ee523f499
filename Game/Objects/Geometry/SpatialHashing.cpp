#include "Game/Objects/Geometry/SpatialHashing.h"

#include <algorithm>
#include <cmath>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"

CSpatialHashing::CSpatialHashing(unsigned int depth)
{
    // The root spans the screen.
    const CGlobalVariables* globals = CGlobalVariables::Instance();
    m_Root.minCorner = CVec2(0.0f, 0.0f);
    m_Root.maxCorner =
        CVec2(static_cast<float>(globals->screenWidth.load()), static_cast<float>(globals->screenHeight.load()));
    m_Root.quadrant = 4;
    CreateQuadTree(&m_Root, depth);
}

void CSpatialHashing::CreateQuadTree(SQuadNode* node, unsigned int depth)
{
    // Four quarters, corners and half extents cut to whole numbers.
    const CVec2 minCorner(std::trunc(node->minCorner.x), std::trunc(node->minCorner.y));
    const CVec2 extent = node->maxCorner - node->minCorner;
    const CVec2 half(std::trunc(extent.x / 2.0f), std::trunc(extent.y / 2.0f));
    const CVec2 nearCorners[4] = {minCorner, minCorner + CVec2(half.x, 0.0f), minCorner + CVec2(0.0f, half.y),
                                  minCorner + half};
    for (int32_t quadrant = 0; quadrant < 4; ++quadrant)
    {
        auto child = std::make_unique<SQuadNode>();
        child->minCorner = nearCorners[quadrant];
        child->maxCorner = nearCorners[quadrant] + half;
        child->quadrant = quadrant;
        child->parent = node;
        // A depth of 0 would otherwise count down through every unsigned value.
        if (depth > 1)
            CreateQuadTree(child.get(), depth - 1);
        node->children[static_cast<size_t>(quadrant)] = std::move(child);
    }
}

SQuadNode* CSpatialHashing::FindNodeAtLocation(SQuadNode* node, const CVec2& point) const
{
    // The first child holding the point, searched in the same way.
    if (node == nullptr)
        return nullptr;
    for (const std::unique_ptr<SQuadNode>& child : node->children)
    {
        if (!child)
            continue;
        if (point.x > child->minCorner.x && point.x < child->maxCorner.x && point.y > child->minCorner.y &&
            point.y < child->maxCorner.y)
        {
            SQuadNode* deeper = FindNodeAtLocation(child.get(), point);
            return deeper != nullptr ? deeper : child.get();
        }
    }
    return nullptr;
}

void CSpatialHashing::AddObject(IPartitioningTrackedObject* object)
{
    // The cell for its position becomes its cell.
    if (object == nullptr)
        return;
    if (SQuadNode* cell = FindNodeAtLocation(&m_Root, object->GetXY()))
        object->m_pPartitionNode = cell;
}

void CSpatialHashing::MoveObject(IPartitioningTrackedObject* object, SQuadNode* from)
{
    // Out of its old cell's list, into the list of the cell for its position.
    if (object == nullptr || from == nullptr)
        return;
    SQuadNode* cell = FindNodeAtLocation(from, object->GetXY());
    if (cell == nullptr)
        return;
    if (SQuadNode* old = object->m_pPartitionNode)
        old->objects.erase(std::remove(old->objects.begin(), old->objects.end(), object), old->objects.end());
    cell->objects.push_back(object);
    object->m_pPartitionNode = cell;
}

void CSpatialHashing::ObjectEscaped(IPartitioningTrackedObject* object, eSpatialMovement /*movement*/)
{
    // Re-file from the enclosing cell.
    if (object == nullptr || object->m_pPartitionNode == nullptr)
        return;
    MoveObject(object, object->m_pPartitionNode->parent);
}
