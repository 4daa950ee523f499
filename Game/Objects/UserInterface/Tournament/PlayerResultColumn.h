#pragma once

#include <vector>

#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Framework/NewFramework/Math/Types/RGBA.h"

class CColouredQuad;
class CSprite;
struct SSpriteInfo;

namespace Tournament
{
struct SMatchupResults;
}

// The column of best-of pips at the outer end of a bracket slot: one cell per win the series
// needs, filled from the top as the slot's player wins maps, with a two-tone border on the side
// that faces the name.
class CPlayerResultColumn : public CBasePositionableObject
{
public:
    CPlayerResultColumn(int cells, int playerIndex, CVec2 size, SSpriteInfo* middleFrame, SSpriteInfo* endFrame,
                        const CRGBA& lineColour, const CRGBA& shadowColour);
    ~CPlayerResultColumn() override;

    // Shows the top pips up to the column's player's wins in the tally; more wins than cells
    // show every pip and nothing more.
    void UpdatePips(const Tournament::SMatchupResults& tally);
    // Stands the column at the left (true) or right end of its slot and lays it out again.
    void SetIsLeft(bool left);
    void UpdatePipSide();

    bool IsLeft() const { return m_bIsLeft; }
    int GetCellCount() const { return m_iCells; }
    const std::vector<CSprite*>& GetPips() const { return m_Pips; }
    const std::vector<CColouredQuad*>& GetDividers() const { return m_Dividers; }
    CColouredQuad* GetBorderLine() const { return m_pBorderLine; }
    CColouredQuad* GetShadowLine() const { return m_pShadowLine; }

private:
    int m_iCells = 0;
    int m_iPlayerIndex = 0;
    SSpriteInfo* m_pMiddleFrame = nullptr;
    SSpriteInfo* m_pEndFrame = nullptr;
    CRGBA m_LineColour;
    CRGBA m_ShadowColour;
    bool m_bIsLeft = true;
    CColouredQuad* m_pBorderLine = nullptr; // children of the column
    CColouredQuad* m_pShadowLine = nullptr;
    std::vector<CColouredQuad*> m_Dividers;
    std::vector<CSprite*> m_Pips;
};
