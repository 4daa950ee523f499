#pragma once

#include <cstdint>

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

// The scene node. So far only what the render manager reads: the kind and the visible flag.
class CBasePositionableObject
{
public:
    CBasePositionableObject() = default;
    virtual ~CBasePositionableObject() = default;
    CBasePositionableObject(const CBasePositionableObject&) = delete;
    CBasePositionableObject& operator=(const CBasePositionableObject&) = delete;

    eBaseObjectType GetBaseObjectType() const { return m_eBaseObjectType; }

    bool m_bVisible = true;

protected:
    eBaseObjectType m_eBaseObjectType = BASE_OBJECT_NODE;
};
