#include "Game/Screens/Generic/Game/InGameTowerSelectionScreen.h"

#include <algorithm>
#include <cmath>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Management/AssetBag.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredQuad.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Game/Events/NetworkEvents.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Application/GlobalGameValues.h"
#include "Game/Managers/TowerManager.h"
#include "Game/Objects/Maps/Map.h"
#include "Game/Objects/Towers/Aircraft.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/Weapons/Weapon.h"
#include "Game/Screens/Generic/Game/GameScreen.h"
#include "Game/Screens/Screens.h"

namespace
{
// Tower types that never move, and the tier of the first path from which one stops moving.
struct SFixedTower
{
    const char* name;
    uint32_t firstPathFrom;
};
const SFixedTower kMoveFixedTowers[] = {{"RazeviVillage", 0}, {"ZiriroRive", 0}, {"RerirAruved", 4}};
const char* const kMoveHint = "Select tower and drag to\nnew location...";
} // namespace

CInGameTowerSelectionScreen::CInGameTowerSelectionScreen(CGameSystemPointers* pointers)
    : CTargetingOverlayScreen("InGameTowerSelectionScreen", pointers)
{
}

CInGameTowerSelectionScreen::~CInGameTowerSelectionScreen()
{
    delete m_pOpponentHalf;
}

void CInGameTowerSelectionScreen::Init(IScreenData* data)
{
    // 1.
    CTargetingOverlayScreen::Init(data);
    StartUsingAsset(CAssetBag::ASSET_FONT, "vudadure_44");
    StartUsingAsset(CAssetBag::ASSET_TEXTURE, "InGame");
    CObserver<CTowerRemovedEvent>::Subscribe(SideEvents());

    // 2.
    if (const auto* selection = ReceivedData(data))
        m_Data = *selection;
    m_bTakeOverPending = m_Data.flag;

    // 3. - 4. The local side's map, and the hint over its middle.
    m_pMap = m_pGamePointers != nullptr ? m_pGamePointers->m_pMap : nullptr;
    const RectStruct bounds = m_pMap != nullptr ? m_pMap->GetBounds() : RectStruct{};
    m_TextCentre = (bounds.minX + bounds.maxX) * 0.5f;

    // 5.
    CreateReticule("mortar_small_reticule.json");

    // 6. The red warning over the opponent's half, beside the player's.
    CBaseScreen* root = this;
    while (root->GetParent() != nullptr)
        root = root->GetParent();
    const auto* game = root->GetScreenRecursive<CGameScreen>("GameScreen");
    const float width = bounds.maxX - bounds.minX;
    const float height = bounds.maxY - bounds.minY;
    const bool localFirst = game == nullptr || game->GetLocalSideIndex() == 0;
    const float centreX = localFirst ? bounds.maxX + width * 0.5f : bounds.minX - width * 0.5f;
    m_pOpponentHalf = new CColouredQuad(CVec2(std::round(centreX), std::round((bounds.minY + bounds.maxY) * 0.5f)),
                                        CVec2(width, height));
    m_pOpponentHalf->SetColourf(1.0f, 0.0f, 0.0f, 0.0f, COLOURED_CORNER_ALL);

    // 7.
    m_WarningTimer = 0.0f;
}

void CInGameTowerSelectionScreen::Uninit()
{
    CQuibsBaseScreen::Uninit();
    m_pReticule.reset();
    delete m_pOpponentHalf;
    m_pOpponentHalf = nullptr;
}

bool CInGameTowerSelectionScreen::IsMovable(const CBaseTower& tower) const
{
    if (&tower == m_Data.tower || tower.m_bIsAircraft || tower.m_bHidden || tower.m_bMarkedForRemoval)
        return false;
    const CTowerFactory* factory = m_pGamePointers != nullptr ? m_pGamePointers->m_pTowerFactory : nullptr;
    if (factory == nullptr)
        return true;
    const std::string name = factory->FlagToString(CTowerFactory::eCategory_TowerType, tower.m_TowerType);
    for (const SFixedTower& fixed : kMoveFixedTowers)
    {
        if (name == fixed.name && tower.m_UpgradeLevels[0] >= fixed.firstPathFrom)
            return false;
    }
    return true;
}

void CInGameTowerSelectionScreen::GetValidTowers(std::vector<CBaseTower*>& out, CVec2 point, float radius) const
{
    out.clear();
    const CTowerManager* towers = m_pGamePointers != nullptr ? m_pGamePointers->m_pTowerManager : nullptr;
    if (towers == nullptr)
        return;
    std::vector<CBaseTower*> candidates;
    if (radius > 0.0f)
        towers->GetTowersInRange(point, radius, candidates);
    else
        candidates = towers->GetTowers();
    for (CBaseTower* tower : candidates)
    {
        if (tower != nullptr && IsMovable(*tower))
            out.push_back(tower);
    }
}

void CInGameTowerSelectionScreen::EndWeaponCooldown()
{
    CWeapon* weapon = m_Data.weapon;
    if (weapon == nullptr)
        return;
    const CBaseTower* owner = weapon->GetUserTower();
    if (owner == nullptr)
        weapon->m_Timer = weapon->m_CooldownTime;
    else
        weapon->m_Timer = weapon->m_bManuallyFired
                              ? owner->m_ModifierStack.CalculateAbilityCooldown(weapon->m_CooldownTime)
                              : owner->m_ModifierStack.CalculateCooldown(weapon->m_CooldownTime);
}

void CInGameTowerSelectionScreen::Process(const SGameTime& /*time*/)
{
    // The cooldown that began when the ability fired ends here: a cancelled move costs nothing.
    if (!m_bTakeOverPending)
        return;
    m_bTakeOverPending = false;
    if (m_Data.weapon == nullptr)
        return;
    EndWeaponCooldown();
    m_bRestartCooldown = true;
}

void CInGameTowerSelectionScreen::Input(const SGameTime& time)
{
    if (m_bClosed || m_pInput == nullptr)
        return;
    // 1.
    if (m_pInput->IsKey(SPECIAL_KEY_ESCAPE, KEYSTATE_PRESSED))
    {
        Close(true);
        return;
    }
    // 2. A touch picks the nearest movable tower strictly within reach, or cancels.
    if (m_State == STATE_IDLE && m_pInput->IsTouch(0, TOUCHSTATE_BEGAN))
    {
        const CVec2 start = m_pInput->GetPosition(0, TOUCHTYPE_START);
        std::vector<CBaseTower*> towers;
        GetValidTowers(towers, start, kPickRadius);
        CBaseTower* nearest = NearestTower(towers, start, kPickRadius);
        if (nearest == nullptr)
        {
            Close(true);
            return;
        }
        m_State = STATE_DRAGGING;
        m_pSelected = nearest;
        if (m_pReticule != nullptr)
            m_pReticule->SetXY(start);
    }
    // 3. Held: try the tower under the reticule, and put it back.
    else if (m_State == STATE_DRAGGING && m_pSelected != nullptr && m_pInput->IsTouch(0, TOUCHSTATE_DOWN))
    {
        const CVec2 point = m_pInput->GetPosition(0, TOUCHTYPE_CURRENT);
        if (m_pReticule != nullptr)
            m_pReticule->SetXY(point);
        const CVec2 home = m_pSelected->GetXY();
        m_pSelected->SetXY(point);
        m_bSpotValid = m_pMap != nullptr && m_pMap->CanPlaceTower(m_pSelected);
        m_pSelected->SetXY(home);
    }
    // 4. Released: move, or back to picking.
    else if (m_State == STATE_DRAGGING && m_pInput->IsTouch(0, TOUCHSTATE_ENDED))
    {
        if (m_bSpotValid)
        {
            CompleteMove(m_pInput->GetPosition(0, TOUCHTYPE_END));
            return;
        }
        m_State = STATE_IDLE;
    }

    // 5. The red warning fades in over the opponent's half and out again.
    if (m_pSelected != nullptr && m_pOpponentHalf != nullptr && m_pReticule != nullptr)
    {
        const float x = m_pReticule->GetX();
        const float halfWidth = m_pOpponentHalf->GetW() * 0.5f;
        const bool over = x >= m_pOpponentHalf->GetX() - halfWidth && x <= m_pOpponentHalf->GetX() + halfWidth;
        m_WarningTimer = std::clamp(m_WarningTimer + (over ? time.fDeltaTime : -time.fDeltaTime), 0.0f, 0.5f);
        m_pOpponentHalf->SetColourf(1.0f, 0.0f, 0.0f, GetWarningAlpha(), COLOURED_CORNER_ALL);
    }
}

float CInGameTowerSelectionScreen::GetWarningAlpha() const
{
    return 0.5f * std::clamp(2.0f * m_WarningTimer, 0.0f, 1.0f);
}

void CInGameTowerSelectionScreen::CompleteMove(const CVec2& point)
{
    // 1.
    m_bClosed = true;
    if (CBaseScreen* parent = GetParent())
        parent->Unload(this);
    m_pInput->ResetInput();
    CTowerManager* towers = m_pGamePointers != nullptr ? m_pGamePointers->m_pTowerManager : nullptr;
    if (towers != nullptr)
        towers->DrawSortTowers();

    // 2. Only an aircraft carries towers.
    auto* aircraft = dynamic_cast<CAircraft*>(m_Data.tower);
    if (aircraft == nullptr || m_pSelected == nullptr)
        return;
    aircraft->m_PreviousFlightMode = aircraft->m_FlightMode;
    aircraft->m_RedeployTowerId = m_pSelected->m_Id;
    aircraft->m_RedeployPoint = point;
    aircraft->m_bCarryingTower = false;
    aircraft->m_bPickUpPause = false;
    aircraft->m_PickUpTimer = 0.0f;
    aircraft->SetFlightMode(CAircraft::eFlightMode_RedeployTower, true);

    const CBaseTower* owner = aircraft->GetUserTower();
    const CVec2 origin = owner != nullptr ? owner->GetXY() : CVec2();
    SOpponentRedeploy event;
    event.towerId = aircraft->m_Id;
    event.movedTowerId = m_pSelected->m_Id;
    event.x = point.x - origin.x;
    event.y = point.y - origin.y;
    SendNetworkEvent(event, m_pGamePointers->m_pNetworkQueue);

    // 3. The ability's cooldown starts over from the move.
    if (m_bRestartCooldown && m_Data.weapon != nullptr)
    {
        m_bRestartCooldown = false;
        m_Data.weapon->EnterCooldown();
    }
}

void CInGameTowerSelectionScreen::Close(bool cancel)
{
    UnloadOnce();
    if (m_pInput != nullptr)
        m_pInput->ResetInput();
    if (cancel)
        EndWeaponCooldown();
}

void CInGameTowerSelectionScreen::Draw()
{
    const CGlobalVariables* globals = CGlobalVariables::Instance();
    const CVec2 view(static_cast<float>(globals->screenWidth.load()), static_cast<float>(globals->screenHeight.load()));
    // 1.
    DrawDim();
    // 2.
    std::shared_ptr<CFont> font = m_pFontManager != nullptr ? m_pFontManager->GetFont("vudadure_44") : nullptr;
    CTextObject hint(CVec2(m_TextCentre, view.y * 0.05f), font, kMoveHint);
    hint.SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP);
    hint.SetColour(g_UIRedText, 0);
    hint.SetScale(0.75f, 0.75f);
    hint.UpdateTransform(false);
    hint.Draw(true);
    // 3.
    if (m_pReticule != nullptr)
    {
        if (m_State == STATE_IDLE)
        {
            std::vector<CBaseTower*> towers;
            GetValidTowers(towers, CVec2(), 0.0f);
            for (CBaseTower* tower : towers)
            {
                m_pReticule->SetXY(tower->GetXY());
                m_pReticule->UpdateTransform(false);
                m_pReticule->Draw(true);
            }
        }
        else
        {
            m_pReticule->UpdateTransform(false);
            m_pReticule->Draw(true);
            if (m_pSelected != nullptr)
            {
                const CVec2 home = m_pSelected->GetXY();
                const CRGBA tint = m_pSelected->m_Colour;
                m_pSelected->SetXY(m_pReticule->GetXY());
                if (!m_bSpotValid)
                    m_pSelected->m_Colour = CRGBA(tint.R(), 0, 0, tint.A());
                m_pSelected->UpdateTransform(false);
                m_pSelected->Draw(true);
                m_pSelected->m_Colour = tint;
                m_pSelected->SetXY(home);
            }
        }
    }
    // 4.
    if (m_pOpponentHalf != nullptr)
    {
        m_pOpponentHalf->UpdateTransform(false);
        m_pOpponentHalf->Draw(true);
    }
}

void CInGameTowerSelectionScreen::BackButtonPressed()
{
    Close(true);
}

void CInGameTowerSelectionScreen::HandleEvent(CTowerRemovedEvent* event, bool& /*handled*/)
{
    if (event == nullptr || event->m_pTower == nullptr)
        return;
    if (event->m_pTower == m_pSelected)
    {
        m_pSelected = nullptr;
        Close(true);
    }
    // The borrowed aircraft and weapon are never used once they are gone.
    if (event->m_pTower == m_Data.tower)
    {
        m_Data.tower = nullptr;
        m_Data.weapon = nullptr;
        Close(false);
    }
}

namespace
{
const CScreenRegistration kInGameTowerSelectionScreenRegistration("InGameTowerSelectionScreen",
                                                                  MakeScreen<CInGameTowerSelectionScreen>);
} // namespace
