#include "Game/Objects/UserInterface/Tournament/PlayerResultColumn.h"

#include <algorithm>

#include "Framework/NewFramework/Graphics/Objects/ColouredQuad.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Game/Objects/Tournaments/TournamentData.h"

CPlayerResultColumn::CPlayerResultColumn(int cells, int playerIndex, CVec2 size, SSpriteInfo* middleFrame,
                                         SSpriteInfo* endFrame, const CRGBA& lineColour, const CRGBA& shadowColour)
    : m_iCells(std::max(cells, 0)), m_iPlayerIndex(playerIndex == 1 ? 1 : 0), m_pMiddleFrame(middleFrame),
      m_pEndFrame(endFrame), m_LineColour(lineColour), m_ShadowColour(shadowColour)
{
    const float W = size.x;
    const float H = size.y;
    const int n = m_iCells;
    // 1. The size.
    SetWH(size);
    // 2. The border and its shadow; UpdatePipSide places them.
    m_pBorderLine = AddChild(std::make_unique<CColouredQuad>(CVec2(0.0f, 0.0f), CVec2(1.0f, H)));
    m_pBorderLine->SetColour(m_LineColour, COLOURED_CORNER_ALL);
    m_pShadowLine = AddChild(std::make_unique<CColouredQuad>(CVec2(0.0f, 0.0f), CVec2(1.0f, H - 1.0f)));
    m_pShadowLine->SetColour(m_ShadowColour, COLOURED_CORNER_ALL);
    // 3. A divider, with its shadow, between each two cells.
    for (int k = 1; k < n; ++k)
    {
        auto* divider = AddChild(std::make_unique<CColouredQuad>(
            CVec2(0.0f, static_cast<float>(k) * H / static_cast<float>(n) - H * 0.5f), CVec2(W + 1.5f, 1.0f)));
        divider->SetColour(m_LineColour, COLOURED_CORNER_ALL);
        divider->SetAlignmentX(SPRITE_ALIGNMENT_RIGHT);
        auto* shadow = divider->AddChild(std::make_unique<CColouredQuad>(CVec2(0.0f, 1.0f), CVec2(W, 1.0f)));
        shadow->SetColour(m_ShadowColour, COLOURED_CORNER_ALL);
        shadow->SetAlignmentX(SPRITE_ALIGNMENT_RIGHT);
        m_Dividers.push_back(divider);
    }
    // 4. One pip per cell from the top; the last one's end frame mirrored upside down.
    const float c = n > 0 ? (H - 1.0f) / static_cast<float>(n) : 0.0f;
    for (int i = 0; i < n; ++i)
    {
        const bool end = i == 0 || i == n - 1;
        auto* pip =
            AddChild(std::make_unique<CSprite>(CVec2(0.0f, H * 0.5f - c * 0.5f - 0.5f - static_cast<float>(i) * c),
                                               end ? m_pEndFrame : m_pMiddleFrame, false));
        const float yScale = i == n - 1 && n > 1 ? -1.0f : 1.0f;
        pip->SetScale(0.99f, yScale * 0.99f);
        pip->m_bVisible = false;
        m_Pips.push_back(pip);
    }
    // 5. The side.
    UpdatePipSide();
}

// A column deleted on its own (not by its parent's DeleteChildren) still takes its pips along.
CPlayerResultColumn::~CPlayerResultColumn()
{
    DeleteChildren();
}

void CPlayerResultColumn::UpdatePips(const Tournament::SMatchupResults& tally)
{
    const int wins = tally.wins[static_cast<size_t>(m_iPlayerIndex)];
    for (size_t i = 0; i < m_Pips.size(); ++i)
        m_Pips[i]->m_bVisible = static_cast<int>(i) < wins;
}

void CPlayerResultColumn::SetIsLeft(bool left)
{
    m_bIsLeft = left;
    UpdatePipSide();
}

void CPlayerResultColumn::UpdatePipSide()
{
    const float W = GetW();
    const float H = GetH();
    const float e = (m_bIsLeft ? 0.5f : -0.5f) * (W + 1.0f);
    const float mirror = m_bIsLeft ? 1.0f : -1.0f;
    // 1. The border, toward the name.
    m_pBorderLine->Resize(CVec2(e, 0.0f), CVec2(1.0f, H));
    // 2. Its shadow one unit to the right.
    m_pShadowLine->Resize(CVec2(e + 1.0f, -0.5f), CVec2(1.0f, H - 1.0f));
    // 3. The pips face the border.
    for (CSprite* pip : m_Pips)
        pip->SetScale(mirror * std::abs(pip->GetScale().x), pip->GetScale().y);
    // 4. The dividers run from the border over the column.
    for (CColouredQuad* divider : m_Dividers)
    {
        divider->SetScale(mirror, divider->GetScale().y);
        divider->SetX(m_bIsLeft ? e - 0.5f : e + 0.5f);
    }
}
