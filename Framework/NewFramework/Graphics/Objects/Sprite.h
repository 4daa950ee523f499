#pragma once

#include <cstdint>

#include "Framework/NewFramework/Graphics/Objects/RenderableTextureObject.h"
#include "Framework/NewFramework/Math/Types/RGBA.h"
#include "Framework/NewFramework/Math/Types/Vec4.h"

struct SSpriteInfo;

// One frame of a sprite sheet drawn as a textured node: vertices, texture coordinates, size and
// texture come from the frame's record. Adds per-corner vertex colours, two colour multipliers
// (multiplied together when drawn) and a static mode in which the sprite's own transform is baked
// into its vertices once. Main thread only.
//
// Corners address the vertices as on the six-vertex rectangle (0 and 5 top-left, 1 top-right,
// 2 and 3 bottom-right, 4 bottom-left), which is how sheet frames are laid out; the single-corner
// operations need all six vertices and leave a frame with fewer alone.
class CSprite : public CRenderableTextureObject
{
public:
    // What the sprite kind field holds; compound sprites set their own.
    static constexpr int32_t kPlainSprite = 1;
    static constexpr int32_t kCompoundSprite = 2;

    // At the position, showing the frame (none when null); baked at once when static.
    CSprite(CVec2 position, const SSpriteInfo* info, bool isStatic);
    // A copy of a built plain sprite without children (its frame, vertices, colours, transform and
    // flags) placed last under parent, as clean or dirty as the built one: what building it again
    // under a parent in the same state would give, without the work.
    CSprite(const CSprite& built, CBasePositionableObject& parent);
    // Makes this plain sprite what that copy of built would be, in its own blocks: its vertex
    // array stays when it holds as many vertices as built's, and its children are let go as its
    // destructor lets them go. A compound's part reset as its prototype's, thousands a step.
    void ResetAsCopyOf(const CSprite& built, CBasePositionableObject& parent);

    // --- Frame ---
    using CRenderableTextureObject::SetTexture;
    // Takes the frame's texture, size, vertices and texture coordinates. Null does nothing, and so
    // does the current frame unless forced. Vertex colours survive a change to a frame with the
    // same vertex count; otherwise every vertex becomes opaque white.
    void SetTexture(const SSpriteInfo* info, bool force);
    // Size and half size back to the frame's size.
    void SetToTextureWH();
    // The frame shown.
    virtual const SSpriteInfo* GetSpriteInfoStruct();
    // Binds the frame's texture for drawing; false without a frame.
    virtual bool BindTexture();

    // --- Colours (nothing without vertices or with a corner above 4) ---
    virtual void SetColour(const CRGBA& colour, eSpriteCorner corner);
    // Each value × 255, truncated, low 8 bits: values outside 0 to 1 wrap.
    virtual void SetColourf(float r, float g, float b, float a, eSpriteCorner corner);
    virtual void SetColour(unsigned char r, unsigned char g, unsigned char b, unsigned char a, eSpriteCorner corner);
    // This sprite, then every child sprite's subtree; a child that is not a sprite ends its branch.
    virtual void SetColourChildren(const CRGBA& colour, eSpriteCorner corner);
    // Red, green and blue only.
    virtual void SetColourf(float r, float g, float b, eSpriteCorner corner);
    virtual void SetColour(unsigned char r, unsigned char g, unsigned char b, eSpriteCorner corner);
    // SetAlphaf on this sprite and its child sprites' subtrees.
    virtual void SetAlphaf_r(float alpha, eSpriteCorner corner);
    // The alpha byte only.
    virtual void SetAlphaf(float alpha, eSpriteCorner corner);
    virtual void SetAlpha(unsigned char alpha, eSpriteCorner corner);
    // The corner's colour; for all corners the per-channel average of the four, rounded down.
    // Opaque white without six vertices.
    virtual CRGBA GetCornerColour(eSpriteCorner corner);
    // The corner's alpha / 255; for all corners the mean of the four. 1 without six vertices.
    virtual float GetCornerAlpha(eSpriteCorner corner);

    // --- Colour multipliers ---
    // Stores the secondary multiplier and recomputes the effective one.
    virtual void SetSecondaryColourMultiply(const CVec4& multiplier);
    // The same on this sprite and its child sprites' subtrees.
    virtual void SetSecondaryColourMultiply_r(const CVec4& multiplier);
    // The effective multiplier becomes primary × secondary, per channel. Call it after writing
    // m_vColourMultiplier.
    void UpdateColourMultiplayTable();
    const CVec4& GetSecondaryColourMultiplier() const { return m_vSecondaryColourMultiplier; }
    const CVec4& GetEffectiveColourMultiplier() const { return m_vEffectiveColourMultiplier; }

    // --- Static baking ---
    // Bakes the local transform (or the world one, when the node is clean) into the vertices;
    // from then on the sprite is drawn with its parent's matrix only.
    void SetStatic();
    bool IsStatic() const { return m_bStatic; }

    int32_t GetSpriteKind() const { return m_iSpriteKind; }

    // --- Per frame ---
    // Appends the vertices to the render manager's batch, colour-multiplied and transformed; the
    // sprite's own vertices never change by drawing.
    void Draw(bool drawChildren) override;
    // The frame's vertex positions, then the alignment offset.
    void ForceUpdate() override;

    CVec4 m_vColourMultiplier{1.0f, 1.0f, 1.0f, 1.0f}; // primary; UpdateColourMultiplayTable after writing

protected:
    // CSprite(position, nullptr, false) for the node of a compound, made by the thousand (a late
    // game's quibs): a new node takes the position with nothing to flag, and no frame.
    struct SWithoutFrame
    {
    };
    CSprite(CVec2 position, SWithoutFrame) { m_vPosition = position; }

    // Calls the operation on every direct child that is a sprite.
    template <class Operation> void ForEachChildSprite(Operation operation);
    // The vertex that stands for the corner (0 to 3) when read.
    uint32_t CornerVertex(eSpriteCorner corner) const;
    // Writes bytes of the colour selected by mask (0xFF per byte) to the corner's vertices.
    void WriteCornerBytes(const CRGBA& colour, uint32_t mask, eSpriteCorner corner);

    const SSpriteInfo* m_pSpriteInfo = nullptr; // not owned
    int32_t m_iSpriteKind = kPlainSprite;
    CVec4 m_vSecondaryColourMultiplier{1.0f, 1.0f, 1.0f, 1.0f};
    CVec4 m_vEffectiveColourMultiplier{1.0f, 1.0f, 1.0f, 1.0f}; // always primary × secondary
    bool m_bStatic = false;
};

template <class Operation> void CSprite::ForEachChildSprite(Operation operation)
{
    for (CBasePositionableObject& child : m_children)
    {
        if (auto* sprite = dynamic_cast<CSprite*>(&child))
            operation(*sprite);
    }
}
