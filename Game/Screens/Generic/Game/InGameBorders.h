#pragma once

#include <memory>

#include "Game/Screens/QuibsBaseScreen.h"

class CColouredQuad;

// Frames the layout on displays wider than it: a brown band fills each margin outwards from
// x = 0 and from x = W. The edge decoration along the layout needs its own sheet, which the
// content does not carry yet; only the bands are drawn.
class CInGameBorders : public CQuibsBaseScreen
{
public:
    static constexpr float kBandWidth = 100.0f;

    explicit CInGameBorders(CGameSystemPointers* pointers);
    ~CInGameBorders() override;

    void Init(IScreenData* data) override;
    void Uninit() override;
    void Draw() override;

    const CColouredQuad* GetLeftBand() const { return m_pLeftBand.get(); }
    const CColouredQuad* GetRightBand() const { return m_pRightBand.get(); }

private:
    std::unique_ptr<CColouredQuad> m_pLeftBand;
    std::unique_ptr<CColouredQuad> m_pRightBand;
};
