#include "Game/Screens/Generic/Game/InGameBorders.h"

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Management/AssetBag.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredQuad.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"

namespace
{
std::unique_ptr<CColouredQuad> MakeBand(float x, float height, SPRITE_ALIGNMENT alignment)
{
    auto band = std::make_unique<CColouredQuad>(CVec2(x, 0.0f), CVec2(CInGameBorders::kBandWidth, height));
    band->SetAlignmentXY(alignment, SPRITE_ALIGNMENT_TOP);
    band->SetColour(135, 90, 31, 255, COLOURED_CORNER_ALL);
    return band;
}

// The edge frame hanging from the top at x, or null (logged) when the sheet lacks it.
std::unique_ptr<CSprite> MakeEdge(CTextureManager* textures, const char* frame, float x, SPRITE_ALIGNMENT alignment)
{
    SSpriteInfo* info = textures != nullptr ? textures->GetSpriteInfoPtr(CInGameBorders::kEdgeSheet, frame) : nullptr;
    if (info == nullptr)
    {
        LOG_ERROR("InGameBorders: no frame \"%s\" in \"%s\"; the edge is not drawn", frame, CInGameBorders::kEdgeSheet);
        return nullptr;
    }
    auto edge = std::make_unique<CSprite>(CVec2(x, 0.0f), info, false);
    edge->SetAlignmentXY(alignment, SPRITE_ALIGNMENT_TOP);
    return edge;
}
} // namespace

CInGameBorders::CInGameBorders(CGameSystemPointers* pointers) : CQuibsBaseScreen("InGameBorders", pointers) {}

CInGameBorders::~CInGameBorders() = default;

void CInGameBorders::Init(IScreenData* data)
{
    CQuibsBaseScreen::Init(data);
    StartUsingAsset(CAssetBag::ASSET_TEXTURE, kEdgeSheet);
    const CGlobalVariables* globals = CGlobalVariables::Instance();
    const float width = static_cast<float>(globals->screenWidth);
    const float height = static_cast<float>(globals->screenHeight);
    // The left edge and band hang left of x = 0, the right ones right of x = W.
    m_pLeftEdge = MakeEdge(m_pTextureManager, "in_game_edge_left", 0.0f, SPRITE_ALIGNMENT_RIGHT);
    m_pRightEdge = MakeEdge(m_pTextureManager, "in_game_edge_right", width, SPRITE_ALIGNMENT_LEFT);
    m_pLeftBand = MakeBand(0.0f, height, SPRITE_ALIGNMENT_RIGHT);
    m_pRightBand = MakeBand(width, height, SPRITE_ALIGNMENT_LEFT);
}

void CInGameBorders::Uninit()
{
    CQuibsBaseScreen::Uninit();
    m_pLeftEdge.reset();
    m_pRightEdge.reset();
    m_pLeftBand.reset();
    m_pRightBand.reset();
}

void CInGameBorders::Draw()
{
    if (m_pLeftBand)
        m_pLeftBand->Draw(false);
    if (m_pRightBand)
        m_pRightBand->Draw(false);
    if (m_pLeftEdge)
        m_pLeftEdge->Draw(false);
    if (m_pRightEdge)
        m_pRightEdge->Draw(false);
}
