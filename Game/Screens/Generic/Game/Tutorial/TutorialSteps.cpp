// The tower tutorial's step machine: what each step and each notice of the screens the tutorial
// points into does to the pointers and the filters.
#include <ctime>
#include <memory>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Objects/BaseButton.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Math/Maths.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/TowerManager.h"
#include "Game/Objects/Maps/Map.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/UserInterface/CashDisplay.h"
#include "Game/Objects/UserInterface/PowerButton.h"
#include "Game/Screens/Generic/Game/GameHudScreen.h"
#include "Game/Screens/Generic/Game/PlacementScreen.h"
#include "Game/Screens/Generic/Game/Tutorial/BouncyArrow.h"
#include "Game/Screens/Generic/Game/Tutorial/TutorialOverlayScreen.h"
#include "Game/Screens/Phone/GameHudScreen_Phone.h"

namespace
{
constexpr uint64_t kTutorialTowerPowers = 3;
constexpr uint64_t kTutorialQuibPowers = 4;

// Steps that do their "on" work only when on and their "off" work when off; the others do their
// work whatever the flag says.
bool TutorialStepHasOffWork(int id)
{
    switch (id)
    {
    case 2:
    case 3:
    case 7:
    case 10:
    case 11:
    case 14:
    case 15:
    case 21:
    case 22:
        return true;
    default:
        return false;
    }
}

// The height of a node as drawn: its size times its vertical scale.
float TutorialDrawnHeight(const CBasePositionableObject& node)
{
    return node.GetSize().y * node.GetScale().y;
}
float TutorialDrawnWidth(const CBasePositionableObject& node)
{
    return node.GetSize().x * node.GetScale().x;
}
} // namespace

void CTutorialOverlayScreen::SendStep(int id, bool on)
{
    CEventManager* events = m_pGamePointers != nullptr ? m_pGamePointers->m_pEventManager : nullptr;
    if (events != nullptr)
        events->SendEvent(std::make_unique<STutorialEvent>(id, on));
}

void CTutorialOverlayScreen::HandleEvent(STutorialEvent* event, bool& /*handled*/)
{
    if (event == nullptr || event->m_iId < 0 || event->m_iId > 32)
        return;
    const int id = event->m_iId;
    if (id >= 23)
    {
        HandleNotification(id);
        return;
    }
    // 1. The mask bit follows the flag.
    const uint32_t bit = 1u << static_cast<unsigned>(id);
    if (event->m_bOn)
        m_ActiveSteps |= bit;
    else
        m_ActiveSteps &= ~bit;
    LOG_WARNING("Tutorial: step %d %s", id, event->m_bOn ? "on" : "off");
    // 2. The step's own work.
    HandleStep(id, event->m_bOn);
}

void CTutorialOverlayScreen::HandleStep(int id, bool on)
{
    // The script also turns off steps that have no off work of their own; doing their on work
    // then would make a fresh, visible arrow beside the one the step left. Their arrow is hidden.
    if (!on && !TutorialStepHasOffWork(id))
    {
        SetArrowVisible(id, false);
        return;
    }
    const bool doOn = on || !TutorialStepHasOffWork(id);
    switch (id)
    {
    case 0:
    case 8:
        PhoneHudButtonStep(id);
        break;
    case 2:
    case 3:
    case 7:
    case 10:
    case 14:
    case 15:
        PlacerStep(id, doOn);
        break;
    case 11:
        MarkerStep(doOn);
        break;
    case 17:
        PowerStep(id, kTutorialTowerPowers);
        break;
    case 20:
        PowerStep(id, kTutorialQuibPowers);
        break;
    case 21:
    case 22:
        CashStep(id, doOn);
        break;
    default:
        ListArrowStep(id);
        break;
    }
}

void CTutorialOverlayScreen::PlacerStep(int id, bool on)
{
    if (m_pTowerPlacer == nullptr)
        return;
    if (!on)
    {
        m_pTowerPlacer->m_bVisible = false;
        return;
    }
    const CVec2 centre = GetMapCentre();
    CVec2 at;
    switch (id)
    {
    case 2:
        at = CVec2(centre.x + kRodoDiridiSpot.x, centre.y + kRodoDiridiSpot.y);
        break;
    case 7:
        at = CVec2(centre.x + kBombTowerSpot.x, centre.y + kBombTowerSpot.y);
        break;
    case 10:
        at = CVec2(centre.x + kRodoDiridiSpot2.x, centre.y + kRodoDiridiSpot2.y);
        break;
    case 14:
        at = CVec2(centre.x + kTackTowerSpot.x, centre.y + kTackTowerSpot.y);
        break;
    case 3:
    {
        const CBaseTower* first = FirstTower();
        if (first == nullptr)
            return;
        at = first->GetXYConcat();
        break;
    }
    default:
    {
        // Step 15: the first TackTower; nothing without one.
        const CTowerManager* towers = m_pGamePointers != nullptr ? m_pGamePointers->m_pTowerManager : nullptr;
        const CBaseTower* tack = nullptr;
        for (const CBaseTower* tower : towers != nullptr ? towers->GetTowers() : std::vector<CBaseTower*>{})
        {
            if (tower->m_TowerType == kTackTower)
            {
                tack = tower;
                break;
            }
        }
        if (tack == nullptr)
            return;
        at = tack->GetXYConcat();
        break;
    }
    }
    m_pTowerPlacer->SetXY(at);
    RestartPlacer(m_pTowerPlacer);
}

void CTutorialOverlayScreen::MarkerStep(bool on)
{
    if (!on)
    {
        for (CCompoundSprite* marker : m_ExtraPlacers)
            marker->m_bVisible = false;
        return;
    }
    const CTowerManager* towers = m_pGamePointers != nullptr ? m_pGamePointers->m_pTowerManager : nullptr;
    if (towers == nullptr)
        return;
    for (uint32_t id : m_TutorialTowers)
    {
        const CBaseTower* tower = towers->GetTowerByID(id);
        if (tower == nullptr || tower->m_TowerType != kRodoDiridi || tower->m_UpgradeLevels[0] == 2)
            continue;
        CCompoundSprite* marker = MakePlacer();
        marker->SetXY(tower->GetXYConcat());
        RestartPlacer(marker);
        m_ExtraPlacers.push_back(marker);
    }
}

void CTutorialOverlayScreen::PhoneHudButtonStep(int id)
{
    if (GetLayout() == eLayout::Tablet)
        return;
    auto* hud = dynamic_cast<CGameHudScreen_Phone*>(FindHud());
    if (hud == nullptr)
        return;
    const bool listOpen = hud->IsChildPresent(id == 0 ? "TowerSelectionScreen" : "QuibSpawningScreen");
    // 1. An arrow already there only follows the list.
    if (CBouncyArrow* arrow = GetArrow(id))
    {
        arrow->m_bVisible = !listOpen;
        return;
    }
    // 2. A new one above the button.
    CSpriteButton* button = id == 0 ? hud->GetTowersButton() : hud->GetSendButton();
    CBouncyArrow* arrow = MakeArrow(id);
    if (button != nullptr)
        PointArrow(arrow, button, CVec2(0.0f, -TutorialDrawnHeight(*button)));
    arrow->SetAngle(90.0f);
    arrow->m_bVisible = !listOpen;
}

void CTutorialOverlayScreen::ListArrowStep(int id)
{
    const eLayout layout = GetLayout();
    const bool tablet = layout == eLayout::Tablet;
    const bool wide = layout == eLayout::Widescreen;
    const std::string empty;
    switch (id)
    {
    case 1:
    case 6:
    case 13:
    {
        const uint64_t type = id == 1 ? kRodoDiridi : id == 6 ? kBombTower : kTackTower;
        const int item = id == 1 ? 0 : id == 6 ? 2 : 1;
        CBouncyArrow* arrow = MakeArrow(id);
        if (tablet)
        {
            SetTowerListFilter(type, nullptr);
            PointArrow(arrow, ListItem("TowerSelectionScreen", item), CVec2(0.0f, -20.0f));
            arrow->SetAngle(90.0f);
        }
        else if (wide && IsListOpen("TowerSelectionScreen"))
        {
            SetTowerListFilter(type, id == 13 ? nullptr : &empty);
            PointArrow(arrow, ListItem("TowerSelectionScreen", item), CVec2(id == 13 ? -18.0f : 20.0f, 0.0f));
            arrow->SetAngle(180.0f);
        }
        else
        {
            arrow->m_bVisible = false;
            arrow->SetAngle(180.0f);
        }
        break;
    }
    case 4:
    {
        CBouncyArrow* arrow = MakeArrow(id);
        arrow->m_bVisible = false;
        LockHud();
        UnlockHud(true, true, "Quit", kRodoDiridi);
        break;
    }
    case 5:
    case 16:
        MakeArrow(id)->m_bVisible = false;
        break;
    case 9:
    case 12:
    {
        EnsureSendQuibSpace(id == 9 ? 3 : 2);
        const uint32_t set = id == 9 ? kRedGroup1 : kBlackSpaced1;
        const int item = id == 9 ? 0 : 2;
        CBouncyArrow* arrow = MakeArrow(id);
        if (tablet)
        {
            UnloadTowerMenu();
            SetSendListFilter(&set, &empty, true);
            PointArrow(arrow, ListItem("QuibSpawningScreen", item), CVec2(0.0f, id == 9 ? -30.0f : 0.0f));
            arrow->SetAngle(90.0f);
        }
        else if (wide && id == 12 && IsListOpen("QuibSpawningScreen"))
        {
            SetSendListFilter(&set, &empty, true);
            PointArrow(arrow, ListItem("QuibSpawningScreen", item), CVec2(40.0f, 0.0f));
            arrow->m_bVisible = true;
            arrow->SetAngle(180.0f);
        }
        else
        {
            arrow->m_bVisible = false;
            arrow->SetAngle(wide ? 180.0f : 0.0f);
        }
        break;
    }
    case 18:
    {
        CBouncyArrow* arrow = MakeArrow(id);
        if (layout == eLayout::Narrow)
        {
            arrow->m_bVisible = false;
            arrow->SetAngle(0.0f);
            break;
        }
        const std::string camo = "Camo";
        if (tablet)
            UnloadTowerMenu();
        SetSendListFilter(nullptr, &camo, true);
        if (tablet)
        {
            if (const CBasePositionableObject* toggle = SendListCamoToggle())
                PointArrow(arrow, toggle, CVec2(0.0f, -TutorialDrawnHeight(*toggle)));
            arrow->SetAngle(90.0f);
        }
        else
        {
            arrow->SetAngle(180.0f);
        }
        // A toggle already on completes the step at once.
        const bool on = IsCamoOn();
        arrow->m_bVisible = !on;
        if (on && m_pGamePointers != nullptr && m_pGamePointers->m_pEventManager != nullptr)
            m_pGamePointers->m_pEventManager->SendEvent(std::make_unique<CCamoPressed>(true));
        break;
    }
    case 19:
    {
        EnsureSendQuibSpace(3);
        CBouncyArrow* arrow = MakeArrow(id);
        if (IsListOpen("QuibSpawningScreen"))
        {
            const uint32_t set = kPinkSpaced1;
            const std::string name = "QuibSet";
            SetSendListFilter(&set, &name, true);
            PointArrow(arrow, ListItem("QuibSpawningScreen", 1), CVec2(wide ? 40.0f : 0.0f, 0.0f));
            arrow->m_bVisible = true;
        }
        else
        {
            arrow->m_bVisible = false;
        }
        if (tablet)
            UnloadTowerMenu();
        arrow->SetAngle(tablet ? 90.0f : wide ? 180.0f : 0.0f);
        break;
    }
    default:
        break;
    }
}

void CTutorialOverlayScreen::PowerStep(int id, uint64_t category)
{
    // The power of the category can be used at once.
    if (CGameProfile* profile = GetLocalProfile())
    {
        if (PowerUseTracker* tracker = profile->GetPowerUseTrackerForCategory(category))
            tracker->Reset();
        profile->m_GlobalPowerCooldown = 0.0f;
        SGameTime zero;
        zero.fDeltaTime = 0.0f;
        zero.dTotalTime = 0.0;
        profile->Process(zero);
    }
    CBouncyArrow* arrow = MakeArrow(id);
    const eLayout layout = GetLayout();
    if (layout == eLayout::Tablet)
    {
        CGameHudScreen* hud = FindHud();
        CPowerButton* button = hud != nullptr ? hud->GetPowerButtonForCategory(category) : nullptr;
        if (button != nullptr)
        {
            hud->m_sAllowedButton = button->GetName();
            const float side = id == 17 ? -0.2f : 0.2f;
            PointArrow(arrow, button, CVec2(side * TutorialDrawnWidth(*button), 0.75f * TutorialDrawnHeight(*button)));
            arrow->m_bVisible = true;
        }
        else
        {
            arrow->m_bVisible = false;
        }
        arrow->SetAngle(id == 17 ? -45.0f : 225.0f);
        return;
    }
    const CBasePositionableObject* button = PowerButtonFor(category, true);
    if (button != nullptr)
    {
        PointArrow(arrow, button, CVec2(TutorialDrawnWidth(*button), 0.0f));
        arrow->m_bVisible = true;
    }
    else
    {
        arrow->m_bVisible = false;
    }
    arrow->SetAngle(id == 20 && layout == eLayout::Narrow ? 0.0f : 180.0f);
}

void CTutorialOverlayScreen::CashStep(int id, bool on)
{
    if (!on)
    {
        SetArrowVisible(id, false);
        return;
    }
    CBouncyArrow* arrow = MakeArrow(id);
    CGameHudScreen* hud = FindHud();
    const CCashDisplay* cash = hud != nullptr ? hud->GetCashDisplay() : nullptr;
    if (cash == nullptr)
        return;
    if (id == 21)
        PointArrow(arrow, cash->GetCashText(), CVec2(-20.0f, 0.0f));
    else
        PointArrow(arrow, cash->GetIncomeText(), CVec2(GetLayout() == eLayout::Tablet ? -20.0f : -15.0f, 0.0f));
}

// ---------------------------------------------------------------------------------------------
// Notices of the screens the tutorial points into

void CTutorialOverlayScreen::HandleNotification(int id)
{
    const eLayout layout = GetLayout();
    const bool phone = layout != eLayout::Tablet;
    switch (id)
    {
    case 23:
        SetArrowVisible(0, false);
        break;
    case 24:
    {
        if (IsStepOn(1))
        {
            SetTowerListFilter(kRodoDiridi, nullptr);
            if (phone)
                PointArrow(GetArrow(1), ListItem("TowerSelectionScreen", 0), CVec2(20.0f, 0.0f));
            SetArrowVisible(1, true);
        }
        if (IsStepOn(6))
        {
            SetTowerListFilter(kBombTower, nullptr);
            if (layout == eLayout::Narrow)
                PointArrow(GetArrow(6), ListItem("TowerSelectionScreen", 2), CVec2(20.0f, 0.0f));
            SetArrowVisible(6, true);
        }
        if (IsStepOn(13))
        {
            SetTowerListFilter(kTackTower, nullptr);
            if (phone)
                PointArrow(GetArrow(13), ListItem("TowerSelectionScreen", 1), CVec2(20.0f, 0.0f));
            SetArrowVisible(13, true);
        }
        if (IsStepOn(17))
        {
            SetTowerListFilter(0, nullptr);
            if (!phone)
            {
                SetArrowVisible(17, true);
            }
            else if (CBouncyArrow* arrow = GetArrow(17))
            {
                const CBasePositionableObject* button = PowerButtonFor(kTutorialTowerPowers, true);
                PointArrow(arrow, button, CVec2(20.0f, 0.0f));
                arrow->m_bVisible = button != nullptr;
                arrow->SetAngle(180.0f);
            }
        }
        break;
    }
    case 25:
        if (phone && IsStepOn(0) && FindScreen("TowerPlacementScreen") == nullptr)
            SetArrowVisible(0, true);
        for (int step : {1, 6, 13, 17})
            HideArrowIfOn(step);
        break;
    case 26:
        if (phone)
            HideArrowIfOn(0);
        if (layout != eLayout::Narrow)
        {
            for (int step : {1, 6, 13, 17})
                HideArrowIfOn(step);
        }
        AddDeadZones();
        break;
    case 27:
    {
        CGameHudScreen* hud = FindHud();
        const bool listOpen = hud != nullptr && hud->IsChildPresent("TowerSelectionScreen");
        if (phone && IsStepOn(0))
            SetArrowVisible(0, !listOpen);
        if (listOpen && layout != eLayout::Narrow)
        {
            for (int step : {1, 6, 13, 17})
            {
                if (IsStepOn(step))
                    SetArrowVisible(step, true);
            }
        }
        break;
    }
    case 28:
        TowerMenuShown();
        break;
    case 29:
        TowerMenuClosed();
        break;
    case 31:
        SendListShown();
        break;
    case 32:
        if (phone && IsStepOn(8))
            SetArrowVisible(8, true);
        for (int step : {9, 12, 19, 18, 20})
            HideArrowIfOn(step);
        break;
    default:
        break;
    }
}

void CTutorialOverlayScreen::AddDeadZones()
{
    auto* placement = dynamic_cast<PlacementScreen*>(FindScreen("TowerPlacementScreen"));
    const CMap* map = m_pGamePointers != nullptr ? m_pGamePointers->m_pMap : nullptr;
    if (placement == nullptr || map == nullptr)
        return;
    const RectStruct& bounds = map->GetBounds();
    if (IsStepOn(2) || IsStepOn(7) || IsStepOn(10) || IsStepOn(14))
    {
        // Only a 20 × 20 window round the placer is left.
        const CVec2 at = m_pTowerPlacer != nullptr ? m_pTowerPlacer->GetXY() : CVec2(0.0f, 0.0f);
        placement->AddDeadZone({bounds.minX, at.x - 10.0f, bounds.minY, bounds.maxY});
        placement->AddDeadZone({bounds.minX, bounds.maxX, bounds.minY, at.y - 10.0f});
        placement->AddDeadZone({bounds.minX, bounds.maxX, at.y + 10.0f, bounds.maxY});
        placement->AddDeadZone({at.x + 10.0f, bounds.maxX, bounds.minY, bounds.maxY});
        return;
    }
    // Otherwise the tutorial's spots stay free.
    const CVec2 centre = GetMapCentre();
    for (const CVec2& offset : {kRodoDiridiSpot, kRodoDiridiSpot2, kBombTowerSpot, kTackTowerSpot})
    {
        const CVec2 spot(centre.x + offset.x, centre.y + offset.y);
        placement->AddDeadZone({spot.x - 15.0f, spot.x + 15.0f, spot.y - 15.0f, spot.y + 15.0f});
    }
}

void CTutorialOverlayScreen::TowerMenuClosed()
{
    CGameHudScreen* hud = FindHud();
    if (hud != nullptr && hud->IsChildPresent("TowerUpgradeScreen"))
        return;
    const CBaseTower* first = FirstTower();
    if (first == nullptr)
        return;
    if (first->m_UpgradeLevels[1] != 0)
    {
        HideArrowIfOn(5);
        HideArrowIfOn(4);
        if (IsStepOn(3) && m_pTowerPlacer != nullptr)
            m_pTowerPlacer->m_bVisible = false;
        SendStep(3, false);
        SendStep(4, false);
        AskForTip(7);
    }
    else
    {
        if (IsStepOn(3) && m_pTowerPlacer != nullptr)
            m_pTowerPlacer->m_bVisible = true;
        if (first->m_UpgradeLevels[0] == 2)
        {
            if (IsStepOn(15) && m_pTowerPlacer != nullptr)
                m_pTowerPlacer->m_bVisible = false;
            HideArrowIfOn(16);
            SendStep(15, false);
            SendStep(16, false);
            LockHud();
            Resume();
        }
        else
        {
            if (IsStepOn(15) && m_pTowerPlacer != nullptr)
                m_pTowerPlacer->m_bVisible = true;
            HideArrowIfOn(16);
        }
    }
    HideArrowIfOn(4);
    HideArrowIfOn(5);
}

void CTutorialOverlayScreen::SendListShown()
{
    const eLayout layout = GetLayout();
    const bool phone = layout != eLayout::Tablet;
    const bool narrow = layout == eLayout::Narrow;
    if (phone)
        HideArrowIfOn(8);
    const std::string empty;
    if (IsStepOn(9))
    {
        const uint32_t set = kRedGroup1;
        SetSendListFilter(&set, nullptr, phone);
        if (phone)
            PointArrow(GetArrow(9), ListItem("QuibSpawningScreen", 0), CVec2(narrow ? -40.0f : -2.0f, 0.0f));
        SetArrowVisible(9, true);
    }
    if (IsStepOn(12))
    {
        const uint32_t set = kBlackSpaced1;
        SetSendListFilter(&set, nullptr, phone);
        if (phone)
            PointArrow(GetArrow(12), ListItem("QuibSpawningScreen", 2), CVec2(narrow ? 0.0f : 40.0f, 0.0f));
        SetArrowVisible(12, true);
    }
    if (IsStepOn(19))
    {
        const uint32_t set = kPinkSpaced1;
        const std::string name = "QuibSet";
        SetSendListFilter(&set, &name, phone);
        if (phone)
            PointArrow(GetArrow(19), ListItem("QuibSpawningScreen", 1), CVec2(narrow ? 0.0f : -2.0f, 0.0f));
        SetArrowVisible(19, true);
    }
    if (IsStepOn(18))
    {
        const uint32_t set = 0;
        const std::string name = "Camo";
        SetSendListFilter(&set, &name, phone);
        if (phone)
            PointArrow(GetArrow(18), SendListCamoToggle(), CVec2(narrow ? -20.0f : 20.0f, 0.0f));
        SetArrowVisible(18, true);
    }
    if (IsStepOn(20))
    {
        const uint32_t set = 0;
        SetSendListFilter(&set, nullptr, false);
        if (phone)
            PointArrow(GetArrow(20), PowerButtonFor(kTutorialQuibPowers, true), CVec2(-20.0f, 0.0f));
        SetArrowVisible(20, true);
    }
}
