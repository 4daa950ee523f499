#include "Framework/NewFramework/Graphics/Sprites/SpriteInfo.h"

#include <atomic>
#include <cmath>
#include <utility>

#include "Framework/NewFramework/Graphics/Render/RenderSystem.h"
#include "Framework/NewFramework/Graphics/Render/RenderTypes.h"
#include "Framework/NewFramework/Math/Maths.h"

SSpriteInfo::SSpriteInfo(const SSpriteInfo& other)
    : pTexture(other.pTexture), nTexW(other.nTexW), nTexH(other.nTexH), fX(other.fX), fY(other.fY),
      fCellW(other.fCellW), fCellH(other.fCellH), fW(other.fW), fH(other.fH), fUVW(other.fUVW), fUVH(other.fUVH),
      vertices(other.vertices), vertexUVs(other.vertexUVs)
{
    for (int i = 0; i < 4; ++i)
        cornerUVs[i] = other.cornerUVs[i];
    for (int i = 0; i < 6; ++i)
        triangleUVs[i] = other.triangleUVs[i];
}

namespace
{
// A float truncated toward zero into an unsigned size; out-of-range values (negative, infinite,
// NaN, too large) come from broken input and give 0 or the largest value rather than undefined
// behaviour.
uint32_t TruncateToUnsigned(float value)
{
    if (!(value > 0.0f))
        return 0;
    if (value >= 4294967295.0f)
        return 4294967295u;
    return static_cast<uint32_t>(value);
}

void RebuildTriangles(SSpriteInfo& record)
{
    record.triangleUVs[0] = record.cornerUVs[0];
    record.triangleUVs[1] = record.cornerUVs[1];
    record.triangleUVs[2] = record.cornerUVs[2];
    record.triangleUVs[3] = record.cornerUVs[2];
    record.triangleUVs[4] = record.cornerUVs[1];
    record.triangleUVs[5] = record.cornerUVs[3];
}

void SetCorners(SSpriteInfo& record, float uL, float uR, float vT, float vB)
{
    record.cornerUVs[0] = CVec2(uL, vT);
    record.cornerUVs[1] = CVec2(uL, vB);
    record.cornerUVs[2] = CVec2(uR, vT);
    record.cornerUVs[3] = CVec2(uR, vB);
    RebuildTriangles(record);
}

// The texture size the image sits in: the power-of-two texture that holds it in its top-left
// corner, unless the driver takes any size.
unsigned int HoldingTextureSide(unsigned int side)
{
    return CRenderSystem::m_bFlags ? side : MATHS::FindNearestPowerOf2(side);
}

// A cell in record units (X, Y, W, H) with its anchor rectangle (anchor, AS) on a texture of
// nTexW × nTexH record units, whose texture coordinates divide by divW × divH.
SSpriteInfo BuildRecord(float X, float Y, float W, float H, CVec2 anchor, CVec2 anchorSize, uint32_t nTexW,
                        uint32_t nTexH, float divW, float divH)
{
    SSpriteInfo record;
    record.nTexW = nTexW;
    record.nTexH = nTexH;
    record.anchor = anchor;

    SetCorners(record, X / divW, (X + W) / divW, Y / divH, (Y + H) / divH);

    record.fX = std::fabs(X);
    record.fY = std::fabs(Y);
    record.fCellW = std::fabs(W);
    record.fCellH = std::fabs(H);

    record.vertices = {CVec2(X, Y),         CVec2(X + W, Y), CVec2(X + W, Y + H),
                       CVec2(X + W, Y + H), CVec2(X, Y + H), CVec2(X, Y)};
    record.vertexUVs.reserve(record.vertices.size());
    for (const CVec2& vertex : record.vertices)
        record.vertexUVs.push_back(CVec2(vertex.x / divW, vertex.y / divH));

    // Centres the geometry on the anchor rectangle: a trimmed cell keeps its frame's centre.
    const CVec2 shift(anchorSize.x / 2.0f + X - anchor.x, anchorSize.y / 2.0f + Y - anchor.y);
    for (CVec2& vertex : record.vertices)
        vertex = vertex - shift;

    record.fW = std::fabs(anchorSize.x);
    record.fH = std::fabs(anchorSize.y);
    record.fUVW = record.fW / divW;
    record.fUVH = record.fH / divH;
    return record;
}

// Six vertices as a fan around the centre of (x, y, w, h), relative to that centre, with their
// texture coordinates on a texW × texH texture.
void SetFan(SSpriteInfo& record, float x, float y, float w, float h, float texW, float texH)
{
    const CVec2 centre(x + w / 2.0f, y + h / 2.0f);
    record.vertices = {centre, CVec2(x, y), CVec2(x + w, y), CVec2(x + w, y + h), CVec2(x, y + h), CVec2(x, y)};
    record.vertexUVs.clear();
    record.vertexUVs.reserve(record.vertices.size());
    for (const CVec2& vertex : record.vertices)
        record.vertexUVs.push_back(CVec2(vertex.x / texW, vertex.y / texH));
    for (CVec2& vertex : record.vertices)
        vertex = vertex - centre;
}
} // namespace

namespace SpriteInformation
{
SSpriteInfo GetSpriteInfo(float x, float y, float w, float h, unsigned int texW, unsigned int texH, CVec2 scale,
                          CVec2 anchor, CVec2 anchorSize)
{
    texW = HoldingTextureSide(texW);
    texH = HoldingTextureSide(texH);

    const float X = x * scale.x;
    const float Y = y * scale.y;
    const float W = w * scale.x;
    const float H = h * scale.y;
    const uint32_t nTexW = TruncateToUnsigned(static_cast<float>(texW) * scale.x);
    uint32_t nTexH = TruncateToUnsigned(static_cast<float>(texH) * scale.y);
    if (nTexH == 0)
        nTexH = nTexW;

    const CVec2 scaledAnchor(anchor.x * scale.x, anchor.y * scale.y);
    CVec2 scaledSize(anchorSize.x * scale.x, anchorSize.y * scale.y);
    if (anchorSize.x == 0.0f && anchorSize.y == 0.0f)
        scaledSize = CVec2(W, H);

    return BuildRecord(X, Y, W, H, scaledAnchor, scaledSize, nTexW, nTexH, static_cast<float>(nTexW),
                       static_cast<float>(nTexH));
}

SSpriteInfo GetSpriteInfo(float x, float y, float w, float h, unsigned int texW, unsigned int texH, CVec2 textureScale,
                          CVec2 anchor, CVec2 anchorSize, CVec2 geometryScale)
{
    texW = HoldingTextureSide(texW);
    texH = HoldingTextureSide(texH);

    const CVec2 t = textureScale;
    const CVec2 g = (geometryScale.x == 0.0f && geometryScale.y == 0.0f) ? t : geometryScale;

    const float X = x * g.x;
    const float Y = y * g.y;
    const float W = w * g.x;
    const float H = h * g.y;
    const uint32_t nTexW = TruncateToUnsigned(static_cast<float>(texW) * t.x);
    uint32_t nTexH = TruncateToUnsigned(static_cast<float>(texH) * t.y);
    if (nTexH == 0)
        nTexH = nTexW;

    const CVec2 scaledAnchor(anchor.x * g.x, anchor.y * g.y);
    CVec2 scaledSize(anchorSize.x * g.x, anchorSize.y * g.y);
    if (anchorSize.x == 0.0f && anchorSize.y == 0.0f)
        scaledSize = CVec2(W, H);

    // The texture measured in geometry units, so coordinates stay x / texW whatever g is.
    const uint32_t divW = TruncateToUnsigned(static_cast<float>(nTexW) * g.x / t.x);
    const uint32_t divH = TruncateToUnsigned(static_cast<float>(nTexH) * g.y / t.y);
    return BuildRecord(X, Y, W, H, scaledAnchor, scaledSize, nTexW, nTexH, static_cast<float>(divW),
                       static_cast<float>(divH));
}

void SetTexCoords(SSpriteInfo* record, float x, float y, float w, float h, unsigned int texW, unsigned int texH)
{
    if (!record)
        return;
    const float tw = static_cast<float>(texW);
    const float th = static_cast<float>(texH);
    record->nTexW = texW;
    record->nTexH = texH;
    SetCorners(*record, x / tw, (x + w) / tw, y / th, (y + h) / th);
    record->fW = std::fabs(w);
    record->fH = std::fabs(h);
    record->fUVW = w / tw;
    record->fUVH = h / th;
    SetFan(*record, x, y, w, h, tw, th);
}

void SetGridOfTexCoords(SSpriteInfo* records, unsigned int count, unsigned int first, unsigned int columns,
                        unsigned int x0, unsigned int y0, unsigned int w, unsigned int h, unsigned int stepX,
                        unsigned int stepY, unsigned int texSize)
{
    if (!records || count == 0 || columns == 0)
        return;
    for (unsigned int k = 0; k < count; ++k)
    {
        const unsigned int cell = first + k;
        const unsigned int column = cell % columns;
        const unsigned int row = cell / columns;
        records[k] = GetSpriteInfo(static_cast<float>(x0 + stepX * column), static_cast<float>(y0 + stepY * row),
                                   static_cast<float>(w), static_cast<float>(h), texSize, 0, CVec2(1.0f, 1.0f),
                                   CVec2(0.0f, 0.0f), CVec2(0.0f, 0.0f));
    }
}

void RotateTexCoordsCCW90(SSpriteInfo* record, unsigned int count)
{
    if (!record)
        return;
    // Four quarter turns are a whole one; a count read from a file may be in the billions.
    count %= 4;
    for (unsigned int step = 0; step < count; ++step)
    {
        // Every coordinate moves one corner counter-clockwise.
        const CVec2 topLeft = record->cornerUVs[0];
        const CVec2 bottomLeft = record->cornerUVs[1];
        const CVec2 topRight = record->cornerUVs[2];
        const CVec2 bottomRight = record->cornerUVs[3];
        record->cornerUVs[0] = topRight;
        record->cornerUVs[1] = topLeft;
        record->cornerUVs[3] = bottomLeft;
        record->cornerUVs[2] = bottomRight;
        std::swap(record->fW, record->fH);
        std::swap(record->fUVW, record->fUVH);
    }
    RebuildTriangles(*record);
}

SSpriteInfo GetRotatedSpriteInfoCCW90(SSpriteInfo record, int count)
{
    const int steps = ((count % 4) + 4) % 4;
    RotateTexCoordsCCW90(&record, static_cast<unsigned int>(steps));
    return record;
}

SSpriteInfo FlipAroundVerticalAxis(SSpriteInfo record)
{
    std::swap(record.cornerUVs[0].x, record.cornerUVs[2].x);
    std::swap(record.cornerUVs[1].x, record.cornerUVs[3].x);
    RebuildTriangles(record);
    for (CVec2& vertex : record.vertices)
        vertex.x = -vertex.x;
    return record;
}

SSpriteInfo GetFlippedSpriteInfo_AroundVerticalAxis(SSpriteInfo record)
{
    return FlipAroundVerticalAxis(std::move(record));
}

SSpriteInfo FlipAroundHorizontalAxis(SSpriteInfo record)
{
    std::swap(record.cornerUVs[0].y, record.cornerUVs[1].y);
    std::swap(record.cornerUVs[2].y, record.cornerUVs[3].y);
    RebuildTriangles(record);
    for (CVec2& vertex : record.vertices)
        vertex.y = -vertex.y;
    return record;
}

SSpriteInfo GetFlippedSpriteInfo_AroundHorizontalAxis(SSpriteInfo record)
{
    return FlipAroundHorizontalAxis(std::move(record));
}

void MoveCoords(SSpriteInfo* record, CVec2 offset)
{
    if (!record)
        return;
    for (CVec2& corner : record->cornerUVs)
        corner = corner + offset;
    for (CVec2& corner : record->triangleUVs)
        corner = corner + offset;
}

void ScaleCoords(SSpriteInfo* record, float factor)
{
    if (!record)
        return;
    for (CVec2& corner : record->cornerUVs)
        corner = corner * factor;
    for (CVec2& corner : record->triangleUVs)
        corner = corner * factor;
    record->fUVW *= factor;
    record->fUVH *= factor;
}

SSpriteInfo SubSpriteInfo(SSpriteInfo* record, RectStruct insets)
{
    SSpriteInfo part;
    if (!record)
        return part;

    // The four values cut from the left, right, top and bottom, as fractions of the frame.
    const float cutLeft = insets.minX;
    const float cutRight = insets.maxX;
    const float cutTop = insets.minY;
    const float cutBottom = insets.maxY;

    const float uL = record->cornerUVs[0].x + cutLeft * record->fUVW;
    const float uR = record->cornerUVs[2].x - cutRight * record->fUVW;
    const float vT = record->cornerUVs[0].y + cutTop * record->fUVH;
    const float vB = record->cornerUVs[1].y - cutBottom * record->fUVH;

    part.nTexW = record->nTexW;
    part.nTexH = record->nTexH;
    part.pTexture = record->pTexture;
    SetCorners(part, uL, uR, vT, vB);
    part.fW = std::fabs(record->fW - (cutLeft + cutRight) * record->fW);
    part.fH = std::fabs(record->fH - (cutTop + cutBottom) * record->fH);
    part.fUVW = uR - uL;
    part.fUVH = vB - vT;

    // The fan in whole texels.
    const float texW = static_cast<float>(part.nTexW);
    const float texH = static_cast<float>(part.nTexH);
    const float px = std::trunc(texW * uL);
    const float py = std::trunc(texH * vT);
    const float pw = std::trunc(part.fW);
    const float ph = std::trunc(part.fH);
    SetFan(part, px, py, pw, ph, texW, texH);
    return part;
}

namespace
{
std::atomic<uint64_t> s_RewriteCount{0};
} // namespace

uint64_t GetRewriteCount()
{
    return s_RewriteCount.load(std::memory_order_relaxed);
}

void NoteRewrite()
{
    s_RewriteCount.fetch_add(1, std::memory_order_relaxed);
}
} // namespace SpriteInformation
