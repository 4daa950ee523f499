#pragma once

#include <cstdint>

#include "Framework/NewFramework/Graphics/Render/RenderTypes.h"
#include "Framework/NewFramework/Math/Types/RGBA.h"

// One attribute of a vertex format. A format is an array of these closed by SVertexElement::End.
// The attribute numbers are the locations the shader manager binds its attribute names to:
// 0 position, 1 colour, 3 first texture coordinate.
struct SVertexElement
{
    int32_t attribute; // -1 closes the format
    uint32_t componentCount;
    eComponentType componentType;
    bool normalised;
    uint32_t stride; // bytes from one vertex to the next
    uint32_t offset; // bytes from the start of the vertex

    static const SVertexElement End;
};

// x, y, a colour and u, v: sprites, text and other textured objects.
struct STexturedVertex
{
    float x;
    float y;
    CRGBA colour;
    float u;
    float v;

    static const SVertexElement VertexFormat[];
};

// x, y and a colour: coloured quads and debug shapes.
struct SColouredVertex
{
    float x;
    float y;
    CRGBA colour;

    static const SVertexElement VertexFormat[];
};

// x, y, z, a colour and u, v: 3D objects and static buffers.
struct S3dVertex
{
    float x;
    float y;
    float z;
    CRGBA colour;
    float u;
    float v;

    static const SVertexElement VertexFormat[];
};

static_assert(sizeof(STexturedVertex) == 20);
static_assert(sizeof(SColouredVertex) == 12);
static_assert(sizeof(S3dVertex) == 24);
