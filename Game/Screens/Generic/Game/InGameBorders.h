#pragma once

#include <memory>

#include "Game/Screens/QuibsBaseScreen.h"

class CColouredQuad;
class CSprite;

// Frames the layout on displays wider than it: a brown band fills each margin outwards from
// x = 0 and from x = W, and an edge sprite hangs along each side of the layout over the band.
class CInGameBorders : public CQuibsBaseScreen
{
public:
    static constexpr float kBandWidth = 100.0f;
    static constexpr const char* kEdgeSheet = "in_game_edges";

    explicit CInGameBorders(CGameSystemPointers* pointers);
    ~CInGameBorders() override;

    void Init(IScreenData* data) override;
    void Uninit() override;
    // The bands, then the edges over them.
    void Draw() override;

    const CColouredQuad* GetLeftBand() const { return m_pLeftBand.get(); }
    const CColouredQuad* GetRightBand() const { return m_pRightBand.get(); }
    // Null when the sheet lacks the frame.
    const CSprite* GetLeftEdge() const { return m_pLeftEdge.get(); }
    const CSprite* GetRightEdge() const { return m_pRightEdge.get(); }

private:
    std::unique_ptr<CSprite> m_pLeftEdge;
    std::unique_ptr<CSprite> m_pRightEdge;
    std::unique_ptr<CColouredQuad> m_pLeftBand;
    std::unique_ptr<CColouredQuad> m_pRightBand;
};
