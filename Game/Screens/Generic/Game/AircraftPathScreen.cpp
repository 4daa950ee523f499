#include "Game/Screens/Generic/Game/AircraftPathScreen.h"

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Management/AssetBag.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredQuad.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Game/Events/NetworkEvents.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Application/GlobalGameValues.h"
#include "Game/Objects/Maps/Map.h"
#include "Game/Objects/Towers/Aircraft.h"
#include "Game/Screens/Generic/Game/TowerUpgradeScreen.h"
#include "Game/Screens/Screens.h"

CAircraftPathScreen::CAircraftPathScreen(CGameSystemPointers* pointers)
    : CTargetingOverlayScreen("AircraftPathScreen", pointers)
{
}

CAircraftPathScreen::~CAircraftPathScreen()
{
    delete m_pPrompt;
}

void CAircraftPathScreen::Init(IScreenData* data)
{
    // 1. - 2.
    CTargetingOverlayScreen::Init(data);
    CObserver<CTowerRemovedEvent>::Subscribe(SideEvents());
    StartUsingAsset(CAssetBag::ASSET_TEXTURE, "InGame");
    StartUsingAsset(CAssetBag::ASSET_FONT, "vudadure_44");

    // 3.
    const auto* path = ReceivedData(data);
    if (path == nullptr || path->aircraft == nullptr)
    {
        Close(false);
        return;
    }
    m_pAircraft = path->aircraft;
    if (path->coverBelow)
        SetScreenProperty(SCREEN_BLOCKS_DRAW, true);
    m_Step = path->firstStep;

    // 4. The prompt of a patrol, beside the middle of the local half.
    if (m_Step == 0)
    {
        const CMap* map = m_pGamePointers != nullptr ? m_pGamePointers->m_pMap : nullptr;
        const float centre = map != nullptr ? (map->GetBounds().minX + map->GetBounds().maxX) * 0.5f : 0.0f;
        const float x = centre + (path->playerIndex <= 0 ? -20.0f : 20.0f);
        const float y = static_cast<float>(CGlobalVariables::Instance()->screenHeight.load()) * 0.05f;
        std::shared_ptr<CFont> font = m_pFontManager != nullptr ? m_pFontManager->GetFont("vudadure_44") : nullptr;
        m_pPrompt = new CTextObject(CVec2(x, y), font, "Set patrol point A...");
        m_pPrompt->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP);
        m_pPrompt->SetScale(0.75f, 0.75f);
        m_pPrompt->SetColour(g_UIBlueText, 0);
    }

    // 5. - 6.
    CreateReticule("mortar_small_reticule.json");
    m_PointA = CVec2(-100.0f, -100.0f);
    m_PointB = CVec2(-100.0f, -100.0f);
}

void CAircraftPathScreen::Uninit()
{
    CQuibsBaseScreen::Uninit();
    m_pReticule.reset();
    delete m_pPrompt;
    m_pPrompt = nullptr;
}

void CAircraftPathScreen::Close(bool resetInput)
{
    UnloadOnce();
    if (resetInput && m_pInput != nullptr)
        m_pInput->ResetInput();
}

void CAircraftPathScreen::Input(const SGameTime& time)
{
    if (m_bClosed || m_pInput == nullptr)
        return;
    // 1.
    const bool hover = m_pInput->IsTouch(0, TOUCHSTATE_HOVER);
    if (hover || m_pInput->IsTouch(0, TOUCHSTATE_DOWN))
    {
        UpdatePoint(m_pInput->GetPosition(0, hover ? TOUCHTYPE_HOVER : TOUCHTYPE_CURRENT), false, time);
        return;
    }
    // 2.
    if (m_pInput->IsTouch(0, TOUCHSTATE_ENDED))
        UpdatePoint(m_pInput->GetPosition(0, TOUCHTYPE_END), true, time);
}

void CAircraftPathScreen::UpdatePoint(CVec2 point, bool released, const SGameTime& time)
{
    if (m_bClosed || m_pAircraft == nullptr)
        return;
    // 1. Near or past the map's edge the point stays; the menu's flight arrows get the frame.
    const CMap* map = m_pGamePointers != nullptr ? m_pGamePointers->m_pMap : nullptr;
    if (map == nullptr || map->IsOutOfBounds(point, kEdgeMargin))
    {
        CBaseScreen* root = this;
        while (root->GetParent() != nullptr)
            root = root->GetParent();
        if (auto* menu = root->GetScreenRecursive<CTowerUpgradeScreen>("TowerUpgradeScreen"))
            menu->TouchPassedFromScreen(this, time);
        return;
    }
    switch (m_Step)
    {
    case 0:
        // 2.
        m_PointA = point;
        if (released)
        {
            m_Step = 1;
            if (m_pPrompt != nullptr)
            {
                m_pPrompt->SetText("Set patrol point B...");
                m_pPrompt->SetColour(g_UIRedText, 0);
            }
        }
        break;
    case 1:
    {
        // 3.
        m_PointB = point;
        if (!released)
            break;
        m_pAircraft->SetFlightMode(CAircraft::eFlightMode_Patrol, true);
        m_pAircraft->m_PatrolPointA = m_PointA;
        m_pAircraft->m_PatrolPointB = m_PointB;
        m_pAircraft->m_PatrolIndex = 0;
        Close(true);
        const CBaseTower* tower = m_pAircraft->GetUserTower();
        const CVec2 origin = tower != nullptr ? tower->GetXY() : CVec2();
        SOpponentPatrolPositionChanged event;
        event.towerId = m_pAircraft->m_Id;
        event.x1 = m_PointA.x - origin.x;
        event.y1 = m_PointA.y - origin.y;
        event.x2 = m_PointB.x - origin.x;
        event.y2 = m_PointB.y - origin.y;
        SendNetworkEvent(event, m_pGamePointers->m_pNetworkQueue);
        break;
    }
    case 2:
        // 4. The aircraft's own tick reports the new spot.
        m_PointA = point;
        if (released)
        {
            m_pAircraft->SetMovementTarget(point, false);
            Close(false);
        }
        break;
    default:
        break;
    }
}

void CAircraftPathScreen::Draw()
{
    DrawDim();
    if (m_pReticule != nullptr)
    {
        for (const CVec2& point : {m_PointA, m_PointB})
        {
            m_pReticule->SetXY(point);
            m_pReticule->UpdateTransform(false);
            m_pReticule->Draw(true);
        }
    }
    if (m_pPrompt != nullptr)
    {
        m_pPrompt->UpdateTransform(false);
        m_pPrompt->Draw(true);
    }
}

void CAircraftPathScreen::BackButtonPressed()
{
    Close(true);
}

void CAircraftPathScreen::HandleEvent(CTowerRemovedEvent* event, bool& /*handled*/)
{
    if (event != nullptr && m_pAircraft != nullptr && event->m_pTower != nullptr &&
        event->m_pTower == m_pAircraft->GetUserTower())
    {
        // The aircraft goes with its tower: never touch it again.
        m_pAircraft = nullptr;
        Close(true);
    }
}

namespace
{
const CScreenRegistration kAircraftPathScreenRegistration("AircraftPathScreen", MakeScreen<CAircraftPathScreen>);
} // namespace
