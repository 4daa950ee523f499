#pragma once

#include <cstdint>
#include <vector>

#include "Framework/NewFramework/Math/Types/Matrix.h"
#include "Framework/NewFramework/Math/Types/Vec2.h"
#include "Framework/NewFramework/Math/Types/Vec3.h"

// The kind of a drawable scene node, which tells the render manager the vertex format, primitive,
// texture and shader to draw it with. Each drawable class sets it when it is constructed.
enum eBaseObjectType : int32_t
{
    BASE_OBJECT_TEXTURED = 0,
    BASE_OBJECT_COLOURED = 1,
    BASE_OBJECT_DEBUG_LINES = 2,
    BASE_OBJECT_DEBUG_LINE_STRIP = 3,
    BASE_OBJECT_DEBUG_POINTS = 4,
    BASE_OBJECT_DEBUG_CIRCLE = 5,
    BASE_OBJECT_DEBUG_BOX = 6,
    BASE_OBJECT_3D = 7,
    BASE_OBJECT_VBO = 8,
    BASE_OBJECT_NODE = 9 // a plain node: names no kind and draws nothing
};

// How a drawable's box sits against its node's position, per axis. 1 and 2 are horizontal,
// 3 and 4 vertical; 0 and 5 serve both axes.
enum SPRITE_ALIGNMENT : int32_t
{
    SPRITE_ALIGNMENT_CENTRE = 0,
    SPRITE_ALIGNMENT_LEFT = 1,
    SPRITE_ALIGNMENT_RIGHT = 2,
    SPRITE_ALIGNMENT_TOP = 3,
    SPRITE_ALIGNMENT_BOTTOM = 4,
    SPRITE_ALIGNMENT_CUSTOM = 5 // the node's custom alignment offset
};

// The scene node: a position, scale, size and alignment, a parent and an ordered list of
// children that it does not own (DeleteChildren deletes them). So far it stores what it is
// given and marks itself for a transform update; it draws nothing. Main thread only.
class CBasePositionableObject
{
public:
    // Detached, visible, at the origin with scale 1 and the identity transform.
    CBasePositionableObject();
    // Leaves the parent and lets the children go (they become roots; nothing is deleted).
    virtual ~CBasePositionableObject();
    CBasePositionableObject(const CBasePositionableObject&) = delete;
    CBasePositionableObject& operator=(const CBasePositionableObject&) = delete;

    // Tree.
    // Deletes the whole subtree, deepest nodes first.
    virtual void DeleteChildren();
    // Moves the node under the parent (null: detaches it), at the end of its children.
    void SetParent(CBasePositionableObject* parent);
    // Appends the child, taking it from any parent it has; null is ignored.
    void AddChild(CBasePositionableObject* child);
    // Takes the node out of this node's children without deleting it; null is ignored.
    void RemoveChild(CBasePositionableObject* node);
    CBasePositionableObject* GetParent() const { return m_pParent; }
    const std::vector<CBasePositionableObject*>& GetChildren() const { return m_children; }

    // Position, scale and size.
    virtual void SetXY(CVec2 position);
    virtual void SetX(float x);
    virtual void SetY(float y);
    // Adds to x.
    virtual void MoveX(float dx);
    virtual const float& GetX() const { return m_vPosition.x; }
    virtual const float& GetY() const { return m_vPosition.y; }
    virtual void SetScaleY(float scaleY);
    const CVec2& GetScale() const { return m_vScale; }
    // Stores the size and its half; the size does not enter the transform.
    virtual void SetWH(CVec2 size);
    const CVec2& GetSize() const { return m_vSize; }

    // Alignment.
    virtual void SetAlignmentX(SPRITE_ALIGNMENT alignment) { m_eAlignmentX = alignment; }
    virtual void SetAlignmentY(SPRITE_ALIGNMENT alignment) { m_eAlignmentY = alignment; }
    SPRITE_ALIGNMENT GetAlignmentX() const { return m_eAlignmentX; }
    SPRITE_ALIGNMENT GetAlignmentY() const { return m_eAlignmentY; }

    // Transform.
    // Marks the node and its whole subtree for a transform update.
    void FlagDirty();
    bool IsDirty() const { return m_bDirty; }
    const CMatrix& GetTransform() const { return m_matrix; }

    eBaseObjectType GetBaseObjectType() const { return m_eBaseObjectType; }

    bool m_bVisible = true; // an invisible node is not drawn; the owner sets it directly

protected:
    CBasePositionableObject* m_pParent = nullptr;     // not owned
    std::vector<CBasePositionableObject*> m_children; // in insertion order; not owned
    CVec2 m_vSize;
    CVec2 m_vHalfSize;
    CMatrix m_matrix;
    bool m_bDirty = true;
    SPRITE_ALIGNMENT m_eAlignmentX = SPRITE_ALIGNMENT_CENTRE;
    SPRITE_ALIGNMENT m_eAlignmentY = SPRITE_ALIGNMENT_CENTRE;
    eBaseObjectType m_eBaseObjectType = BASE_OBJECT_NODE;
    CVec3 m_vPosition;
    float m_angle = 0.0f;
    CVec2 m_vScale{1.0f, 1.0f};
};
