#include "Game/Screens/Generic/Game/InGameBorders.h"

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredQuad.h"

namespace
{
std::unique_ptr<CColouredQuad> MakeBand(float x, float height, SPRITE_ALIGNMENT alignment)
{
    auto band = std::make_unique<CColouredQuad>(CVec2(x, 0.0f), CVec2(CInGameBorders::kBandWidth, height));
    band->SetAlignmentXY(alignment, SPRITE_ALIGNMENT_TOP);
    band->SetColour(135, 90, 31, 255, COLOURED_CORNER_ALL);
    return band;
}
} // namespace

CInGameBorders::CInGameBorders(CGameSystemPointers* pointers) : CQuibsBaseScreen("InGameBorders", pointers) {}

CInGameBorders::~CInGameBorders() = default;

void CInGameBorders::Init(IScreenData* data)
{
    CQuibsBaseScreen::Init(data);
    const CGlobalVariables* globals = CGlobalVariables::Instance();
    const float width = static_cast<float>(globals->screenWidth);
    const float height = static_cast<float>(globals->screenHeight);
    // The left band hangs left of x = 0, the right one right of x = W.
    m_pLeftBand = MakeBand(0.0f, height, SPRITE_ALIGNMENT_RIGHT);
    m_pRightBand = MakeBand(width, height, SPRITE_ALIGNMENT_LEFT);
}

void CInGameBorders::Uninit()
{
    CQuibsBaseScreen::Uninit();
    m_pLeftBand.reset();
    m_pRightBand.reset();
}

void CInGameBorders::Draw()
{
    if (m_pLeftBand)
        m_pLeftBand->Draw(false);
    if (m_pRightBand)
        m_pRightBand->Draw(false);
}
