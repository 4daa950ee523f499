#include "Framework/NewFramework/Graphics/Objects/Sprite.h"

#include <algorithm>

#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Render/RenderBatch.h"
#include "Framework/NewFramework/Graphics/Render/RenderManager.h"
#include "Framework/NewFramework/Graphics/Render/RenderSystem.h"
#include "Framework/NewFramework/Graphics/Sprites/SpriteInfo.h"

namespace
{
// The rectangle's vertex numbers: the single corners write these.
constexpr uint32_t kCornerVertexCount = 6;
constexpr uint32_t kTopLeft = 0;
constexpr uint32_t kTopRight = 1;
constexpr uint32_t kBottomRight = 2;
constexpr uint32_t kBottomRightAgain = 3;
constexpr uint32_t kBottomLeft = 4;
constexpr uint32_t kTopLeftAgain = 5;

constexpr CRGBA kOpaqueWhite(255, 255, 255, 255);

// byte × factor truncated toward zero, keeping the low 8 bits (a factor above 1 wraps). Through a
// 64-bit integer so that wild factors wrap instead of overflowing the conversion; NaN gives 0.
unsigned char MultiplyByte(unsigned char byte, float factor)
{
    const float scaled = static_cast<float>(byte) * factor;
    if (!(scaled > -9.2e18f && scaled < 9.2e18f))
        return 0;
    return static_cast<unsigned char>(static_cast<uint64_t>(static_cast<int64_t>(scaled)));
}

bool IsAllOnes(const CVec4& multiplier)
{
    return multiplier.x == 1.0f && multiplier.y == 1.0f && multiplier.z == 1.0f && multiplier.w == 1.0f;
}
} // namespace

CSprite::CSprite(CVec2 position, const SSpriteInfo* info, bool isStatic)
{
    SetXY(position);
    SetTexture(info, true);
    if (isStatic)
        SetStatic();
}

CSprite::CSprite(const CSprite& built, CBasePositionableObject& parent)
    : CRenderableTextureObject(built, parent, SDetachedCopy{}), m_vColourMultiplier(built.m_vColourMultiplier),
      m_pSpriteInfo(built.m_pSpriteInfo), m_iSpriteKind(built.m_iSpriteKind),
      m_vSecondaryColourMultiplier(built.m_vSecondaryColourMultiplier),
      m_vEffectiveColourMultiplier(built.m_vEffectiveColourMultiplier), m_bStatic(built.m_bStatic)
{
    // A compound's parts, or children, would not come with the copy.
    if (!built.GetChildren().empty() || built.m_iSpriteKind != kPlainSprite)
        BR_ASSERT(false, "Only a plain sprite without children is copied");
}

void CSprite::ResetAsCopyOf(const CSprite& built, CBasePositionableObject& parent)
{
    if (!built.GetChildren().empty() || built.m_iSpriteKind != kPlainSprite || m_iSpriteKind != kPlainSprite)
        BR_ASSERT(false, "Only a plain sprite without children is copied");
    CRenderableTextureObject::ResetAsDetachedCopy(built, parent);
    m_vColourMultiplier = built.m_vColourMultiplier;
    m_pSpriteInfo = built.m_pSpriteInfo;
    m_iSpriteKind = built.m_iSpriteKind;
    m_vSecondaryColourMultiplier = built.m_vSecondaryColourMultiplier;
    m_vEffectiveColourMultiplier = built.m_vEffectiveColourMultiplier;
    m_bStatic = built.m_bStatic;
}

// --- Frame ---

void CSprite::SetTexture(const SSpriteInfo* info, bool force)
{
    if (!info || (info == m_pSpriteInfo && !force))
        return;

    m_pSpriteInfo = info;
    SetTexture(info->pTexture);
    CBasePositionableObject::SetWH(CVec2(info->fW, info->fH));

    const uint32_t count = static_cast<uint32_t>(info->vertices.size());
    if (count != m_uVertexCount || !m_pVertices)
    {
        m_pVertices.reset(count > 0 ? new STexturedVertex[count]() : nullptr);
        m_uVertexCount = count;
        for (uint32_t i = 0; i < m_uVertexCount; ++i)
            m_pVertices[i].colour = kOpaqueWhite;
    }

    ForceUpdate();

    const uint32_t uvCount = std::min<uint32_t>(m_uVertexCount, static_cast<uint32_t>(info->vertexUVs.size()));
    for (uint32_t i = 0; i < uvCount; ++i)
    {
        m_pVertices[i].u = info->vertexUVs[i].x;
        m_pVertices[i].v = info->vertexUVs[i].y;
    }
}

void CSprite::SetToTextureWH()
{
    if (!m_pSpriteInfo)
    {
        LOG_ERROR("ERROR: No sprite information to use in CSprite::SetToTextureWH().");
        return;
    }
    SetWH(CVec2(m_pSpriteInfo->fW, m_pSpriteInfo->fH));
}

const SSpriteInfo* CSprite::GetSpriteInfoStruct()
{
    return m_pSpriteInfo;
}

bool CSprite::BindTexture()
{
    if (!m_pSpriteInfo)
        return false;
    CRenderSystem::BindTexture(m_pSpriteInfo->pTexture, 0);
    return true;
}

// --- Colours ---

uint32_t CSprite::CornerVertex(eSpriteCorner corner) const
{
    switch (corner)
    {
    case SPRITE_CORNER_TOP_LEFT:
        return kTopLeft;
    case SPRITE_CORNER_TOP_RIGHT:
        return kTopRight;
    case SPRITE_CORNER_BOTTOM_LEFT:
        return kBottomLeft;
    default:
        return kBottomRight;
    }
}

void CSprite::WriteCornerBytes(const CRGBA& colour, uint32_t mask, eSpriteCorner corner)
{
    if (!m_pVertices || m_uVertexCount == 0)
        return;
    auto write = [&](uint32_t index)
    {
        CRGBA& target = m_pVertices[index].colour;
        target.rgba = (target.rgba & ~mask) | (colour.rgba & mask);
    };

    if (corner == SPRITE_CORNER_ALL)
    {
        for (uint32_t i = 0; i < m_uVertexCount; ++i)
            write(i);
        return;
    }
    if (corner < SPRITE_CORNER_TOP_LEFT || corner > SPRITE_CORNER_ALL || m_uVertexCount < kCornerVertexCount)
        return;

    switch (corner)
    {
    case SPRITE_CORNER_TOP_LEFT:
        write(kTopLeft);
        write(kTopLeftAgain);
        break;
    case SPRITE_CORNER_TOP_RIGHT:
        write(kTopRight);
        break;
    case SPRITE_CORNER_BOTTOM_LEFT:
        write(kBottomLeft);
        break;
    default:
        write(kBottomRight);
        write(kBottomRightAgain);
        break;
    }
}

void CSprite::SetColour(const CRGBA& colour, eSpriteCorner corner)
{
    WriteCornerBytes(colour, 0xFFFFFFFF, corner);
}

void CSprite::SetColourf(float r, float g, float b, float a, eSpriteCorner corner)
{
    SetColour(CRGBA(CVec4(r, g, b, a)), corner);
}

void CSprite::SetColour(unsigned char r, unsigned char g, unsigned char b, unsigned char a, eSpriteCorner corner)
{
    SetColour(CRGBA(r, g, b, a), corner);
}

void CSprite::SetColourChildren(const CRGBA& colour, eSpriteCorner corner)
{
    SetColour(colour, corner);
    ForEachChildSprite([&](CSprite& child) { child.SetColourChildren(colour, corner); });
}

void CSprite::SetColourf(float r, float g, float b, eSpriteCorner corner)
{
    const CRGBA colour(CVec4(r, g, b, 0.0f));
    SetColour(colour.R(), colour.G(), colour.B(), corner);
}

void CSprite::SetColour(unsigned char r, unsigned char g, unsigned char b, eSpriteCorner corner)
{
    WriteCornerBytes(CRGBA(r, g, b, 0), CRGBA::kColourBytes, corner);
}

void CSprite::SetAlphaf_r(float alpha, eSpriteCorner corner)
{
    SetAlphaf(alpha, corner);
    ForEachChildSprite([&](CSprite& child) { child.SetAlphaf_r(alpha, corner); });
}

void CSprite::SetAlphaf(float alpha, eSpriteCorner corner)
{
    SetAlpha(CRGBA(CVec4(0.0f, 0.0f, 0.0f, alpha)).A(), corner);
}

void CSprite::SetAlpha(unsigned char alpha, eSpriteCorner corner)
{
    WriteCornerBytes(CRGBA(0, 0, 0, alpha), CRGBA::kAlphaByte, corner);
}

CRGBA CSprite::GetCornerColour(eSpriteCorner corner)
{
    if (!m_pVertices || m_uVertexCount < kCornerVertexCount || corner < SPRITE_CORNER_TOP_LEFT ||
        corner > SPRITE_CORNER_ALL)
        return kOpaqueWhite;
    if (corner != SPRITE_CORNER_ALL)
        return m_pVertices[CornerVertex(corner)].colour;

    unsigned int sums[4] = {};
    for (int c = SPRITE_CORNER_TOP_LEFT; c <= SPRITE_CORNER_BOTTOM_RIGHT; ++c)
    {
        const CRGBA& colour = m_pVertices[CornerVertex(static_cast<eSpriteCorner>(c))].colour;
        sums[0] += colour.R();
        sums[1] += colour.G();
        sums[2] += colour.B();
        sums[3] += colour.A();
    }
    return CRGBA(static_cast<unsigned char>(sums[0] / 4), static_cast<unsigned char>(sums[1] / 4),
                 static_cast<unsigned char>(sums[2] / 4), static_cast<unsigned char>(sums[3] / 4));
}

float CSprite::GetCornerAlpha(eSpriteCorner corner)
{
    if (!m_pVertices || m_uVertexCount < kCornerVertexCount || corner < SPRITE_CORNER_TOP_LEFT ||
        corner > SPRITE_CORNER_ALL)
        return 1.0f;
    if (corner != SPRITE_CORNER_ALL)
        return static_cast<float>(m_pVertices[CornerVertex(corner)].colour.A()) / 255.0f;

    float sum = 0.0f;
    for (int c = SPRITE_CORNER_TOP_LEFT; c <= SPRITE_CORNER_BOTTOM_RIGHT; ++c)
        sum += static_cast<float>(m_pVertices[CornerVertex(static_cast<eSpriteCorner>(c))].colour.A());
    return sum / 4.0f / 255.0f;
}

// --- Colour multipliers ---

void CSprite::SetSecondaryColourMultiply(const CVec4& multiplier)
{
    m_vSecondaryColourMultiplier = multiplier;
    UpdateColourMultiplayTable();
}

void CSprite::SetSecondaryColourMultiply_r(const CVec4& multiplier)
{
    SetSecondaryColourMultiply(multiplier);
    ForEachChildSprite([&](CSprite& child) { child.SetSecondaryColourMultiply_r(multiplier); });
}

void CSprite::UpdateColourMultiplayTable()
{
    const CVec4& a = m_vColourMultiplier;
    const CVec4& b = m_vSecondaryColourMultiplier;
    m_vEffectiveColourMultiplier = CVec4(a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w);
}

// --- Static baking ---

void CSprite::SetStatic()
{
    m_bStatic = true;
    if (m_bStaleVertices)
        ForceUpdate();
    if (m_bDirty)
        UpdateLocalTransform();
    for (uint32_t i = 0; i < m_uVertexCount; ++i)
        m_matrix.MultiplyPoint2f(&m_pVertices[i].x, &m_pVertices[i].x);
}

// --- Per frame ---

void CSprite::ForceUpdate()
{
    if (m_pSpriteInfo)
    {
        const uint32_t count =
            std::min<uint32_t>(m_uVertexCount, static_cast<uint32_t>(m_pSpriteInfo->vertices.size()));
        for (uint32_t i = 0; i < count; ++i)
        {
            m_pVertices[i].x = m_pSpriteInfo->vertices[i].x;
            m_pVertices[i].y = m_pSpriteInfo->vertices[i].y;
        }
    }
    SetVerts();
}

void CSprite::Draw(bool drawChildren)
{
    // An invisible sprite draws nothing, children included.
    if (!m_bVisible)
        return;
    // Rebuild stale vertices.
    if (m_bStaleVertices)
        ForceUpdate();
    // Update the transform unless the sprite is static.
    if (!m_bStatic)
        UpdateTransform(false);

    // Add the vertices to the batch in the world's frame.
    IRenderBatch* batch = CRenderManager::GetSingletonPtr()->GetCurrentBatch(this, m_uVertexCount);
    if (batch && m_uVertexCount > 0)
    {
        STexturedVertex* copied = batch->AddVertexData<STexturedVertex>(m_pVertices.get(), m_uVertexCount);
        if (copied)
        {
            const CVec4& multiplier = m_vEffectiveColourMultiplier;
            if (!IsAllOnes(multiplier))
            {
                for (uint32_t i = 0; i < m_uVertexCount; ++i)
                {
                    const CRGBA colour = copied[i].colour;
                    copied[i].colour =
                        CRGBA(MultiplyByte(colour.R(), multiplier.x), MultiplyByte(colour.G(), multiplier.y),
                              MultiplyByte(colour.B(), multiplier.z), MultiplyByte(colour.A(), multiplier.w));
                }
            }

            // A static sprite's vertices already hold its own transform.
            const CMatrix* matrix = m_bStatic ? (m_pParent ? &m_pParent->GetTransform() : nullptr) : &m_matrix;
            if (matrix)
            {
                for (uint32_t i = 0; i < m_uVertexCount; ++i)
                    matrix->MultiplyPoint2f(&copied[i].x, &copied[i].x);
            }
        }
    }

    // Draw the children.
    if (drawChildren)
        BaseDrawChildren();
}
