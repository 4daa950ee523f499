#include "Framework/NewFramework/Graphics/Objects/NineSlice.h"

#include <algorithm>
#include <cmath>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Objects/ScissorObject.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Sprites/SpriteInfo.h"

namespace
{
CVec2 FrameSize(const CSprite* sprite)
{
    const SSpriteInfo* info = const_cast<CSprite*>(sprite)->GetSpriteInfoStruct();
    return info ? CVec2(info->fW, info->fH) : CVec2();
}

// A stretch factor for an edge; a frame without length cannot be stretched, so it keeps 1.
float EdgeScale(float length, float frameLength)
{
    if (frameLength <= 0.0f)
        return 1.0f;
    return length / frameLength;
}
} // namespace

CNineSlice::CNineSlice(const SSpriteInfo* corner, const SSpriteInfo* horizontalEdge, const SSpriteInfo* verticalEdge,
                       const SSpriteInfo* fill, bool fillStretch)
    : m_pFill(fill), m_bFillStretch(fillStretch), m_uShaderId(CRenderableTextureObject::DefaultShaderId())
{
    m_pRoot = new CBasePositionableObject();
    AddChild(m_pRoot);

    // Created first so the fill draws beneath the frame.
    m_pFillClip = new CScissorObject(CVec2(), CVec2());
    m_pFillClip->m_bRelative = true;
    m_pRoot->AddChild(m_pFillClip);

    m_pTopLeft = new CSprite(CVec2(), corner, false);
    m_pTopRight = new CSprite(CVec2(), corner, false);
    m_pBottomLeft = new CSprite(CVec2(), corner, false);
    m_pBottomRight = new CSprite(CVec2(), corner, false);
    m_pTop = new CSprite(CVec2(), horizontalEdge, false);
    m_pBottom = new CSprite(CVec2(), horizontalEdge, false);
    m_pLeft = new CSprite(CVec2(), verticalEdge, false);
    m_pRight = new CSprite(CVec2(), verticalEdge, false);
    for (CSprite* piece :
         {m_pTopLeft, m_pTopRight, m_pBottomLeft, m_pBottomRight, m_pTop, m_pBottom, m_pLeft, m_pRight})
        m_pRoot->AddChild(piece);

    m_pieces = {{NINE_SLICE_LEFT, m_pLeft},
                {NINE_SLICE_RIGHT, m_pRight},
                {NINE_SLICE_TOP, m_pTop},
                {NINE_SLICE_BOTTOM, m_pBottom},
                {NINE_SLICE_TOP_LEFT, m_pTopLeft},
                {NINE_SLICE_TOP_RIGHT, m_pTopRight},
                {NINE_SLICE_BOTTOM_LEFT, m_pBottomLeft},
                {NINE_SLICE_BOTTOM_RIGHT, m_pBottomRight}};

    Setup(corner, horizontalEdge, verticalEdge, fill, fillStretch);
    SetWH(CVec2(0.0f, 0.0f));
}

CNineSlice::~CNineSlice()
{
    if (m_pRoot)
    {
        m_pRoot->DeleteChildren();
        delete m_pRoot;
    }
}

void CNineSlice::_DeleteChildrenInternal()
{
    // The subtree goes with the node's children; forget it so the destructor does not delete it twice.
    m_pRoot = nullptr;
    m_fillTiles.clear();
}

void CNineSlice::Setup(const SSpriteInfo* corner, const SSpriteInfo* horizontalEdge, const SSpriteInfo* verticalEdge,
                       const SSpriteInfo* fill, bool fillStretch)
{
    const CVec2 size = GetWH();
    m_pFill = fill;
    m_bFillStretch = fillStretch;
    for (CSprite* piece : {m_pTopLeft, m_pTopRight, m_pBottomLeft, m_pBottomRight})
        piece->SetTexture(corner, true);
    m_pTop->SetTexture(horizontalEdge, true);
    m_pBottom->SetTexture(horizontalEdge, true);
    m_pLeft->SetTexture(verticalEdge, true);
    m_pRight->SetTexture(verticalEdge, true);
    for (auto& [position, piece] : m_pieces)
        piece->SetAlignmentXY(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
    m_pTopRight->SetScale(-1.0f, 1.0f);
    m_pBottomLeft->SetScale(1.0f, -1.0f);
    m_pBottomRight->SetScale(-1.0f, -1.0f);
    m_pBottom->SetScaleY(-1.0f);
    m_pRight->SetScaleX(-1.0f);
    m_bFillStale = true;
    SetWH(size);
}

CSprite* CNineSlice::GetPiece(eNineSlicePos position) const
{
    const auto found = m_pieces.find(position);
    return found == m_pieces.end() ? nullptr : found->second;
}

// --- Size ---

void CNineSlice::SetWH(CVec2 size)
{
    const CVec2 topLeft = FrameSize(m_pTopLeft);
    const CVec2 topRight = FrameSize(m_pTopRight);
    const CVec2 bottomLeft = FrameSize(m_pBottomLeft);
    const CVec2 bottomRight = FrameSize(m_pBottomRight);
    const float w = std::max({size.x, topLeft.x + topRight.x, bottomLeft.x + bottomRight.x});
    const float h = std::max({size.y, topLeft.y + bottomLeft.y, topRight.y + bottomRight.y});

    m_pTopLeft->SetXY(0.0f, 0.0f);
    m_pTopRight->SetXY(w, 0.0f);
    m_pBottomLeft->SetXY(0.0f, h);
    m_pBottomRight->SetXY(w, h);

    const CVec2 horizontal = FrameSize(m_pTop);
    const CVec2 vertical = FrameSize(m_pLeft);
    m_pTop->SetXY(topLeft.x, 0.0f);
    m_pTop->SetScaleX(EdgeScale(w - topLeft.x - topRight.x, horizontal.x));
    m_pBottom->SetXY(bottomLeft.x, h);
    m_pBottom->SetScaleX(EdgeScale(w - bottomLeft.x - bottomRight.x, FrameSize(m_pBottom).x));
    m_pLeft->SetXY(0.0f, topLeft.y);
    m_pLeft->SetScaleY(EdgeScale(h - topLeft.y - bottomLeft.y, vertical.y));
    m_pRight->SetXY(w, topRight.y);
    m_pRight->SetScaleY(EdgeScale(h - topRight.y - bottomRight.y, FrameSize(m_pRight).y));

    m_vSize = CVec2(w, h);
    m_vHalfSize = CVec2(w / 2.0f, h / 2.0f);
    m_bFillStale = true;
}

void CNineSlice::SetW(float w)
{
    SetWH(CVec2(w, GetH()));
}

void CNineSlice::SetH(float h)
{
    SetWH(CVec2(GetW(), h));
}

CVec2 CNineSlice::GetWH() const
{
    return m_pBottomRight->GetXY() - m_pTopLeft->GetXY();
}

float CNineSlice::GetW() const
{
    return GetWH().x;
}

float CNineSlice::GetH() const
{
    return GetWH().y;
}

void CNineSlice::SetAlignmentXY(SPRITE_ALIGNMENT alignmentX, SPRITE_ALIGNMENT alignmentY)
{
    m_eAlignmentX = alignmentX;
    m_eAlignmentY = alignmentY;
    m_bRootPosStale = true;
}

// --- Pieces ---

void CNineSlice::SetNineSliceSprite(eNineSlicePos position, const SSpriteInfo* frame, const CVec2& scale,
                                    SPRITE_ALIGNMENT alignmentX, SPRITE_ALIGNMENT alignmentY)
{
    if (position == NINE_SLICE_FILL)
    {
        m_pFill = frame;
    }
    else if (CSprite* piece = GetPiece(position))
    {
        piece->SetTexture(frame, true);
        if (scale.x != 0.0f)
            piece->SetScaleX(scale.x);
        if (scale.y != 0.0f)
            piece->SetScaleY(scale.y);
        if (alignmentX != SPRITE_ALIGNMENT_CENTRE)
            piece->SetAlignmentX(alignmentX);
        if (alignmentY != SPRITE_ALIGNMENT_CENTRE)
            piece->SetAlignmentY(alignmentY);
    }
    m_bFillStale = true;
}

void CNineSlice::SetFillInsets(const CVec2& topLeft, const CVec2& bottomRight)
{
    m_vFillInsetTopLeft = topLeft;
    m_vFillInsetBottomRight = bottomRight;
    m_bFillStale = true;
}

void CNineSlice::SetFillStretch(bool stretch)
{
    m_bFillStretch = stretch;
    m_bFillStale = true;
}

void CNineSlice::SetShader(size_t shaderId)
{
    m_uShaderId = shaderId;
    for (auto& [position, piece] : m_pieces)
        piece->SetShader(shaderId);
    for (CSprite* tile : m_fillTiles)
        tile->SetShader(shaderId);
}

void CNineSlice::SetAlphaf(float alpha)
{
    for (auto& [position, piece] : m_pieces)
        piece->SetAlphaf(alpha, SPRITE_CORNER_ALL);
    for (CSprite* tile : m_fillTiles)
        tile->SetAlphaf(alpha, SPRITE_CORNER_ALL);
}

void CNineSlice::SetAlphaf(eNineSlicePos position, float alpha)
{
    if (position == NINE_SLICE_FILL)
    {
        for (CSprite* tile : m_fillTiles)
            tile->SetAlphaf(alpha, SPRITE_CORNER_ALL);
    }
    else if (CSprite* piece = GetPiece(position))
    {
        piece->SetAlphaf(alpha, SPRITE_CORNER_ALL);
    }
}

// --- Drawing ---

void CNineSlice::Draw(bool drawChildren)
{
    if (m_bFillStale)
        UpdateFill();
    if (m_bRootPosStale)
        UpdateRootPos();
    CBasePositionableObject::Draw(drawChildren);
}

void CNineSlice::UpdateFill()
{
    CVec2 area = GetWH() - (m_vFillInsetTopLeft + m_vFillInsetBottomRight);
    if (area.x < 0.0f || area.y < 0.0f)
    {
        LOG_ERROR("Nine-slice fill insets (%f, %f) + (%f, %f) exceed the panel size (%f, %f); the fill is empty.",
                  m_vFillInsetTopLeft.x, m_vFillInsetTopLeft.y, m_vFillInsetBottomRight.x, m_vFillInsetBottomRight.y,
                  GetW(), GetH());
        area = CVec2(std::max(area.x, 0.0f), std::max(area.y, 0.0f));
    }

    const SSpriteInfo* fill = m_pFill;
    if (fill && (fill->fW <= 0.0f || fill->fH <= 0.0f))
    {
        LOG_ERROR("Nine-slice fill frame has no size (%f x %f); the fill is left empty.", fill->fW, fill->fH);
        fill = nullptr;
    }
    const CVec2 tile = fill ? CVec2(fill->fW, fill->fH) : CVec2(1.0f, 1.0f);

    size_t columns = 1;
    size_t rows = 1;
    if (!m_bFillStretch)
    {
        columns = static_cast<size_t>(std::ceil(area.x / tile.x));
        rows = static_cast<size_t>(std::ceil(area.y / tile.y));
    }
    const size_t count = fill ? columns * rows : 0;

    while (m_fillTiles.size() > count)
    {
        delete m_fillTiles.back();
        m_fillTiles.pop_back();
    }
    if (!m_fillTiles.empty() && m_fillTiles.front()->GetSpriteInfoStruct() != fill)
    {
        for (CSprite* existing : m_fillTiles)
            existing->SetTexture(fill, true);
    }
    while (m_fillTiles.size() < count)
    {
        auto* created = new CSprite(CVec2(), fill, false);
        created->SetAlignmentXY(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
        m_pFillClip->AddChild(created);
        created->SetShader(m_uShaderId);
        m_fillTiles.push_back(created);
    }

    for (size_t i = 0; i < m_fillTiles.size(); ++i)
        m_fillTiles[i]->SetXY(static_cast<float>(i % columns) * tile.x, static_cast<float>(i / columns) * tile.y);
    if (!m_fillTiles.empty())
    {
        if (m_bFillStretch)
            m_fillTiles.front()->SetScale(area.x / tile.x, area.y / tile.y);
        else
            m_fillTiles.front()->SetScale(1.0f, 1.0f);
    }

    m_pFillClip->SetXY(m_vFillInsetTopLeft);
    m_pFillClip->m_vClipSize = area;
    m_pFillClip->m_bVisible = !m_fillTiles.empty();
    m_pFillClip->m_bEnabled = !m_bFillStretch;

    m_bFillStale = false;
    m_bRootPosStale = true;
}

void CNineSlice::UpdateRootPos()
{
    // The root holds the panel's top-left corner; a centred panel sits on whole points.
    CVec2 centreOffset;
    CVec2 edge = m_pRoot->GetXY();
    PlaceAlignedBox(GetWH(), centreOffset, edge);
    m_pRoot->SetXY(CVec2(m_eAlignmentX == SPRITE_ALIGNMENT_CENTRE ? std::round(edge.x) : edge.x,
                         m_eAlignmentY == SPRITE_ALIGNMENT_CENTRE ? std::round(edge.y) : edge.y));
    m_bRootPosStale = false;
}
