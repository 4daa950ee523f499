#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "Framework/NewFramework/Graphics/Objects/RenderableObject.h"
#include "Framework/NewFramework/Graphics/Render/VertexTypes.h"

class CTexture;

// Selects the vertices a colour operation writes: one corner of the six-vertex rectangle
// (top-left, top-right, bottom-left, bottom-right) or all of them.
enum eSpriteCorner : int32_t
{
    SPRITE_CORNER_TOP_LEFT = 0,
    SPRITE_CORNER_TOP_RIGHT = 1,
    SPRITE_CORNER_BOTTOM_LEFT = 2,
    SPRITE_CORNER_BOTTOM_RIGHT = 3,
    SPRITE_CORNER_ALL = 4
};

// A textured drawable: vertices in its own frame with a texture and a shader, which the render
// manager draws it with. Sprites, compound sprites and text derive from it. The size and alignment
// give the box an offset against the node's position; the vertices carry that offset.
class CRenderableTextureObject : public CRenderableObject<CBasePositionableObject, STexturedVertex>
{
public:
    CRenderableTextureObject();
    ~CRenderableTextureObject() override;

    // --- Node overrides ---
    // HitTest(point, CVec2(factor, factor)).
    bool HitTest(CVec2 point, float factor) override;

    // --- Material (stored only) ---
    // The shader id: the 32-bit FNV-1a hash of the shader's name.
    virtual void SetShader(unsigned long shaderId);
    virtual void SetTexture(CTexture* texture);
    CTexture* GetTexture() const { return m_pTexture; }
    size_t GetShader() const { return m_uShaderId; }

    // True when the point lies strictly inside the unrotated, unscaled box grown by the factors
    // about a centre that also moves with the factors (the alignment offset is not used).
    bool HitTest(CVec2 point, CVec2 factor) const;

    // --- Vertices ---
    // Recomputes the alignment offset, adds it to the vertices and clears the stale flag. The
    // vertices must hold their centred shape just before, since the offset is added, not assigned.
    void SetVerts();
    // Adds the alignment offset to every vertex.
    void SetSizeTrans();
    // Takes ownership of a new vertex array (from new[]), releasing the old one.
    void SetOriginalVerts(STexturedVertex* vertices, unsigned int count);

    // The id of the "default" shader, which every textured object starts with.
    static size_t DefaultShaderId();

protected:
    // The other's node state, vertices, texture and shader, last under parent.
    CRenderableTextureObject(const CRenderableTextureObject& other, CBasePositionableObject& parent, SDetachedCopy tag);
    // What that constructor gives, written into this object.
    void ResetAsDetachedCopy(const CRenderableTextureObject& other, CBasePositionableObject& parent);

    CTexture* m_pTexture = nullptr; // not owned
    size_t m_uShaderId;
};
