// The tower tutorial's script: what follows a closed tip, and how the match's events move the
// tutorial on, steer the match and end it.
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Game/Events/QuibWaveNetworkEvents.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/TowerManager.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/Waves/QuibWave.h"
#include "Game/Screens/Generic/Game/GameHudScreen.h"
#include "Game/Screens/Generic/Game/GameScreen.h"
#include "Game/Screens/Generic/Game/Tutorial/BouncyArrow.h"
#include "Game/Screens/Generic/Game/Tutorial/TutorialOverlayScreen.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Game/Screens/PopupScreenBase.h"

namespace
{
constexpr int kTutorialSurrendered = 2;
} // namespace

void CTutorialOverlayScreen::HandleEvent(CTipScreenClosedEvent* event, bool& /*handled*/)
{
    if (event == nullptr)
        return;
    switch (event->GetTipID())
    {
    case 0:
        AskForTip(1);
        break;
    case 1:
        EnsureHasMoney(Cost(kRodoDiridi));
        LockHud();
        UnlockHud(false, true, "Towers", 0);
        SendStep(2, true);
        SendStep(1, true);
        SendStep(0, true);
        break;
    case 2:
        SendStep(21, true);
        AskForTip(3);
        break;
    case 3:
        SendStep(21, false);
        SendStep(22, true);
        AskForTip(4);
        break;
    case 4:
        SendStep(22, false);
        AskForTip(6);
        break;
    case 5:
        // The match stays paused.
        break;
    case 6:
        EnsureHasMoney(Up(kRodoDiridi, 1, 0));
        LockHud();
        UnlockHud(true, true, "Quit", 0);
        SendStep(3, true);
        SendStep(4, true);
        break;
    case 7:
    case 9:
        LockHud();
        UnlockHud(false, true, "Quit", 0);
        Resume();
        break;
    case 8:
        EnsureHasMoney(Cost(kBombTower));
        LockHud();
        UnlockHud(false, true, "Towers", 0);
        SendStep(7, true);
        SendStep(6, true);
        SendStep(0, true);
        break;
    case 10:
        EnsureHasMoney(3 * Set(kRedGroup1));
        LockHud();
        UnlockHud(false, true, "Quibs", 0);
        SendStep(9, true);
        SendStep(8, true);
        break;
    case 11:
        AskForTip(12);
        break;
    case 13:
    {
        EnsureHasMoney(Cost(kRodoDiridi) + Up(kRodoDiridi, 1, 0) + 2 * Up(kRodoDiridi, 1, 1));
        LockHud();
        UnlockHud(false, true, "Towers", 0);
        if (CGameHudScreen* hud = FindHud())
            hud->m_AllowedTower = kRodoDiridi;
        SendStep(10, true);
        SendStep(1, true);
        SendStep(0, true);
        break;
    }
    case 14:
        LockHud();
        UnlockHud(true, true, "", 0);
        OpenUpLists();
        Resume();
        break;
    case 15:
        EnsureHasMoney(2 * Set(kBlackSpaced1));
        LockHud();
        UnlockHud(false, true, "Quibs", 0);
        SendStep(8, true);
        SendStep(12, true);
        break;
    case 16:
        EnsureHasMoney(Cost(kTackTower));
        LockHud();
        UnlockHud(false, true, "Towers", 0);
        SendStep(14, true);
        SendStep(13, true);
        SendStep(0, true);
        break;
    case 17:
    {
        EnsureHasMoney(Up(kTackTower, 0, 0) + Up(kTackTower, 0, 1));
        LockHud();
        UnlockHud(true, true, "Quit", 0);
        if (CGameHudScreen* hud = FindHud())
            hud->m_AllowedTower = kTackTower;
        SendStep(15, true);
        SendStep(16, true);
        break;
    }
    case 21:
    {
        EnsureHasMoney(2 * (Up(kRodoDiridi, 0, 0) + Up(kRodoDiridi, 0, 1)));
        // A tutorial RodoDiridi still short of tier 2 on the first path gets the camo lesson.
        const CTowerManager* towers = m_pGamePointers != nullptr ? m_pGamePointers->m_pTowerManager : nullptr;
        bool pending = false;
        for (uint32_t id : m_TutorialTowers)
        {
            const CBaseTower* tower = towers != nullptr ? towers->GetTowerByID(id) : nullptr;
            if (tower != nullptr && tower->m_TowerType == kRodoDiridi && tower->m_UpgradeLevels[0] < 2)
            {
                pending = true;
                break;
            }
        }
        LockHud();
        if (pending)
        {
            UnlockHud(true, true, "Quit", 0);
            if (CGameHudScreen* hud = FindHud())
                hud->m_AllowedTower = kRodoDiridi;
            SendStep(11, true);
            SendStep(5, true);
        }
        else
        {
            AskForTip(22);
        }
        break;
    }
    case 22:
        LockHud();
        UnlockHud(false, true, "Towers", 0);
        SendStep(0, true);
        SendStep(17, true);
        break;
    case 23:
        EnsureHasMoney(12 * Set(kPinkSpaced1));
        LockHud();
        UnlockHud(false, true, "Quibs", 0);
        SendStep(8, true);
        SendStep(18, true);
        break;
    case 24:
        LockHud();
        UnlockHud(false, true, "Quibs", 0);
        SendStep(8, true);
        SendStep(20, true);
        break;
    case 25:
    case 26:
        if (CGameScreen* game = FindGameScreen())
            game->ReturnToFrontEnd(false, false);
        break;
    default:
        Resume();
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// Game events

void CTutorialOverlayScreen::HandleEvent(CQuibPoppedEvent* /*event*/, bool& /*handled*/)
{
    // The tips popup shows it only while unseen.
    AskForTip(2);
}

void CTutorialOverlayScreen::HandleEvent(CCashBonusGiven* /*event*/, bool& /*handled*/)
{
    const CGameProfile* profile = GetLocalProfile();
    if (profile == nullptr || !TipSeen(7) || TipSeen(8))
        return;
    if (profile->GetMoney() >= static_cast<double>(Cost(kBombTower)))
        AskForTip(8);
}

void CTutorialOverlayScreen::HandleEvent(CRoundStartedEvent* event, bool& /*handled*/)
{
    if (event == nullptr)
        return;
    const unsigned round = event->m_Round < 0 ? 0xFFFFFFFFu : static_cast<unsigned>(event->m_Round);
    LOG_WARNING("Tutorial: round %d started", event->m_Round);
    // Only the first lesson still unseen is tested.
    if (!TipSeen(10))
    {
        if (round == UnlockRound(kRedGroup1))
            AskForTip(10);
        return;
    }
    if (!TipSeen(15))
    {
        if (round == UnlockRound(kBlackSpaced1))
        {
            AskForTip(15);
            CloseOpenScreens();
        }
        return;
    }
    if (!TipSeen(18))
    {
        if (round == 8)
        {
            AskForTip(18);
            CloseOpenScreens();
        }
        return;
    }
    if (!TipSeen(19))
    {
        if (round == UnlockRound(kLeadSpaced1))
        {
            AskForTip(19);
            CloseOpenScreens();
        }
        return;
    }
    if (!TipSeen(20) && round == 12)
    {
        AskForTip(20);
        CloseOpenScreens();
    }
}

void CTutorialOverlayScreen::HandleEvent(CQuibWaveQueueChanged* event, bool& /*handled*/)
{
    if (event == nullptr || event->m_pQueue == nullptr)
        return;
    const auto& queue = *event->m_pQueue;
    auto finish = [this](int arrowStep, int tip)
    {
        if (GetLayout() == eLayout::Narrow)
        {
            if (CBaseScreen* list = FindScreen("QuibSpawningScreen"); list != nullptr && list->GetParent() != nullptr)
                list->GetParent()->Unload(list);
        }
        SetArrowVisible(arrowStep, false);
        SendStep(8, false);
        SendStep(arrowStep, false);
        LockHud();
        AskForTip(tip);
    };
    auto count = [&queue](uint32_t quibType, bool camo)
    {
        size_t n = 0;
        for (const auto& wave : queue)
        {
            if (wave != nullptr && wave->GetInfo().Type == quibType && (!camo || wave->GetInfo().IsCamo))
                ++n;
        }
        return n;
    };
    if (IsStepOn(9))
    {
        if (queue.size() == 3)
            finish(9, 11);
        return;
    }
    if (IsStepOn(12))
    {
        if (count(kBlackQuib, false) == 2)
            finish(12, 16);
        return;
    }
    if (IsStepOn(19) && count(kPinkQuib, true) == 3)
        finish(19, 24);
}

void CTutorialOverlayScreen::HandleEvent(CQuibEscapedEvent* /*event*/, bool& /*handled*/)
{
    const int before = s_OpponentLeakCount++;
    if (before <= 0 || !TipSeen(12) || TipSeen(13))
        return;
    EnsureHasMoney(Cost(kRodoDiridi) + Up(kRodoDiridi, 1, 0) + 2 * Up(kRodoDiridi, 1, 1));
    AskForTip(13);
}

void CTutorialOverlayScreen::HandleEvent(CGameNetworkEvent<eNET_OpponentSentQuibWave>* event, bool& /*handled*/)
{
    if (event == nullptr || TipSeen(21))
        return;
    const auto* wave = dynamic_cast<const SOpponentSentQuibWave*>(event->m_pPayload);
    if (wave == nullptr || !wave->camo)
        return;
    CloseOpenScreens();
    AskForTip(21);
}

void CTutorialOverlayScreen::HandleEvent(CTowerSpawnedEvent* event, bool& /*handled*/)
{
    CBaseTower* tower = event != nullptr ? event->m_pTower : nullptr;
    if (tower == nullptr)
        return;
    // 1. Towers built during a placement step are the tutorial's own: nothing may sell them.
    if (IsStepOn(2) || IsStepOn(7) || IsStepOn(10) || IsStepOn(14))
    {
        tower->m_bCanSacrifice = false;
        m_TutorialTowers.push_back(tower->m_Id);
    }
    const uint64_t type = tower->m_TowerType;
    if (type == kRodoDiridi && IsStepOn(2))
    {
        HideArrowIfOn(1);
        if (m_pTowerPlacer != nullptr)
            m_pTowerPlacer->m_bVisible = false;
        SendStep(0, false);
        SendStep(1, false);
        SendStep(2, false);
        Resume();
        LockHud();
        UnlockHud(false, true, "Quit", 0);
    }
    else if (type == kBombTower && IsStepOn(7))
    {
        HideArrowIfOn(6);
        if (m_pTowerPlacer != nullptr)
            m_pTowerPlacer->m_bVisible = false;
        SendStep(0, false);
        SendStep(6, false);
        SendStep(7, false);
        LockHud();
        UnlockHud(false, true, "Quit", 0);
        AskForTip(9);
    }
    else if (type == kRodoDiridi && IsStepOn(10))
    {
        if (m_pTowerPlacer != nullptr)
            m_pTowerPlacer->m_bVisible = false;
        SendStep(0, false);
        SendStep(1, false);
        SendStep(10, false);
        LockHud();
        UnlockHud(true, true, "Quit", 0);
        SendStep(11, true);
        SendStep(4, true);
    }
    else if (type == kTackTower && IsStepOn(14))
    {
        if (m_pTowerPlacer != nullptr)
            m_pTowerPlacer->m_bVisible = false;
        SendStep(0, false);
        SendStep(13, false);
        SendStep(14, false);
        LockHud();
        UnlockHud(false, true, "Quit", 0);
        AskForTip(17);
    }
}

void CTutorialOverlayScreen::HandleEvent(CTowerUpgradedEvent* event, bool& /*handled*/)
{
    CBaseTower* tower = event != nullptr ? event->m_pTower : nullptr;
    if (tower == nullptr)
        return;
    // Hides the marker over the tower; true once every marker is hidden.
    auto markerDone = [this, tower]()
    {
        const CVec2 at = tower->GetXYConcat();
        for (CCompoundSprite* marker : m_ExtraPlacers)
        {
            const CVec2 place = marker->GetXY();
            const float dx = place.x - at.x;
            const float dy = place.y - at.y;
            if (dx * dx + dy * dy <= 1.5f)
            {
                marker->m_bVisible = false;
                break;
            }
        }
        UnloadTowerMenu();
        for (const CCompoundSprite* marker : m_ExtraPlacers)
        {
            if (marker->m_bVisible)
                return false;
        }
        for (CCompoundSprite* marker : m_ExtraPlacers)
        {
            m_Root.RemoveChild(marker);
            delete marker;
        }
        m_ExtraPlacers.clear();
        return true;
    };
    auto clearSelection = [this]()
    {
        if (GetLayout() != eLayout::Tablet && m_pGamePointers != nullptr && m_pGamePointers->m_pTowerManager != nullptr)
            m_pGamePointers->m_pTowerManager->ClearSelected();
    };
    if (IsStepOn(5))
    {
        if (tower->m_UpgradeLevels[0] == 2 && markerDone())
        {
            SetArrowVisible(5, false);
            SendStep(5, false);
            SendStep(11, false);
            LockHud();
            AskForTip(22);
        }
        return;
    }
    if (IsStepOn(11))
    {
        if (tower->m_UpgradeLevels[1] == 2 && markerDone())
        {
            SetArrowVisible(4, false);
            for (int step : {0, 1, 4, 10, 11})
                SendStep(step, false);
            LockHud();
            AskForTip(14);
        }
        return;
    }
    if (IsStepOn(4))
    {
        UnloadTowerMenu();
        clearSelection();
        return;
    }
    if (IsStepOn(16) && tower->m_UpgradeLevels[0] == 2)
    {
        UnloadTowerMenu();
        clearSelection();
        SetArrowVisible(16, false);
        SendStep(15, false);
        SendStep(16, false);
        LockHud();
        UnlockHud(true, true, "", 0);
        OpenUpLists();
        Resume();
    }
}

void CTutorialOverlayScreen::HandleEvent(CTowerBoostFiredEvent* /*event*/, bool& /*handled*/)
{
    if (!IsStepOn(17))
        return;
    SetArrowVisible(17, false);
    CloseOpenScreens();
    SendStep(0, false);
    SendStep(17, false);
    LockHud();
    AskForTip(23);
}

void CTutorialOverlayScreen::HandleEvent(CQuibBoostFiredEvent* /*event*/, bool& /*handled*/)
{
    if (!IsStepOn(20))
        return;
    SetArrowVisible(20, false);
    CloseOpenScreens();
    SendStep(8, false);
    SendStep(20, false);
    LockHud();
    UnlockHud(true, true, "", 0);
    OpenUpLists();
    Resume();
}

void CTutorialOverlayScreen::HandleEvent(CCamoPressed* event, bool& /*handled*/)
{
    if (event == nullptr || !event->m_bOn || !IsStepOn(18))
        return;
    SetArrowVisible(18, false);
    // Only the mask: the step has no off work.
    m_ActiveSteps &= ~(1u << 18);
    SendStep(19, true);
}

void CTutorialOverlayScreen::HandleEvent(CWonGameEvent* /*event*/, bool& /*handled*/)
{
    AskForTip(25);
    SaveFinished();
}

void CTutorialOverlayScreen::HandleEvent(CLostGameEvent* event, bool& /*handled*/)
{
    if (auto* tips = dynamic_cast<CPopupScreenBase*>(FindScreen("TipsPopup")))
        tips->ChangeState(SUBSTATE_HIDING);
    SaveFinished();
    // A player who quits the tutorial goes to the plain menu; only one who finished it is sent on
    // into a new player's first match.
    if (event != nullptr && event->m_Reason == kTutorialSurrendered)
    {
        if (CGameScreen* game = FindGameScreen())
            game->ReturnToFrontEnd(true, false);
    }
}
