#include "Game/Screens/Generic/Game/ManualTargetScreen.h"

#include <algorithm>

#include "Framework/NewFramework/Graphics/Management/AssetBag.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Maps/Map.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Screens/Screens.h"

CManualTargetScreen::CManualTargetScreen(CGameSystemPointers* pointers)
    : CTargetingOverlayScreen("ManualTargetScreen", pointers)
{
}

CManualTargetScreen::~CManualTargetScreen() = default;

const char* CManualTargetScreen::ReticuleFileFor(const CBaseTower& tower)
{
    return tower.m_TargetMode == kModeManualPassive && tower.m_UpgradeLevels[0] >= 1 ? "mortar_small_reticule.json"
                                                                                     : "mortar_large_reticule.json";
}

void CManualTargetScreen::Init(IScreenData* data)
{
    // 1.
    CTargetingOverlayScreen::Init(data);
    StartUsingAsset(CAssetBag::ASSET_TEXTURE, "InGame");

    // 2.
    const auto* target = ReceivedData(data);
    m_pTower = target != nullptr ? target->tower : nullptr;
    if (m_pTower == nullptr)
    {
        Close();
        return;
    }
    if (target->coverBelow)
        SetScreenProperty(SCREEN_BLOCKS_DRAW, true);

    // 3.
    m_pReticuleFile = ReticuleFileFor(*m_pTower);
    CreateReticule(m_pReticuleFile);
}

void CManualTargetScreen::Uninit()
{
    CQuibsBaseScreen::Uninit();
    m_pReticule.reset();
}

void CManualTargetScreen::Close()
{
    if (!UnloadOnce())
        return;
    if (m_pInput != nullptr)
        m_pInput->ResetInput();
}

void CManualTargetScreen::Input(const SGameTime& /*time*/)
{
    if (m_bClosed || m_pInput == nullptr || m_pTower == nullptr)
        return;
    // 1. The reticule follows the touch or the hovering mouse, held on the map.
    const bool down = m_pInput->IsTouch(0, TOUCHSTATE_DOWN);
    if (down || m_pInput->IsTouch(0, TOUCHSTATE_HOVER))
    {
        m_bTouched = true;
        CVec2 point = m_pInput->GetPosition(0, down ? TOUCHTYPE_CURRENT : TOUCHTYPE_HOVER);
        if (const CMap* map = m_pGamePointers != nullptr ? m_pGamePointers->m_pMap : nullptr)
        {
            const RectStruct& bounds = map->GetBounds();
            point.x = std::clamp(point.x, bounds.minX, bounds.maxX);
            point.y = std::clamp(point.y, bounds.minY, bounds.maxY);
        }
        m_ReticulePosition = point;
        if (m_pReticule != nullptr)
            m_pReticule->SetXY(point);
        return;
    }
    // 2. The first frame with neither sets the aim where the reticule stood.
    if (m_bTouched)
    {
        m_pTower->SetManualTargetPosition(m_ReticulePosition, false);
        Close();
    }
}

void CManualTargetScreen::Draw()
{
    if (m_pReticule == nullptr)
        return;
    m_pReticule->UpdateTransform(false);
    m_pReticule->Draw(true);
}

namespace
{
const CScreenRegistration kManualTargetScreenRegistration("ManualTargetScreen", MakeScreen<CManualTargetScreen>);
} // namespace
