#include "Game/Screens/Generic/Game/TowerTargetScreen.h"

#include <memory>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Management/AssetBag.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredQuad.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Game/Events/PickedTowerTargetEvent.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Application/GlobalGameValues.h"
#include "Game/Managers/TowerManager.h"
#include "Game/Objects/Maps/Map.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/Weapons/Weapon.h"
#include "Game/Screens/Screens.h"

CTowerTargetScreen::CTowerTargetScreen(CGameSystemPointers* pointers)
    : CTargetingOverlayScreen("TowerTargetScreen", pointers)
{
}

CTowerTargetScreen::~CTowerTargetScreen()
{
    delete m_pPrompt;
}

bool CTowerTargetScreen::IsForPower() const
{
    // A power asks without a weapon or a task of its own.
    return m_Data.secondFlag || (m_Data.weapon == nullptr && m_Data.task == nullptr);
}

void CTowerTargetScreen::Init(IScreenData* data)
{
    // 1.
    CTargetingOverlayScreen::Init(data);
    CEventManager* events = SideEvents();

    // 2. - 3.
    StartUsingAsset(CAssetBag::ASSET_FONT, "vudadure_44");
    StartUsingAsset(CAssetBag::ASSET_TEXTURE, "InGame");
    if (const auto* target = ReceivedData(data))
        m_Data = *target;
    if (m_Data.sidePointers == nullptr)
        m_Data.sidePointers = m_pGamePointers;

    // 4. - 5. The prompt over the middle of the half whose towers may be picked.
    const CMap* map = m_Data.sidePointers != nullptr ? m_Data.sidePointers->m_pMap : nullptr;
    const float x = map != nullptr ? (map->GetBounds().minX + map->GetBounds().maxX) * 0.5f : 0.0f;
    const float y = static_cast<float>(CGlobalVariables::Instance()->screenHeight.load()) * 0.05f;
    std::shared_ptr<CFont> font = m_pFontManager != nullptr ? m_pFontManager->GetFont("vudadure_44") : nullptr;
    m_pPrompt = new CTextObject(CVec2(x, y), font, m_Data.prompt);
    m_pPrompt->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP);
    m_pPrompt->SetColour(g_UIRedText, 0);

    // 7. Powers already locked: the answer is no tower before the player can tap.
    const CGameProfile* profile = m_pGamePointers != nullptr ? m_pGamePointers->m_pGameProfile : nullptr;
    if (IsForPower() && profile != nullptr && profile->m_UIFeatureLocks[GameUIFeature_Powers] > 0)
        Answer(nullptr);

    // 8.
    CObserver<CDisableUIFeatureEvent>::Subscribe(events);
}

void CTowerTargetScreen::Uninit()
{
    CQuibsBaseScreen::Uninit();
    delete m_pPrompt;
    m_pPrompt = nullptr;
}

void CTowerTargetScreen::GetValidTowers(std::vector<CBaseTower*>& out, CVec2 point, float radius) const
{
    out.clear();
    const CTowerManager* towers = m_Data.sidePointers != nullptr ? m_Data.sidePointers->m_pTowerManager : nullptr;
    if (towers == nullptr)
        return;
    std::vector<CBaseTower*> inRange;
    towers->GetTowersInRange(point, radius, inRange);
    for (CBaseTower* tower : inRange)
    {
        if (tower == nullptr || tower->m_bIsAircraft || tower->m_bHidden || tower->m_bMarkedForRemoval)
            continue;
        out.push_back(tower);
    }
}

CBaseTower* CTowerTargetScreen::FindTowerNear(const CVec2& point) const
{
    std::vector<CBaseTower*> candidates;
    GetValidTowers(candidates, point, kPickRadius);
    return NearestTower(candidates, point, kPickRadius);
}

void CTowerTargetScreen::Input(const SGameTime& /*time*/)
{
    if (m_bAnswered || m_bClosed || m_pInput == nullptr || !m_pInput->IsTouch(0, TOUCHSTATE_BEGAN))
        return;
    PickAt(m_pInput->GetPosition(0, TOUCHTYPE_START));
}

void CTowerTargetScreen::PickAt(const CVec2& point)
{
    if (m_bAnswered || m_bClosed)
        return;
    CBaseTower* picked = FindTowerNear(point);
    Answer(picked);
    // The held cooldown starts only once a tower is picked.
    if (picked != nullptr && m_bCooldownHeld && m_Data.weapon != nullptr)
    {
        m_bCooldownHeld = false;
        m_Data.weapon->EnterCooldown();
    }
}

void CTowerTargetScreen::Cancel()
{
    Answer(nullptr);
}

void CTowerTargetScreen::Answer(CBaseTower* tower)
{
    if (m_bAnswered)
        return;
    m_bAnswered = true;
    m_pPicked = tower;
    CEventManager* events = m_Data.sidePointers != nullptr ? m_Data.sidePointers->m_pEventManager : nullptr;
    CEventManager::SendEvent(events, std::make_unique<CPickedTowerTargetEvent>(tower, m_Data.task));
    Dismiss();
}

void CTowerTargetScreen::Dismiss()
{
    UnloadOnce();
}

void CTowerTargetScreen::EndTargeting()
{
    Dismiss();
    if (m_pInput != nullptr)
        m_pInput->ResetInput();
}

void CTowerTargetScreen::Process(const SGameTime& /*time*/)
{
    // 1. The cooldown in progress counts as complete while the player picks: the ability stays ready.
    if (!m_Data.firstFlag)
        return;
    m_Data.firstFlag = false;
    CWeapon* weapon = m_Data.weapon;
    if (weapon == nullptr)
        return;
    const CBaseTower* tower = weapon->GetUserTower();
    if (tower != nullptr)
        weapon->m_Timer = weapon->m_bManuallyFired
                              ? tower->m_ModifierStack.CalculateAbilityCooldown(weapon->m_CooldownTime)
                              : tower->m_ModifierStack.CalculateCooldown(weapon->m_CooldownTime);
    else
        weapon->m_Timer = weapon->m_CooldownTime;
    m_bCooldownHeld = true;
}

void CTowerTargetScreen::Draw()
{
    DrawDim();
    if (m_pPrompt != nullptr)
    {
        m_pPrompt->UpdateTransform(false);
        m_pPrompt->Draw(true);
    }
}

void CTowerTargetScreen::BackButtonPressed()
{
    Cancel();
}

void CTowerTargetScreen::HandleEvent(CDisableUIFeatureEvent* event, bool& /*handled*/)
{
    if (event != nullptr && event->m_bPowers && IsForPower())
        Answer(nullptr);
}

namespace
{
const CScreenRegistration kTowerTargetScreenRegistration("TowerTargetScreen", MakeScreen<CTowerTargetScreen>);
} // namespace
