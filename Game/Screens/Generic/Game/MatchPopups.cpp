// The popups of a match: the queue the match's events fill, and each shown on the HUD once nothing
// else is open there: the rule set's, a disconnect, a surrender, a tip and the end of the match.
#include "Game/Screens/Generic/Game/MatchPopups.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Analytics/REZodedudad_Redshift.h"
#include "Framework/NewFramework/BaseApplication/App.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/BRSKUSettings.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/GameFinishedMessage.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/LegacyNetworkQueue.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/PlayerDefeatedMessage.h"
#include "Framework/NewFramework/Utilities/JSON/JSONTypes.h"
#include <nlohmann/json.hpp>
#include "Framework/NewFramework/BaseApplication/Event_ReachabilityChanged_iOSOnly.h"
#include "Framework/NewFramework/Networking/BRAPI/BREndpoints.h"
#include "Game/Advertising/AdHandler.h"
#include "Game/Audio/GameMusicManager.h"
#include "Game/Events/DisconnectGameEvent.h"
#include "Game/Objects/Matchmaking/MatchData.h"
#include "Game/Objects/Matchmaking/MatchmakingEvents.h"
#include "Game/Objects/Multiplayer/ConnectionInfoTracker.h"
#include "Game/Objects/Tournaments/TournamentHelpers.h"
#include "Game/Events/LostGameEvent.h"
#include "Game/Events/WonGameEvent.h"
#include "Game/Factories/RoomDataList.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Tournaments/BracketPosition.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentScreenData.h"
#include "Game/Screens/Generic/Menu/Replays/ReplaySession.h"
#include "Game/Screens/Generic/Menu/Replays/ReplaySelectScreenData.h"
#include "Game/Objects/Matchmaking/LobbyScreenData.h"
#include "Game/Settings/TournamentSession.h"
#include "Game/Objects/Tournaments/TournamentService.h"
#include "Game/Objects/Tournaments/TournamentSeasonData.h"
#include "Game/Objects/Tournaments/TournamentOpenManager.h"
#include "Game/Factories/GameRulesInfo.h"
#include "Game/Application/GlobalGameValues.h"
#include "Game/Objects/Game/Game.h"
#include "Game/Objects/Multiplayer/DisconnectHelper.h"
#include "Game/Screens/Generic/Game/DisconnectScreen.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Profile/Guilds/GuildSettings.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Profile/PlayerStats.h"
#include "Game/Objects/Rules/GameRules.h"
#include "Game/Screens/Generic/EndGame/EndGameScreen.h"
#include "Game/Screens/Generic/Game/GameScreen.h"
#include "Game/Match/MatchSuddenDeath.h"
#include "Game/Screens/Generic/Game/MatchClock.h"
#include "Game/Screens/Generic/Game/MatchContext.h"
#include "Game/Screens/Generic/Menu/RuleSetPopup.h"
#include "Game/Screens/Generic/Menu/TipsScreen.h"
#include "Game/Screens/Screens.h"
#include "Game/Screens/Generic/Menu/AlertScreen.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyPurse.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Screens/Generic/Menu/MenuScreenData.h"

void CMatchPopups::QueuePopup(std::unique_ptr<CPopupEvent> popup)
{
    m_Popups.Push(std::move(popup));
}

void CMatchPopups::HandleEvent(CQueueGamePopup* event, bool& /*handled*/)
{
    QueuePopup(event->TakePopup());
}

void CMatchPopups::HandleEvent(CTipPopupEvent* event, bool& /*handled*/)
{
    // A tip that will show pauses the match at once.
    CQuibsBaseScreen* probe =
        GetScreenForParadigm("TipsPopup", CGlobalVariables::Instance()->uiParadigm, m_Match.pointers);
    auto* tips = dynamic_cast<CTipsScreen*>(probe);
    if (tips != nullptr && tips->ShouldShowPopup(event->m_uTipID))
        m_Match.parts.clock->Pause();
    delete probe;
    // The event belongs to the event manager: the queue keeps a copy.
    QueuePopup(std::make_unique<CTipPopupEvent>(event->m_uTipID, event->m_Positions, event->m_Callback));
}

void CMatchPopups::HandleEvent(CTipScreenClosedEvent* /*event*/, bool& /*handled*/)
{
    const CGameRules* rules = m_Match.GetGameRules();
    if (rules != nullptr && rules->GetInfo().AllowPause && rules->GetInfo().AutoResume)
        m_Match.parts.clock->Resume();
}

int CMatchPopups::GetAllowedChildScreenCount(CBaseScreen* hud) const
{
    if (hud == nullptr)
        return 0;
    // 1. Always allowed.
    int count = hud->GetChildCount("CannedChatScreen") + hud->GetChildCount("TutorialOverlayScreen");
    const CGlobalVariables* globals = CGlobalVariables::Instance();
    // 2.-3. By the layout paradigm.
    if (globals->uiParadigm == UIParadigm_Tablet)
    {
        if (hud->IsChildPresent("TowerUpgradeScreen"))
            ++count;
    }
    else if (globals->uiParadigm != UIParadigm_Phone ||
             static_cast<float>(globals->screenWidth) / globals->layoutScale < 512.0f)
    {
        return count;
    }
    // 4. The panels that stay open.
    for (const char* panel : {"QuibSpawningScreen", "IncomeBoostScreen", "TowerSelectionScreen"})
    {
        if (hud->IsChildPresent(panel))
            ++count;
    }
    return count;
}

SEndGameScreenData CMatchPopups::BuildEndGameScreenData(const CPopupEvent& popup) const
{
    SEndGameScreenData data;
    const auto* won = dynamic_cast<const CWonGameEvent*>(&popup);
    const auto* lost = dynamic_cast<const CLostGameEvent*>(&popup);
    const CGameRules* rules = m_Match.GetGameRules();
    const int opponent = IMatchSides::OtherSide(m_Match.localSide);
    const auto lives = [this](int side)
    {
        const CGame* game = m_Match.GetSideGame(side);
        const CGameProfile* profile = game != nullptr ? game->GetGameProfile() : nullptr;
        return profile != nullptr && profile->m_Health > 0 ? static_cast<uint32_t>(profile->m_Health) : 0u;
    };

    data.won = won != nullptr;
    data.liveMatch = m_Match.packet.networked;
    data.returnToLobbyAfterGame = rules != nullptr && rules->GetInfo().ReturnToLobbyAfterGame;
    data.returnToTournament = lost != nullptr && lost->m_Text == "TournamentScreen";
    data.normalEnd = won != nullptr || (lost != nullptr && lost->m_Reason != CLostGameEvent::Disconnected);
    data.battlePointsEarned = static_cast<uint32_t>(won != nullptr    ? won->m_Second
                                                    : lost != nullptr ? lost->m_uBattlePoints
                                                                      : 0);
    data.medallionsEarned = static_cast<uint32_t>(won != nullptr    ? won->m_First
                                                  : lost != nullptr ? lost->m_uMedallions
                                                                    : 0);
    data.matchId = m_Match.packet.matchData.matchId;
    if (opponent >= 0)
        data.opponent = m_Match.packet.players[static_cast<size_t>(opponent)];
    data.tournament = m_Match.packet.tournament;
    data.loserLives = lives(data.won ? opponent : m_Match.localSide);
    data.winnerLives = lives(data.won ? m_Match.localSide : opponent);
    data.roundLimitReached = m_Match.parts.suddenDeath->IsRoundLimitReached();
    data.ghostMatch = m_Match.ghostMatch;
    data.medallionsInTitle = data.won && m_Match.ghostMatch;
    return data;
}

void CMatchPopups::ProcessPopUps()
{
    // 1. Nothing waits.
    if (m_Popups.IsEmpty())
        return;

    // 2. The HUD the popups go on.
    CBaseScreen* root = m_Match.GetScreenRoot();
    CBaseScreen* hud = root->GetScreenRecursive(m_Match.IsSpectating() ? "SpectatorHudScreen" : "GameHudScreen");
    if (hud == nullptr)
        return;

    // 3. A closing rule-set popup takes this frame.
    if (CBaseScreen* rules = root->GetScreenRecursive("RuleSetPopup");
        rules != nullptr && rules->GetState() == SCREEN_RUNNING)
    {
        if (rules->GetParent() != nullptr)
            rules->GetParent()->Unload(rules);
        return;
    }

    // 4.-5. Only when nothing else is open on the HUD and no tower is being placed.
    if (static_cast<int>(hud->GetChildren().size()) != GetAllowedChildScreenCount(hud))
        return;
    if (m_Match.screen.IsChildPresent("TowerPlacementScreen"))
        return;

    // 6. The next popup.
    const std::unique_ptr<CPopupEvent> popup = m_Popups.Pop();
    const eUserInterfaceParadigm paradigm = CGlobalVariables::Instance()->uiParadigm;
    const auto open = [&](const char* name, IScreenData* data)
    {
        CQuibsBaseScreen* screen = GetScreenForParadigm(name, paradigm, m_Match.pointers);
        if (screen == nullptr)
        {
            LOG_ERROR("GameScreen: no screen \"%s\" for a popup of type %d", name, popup->m_iPopupType);
            return;
        }
        hud->Load(screen, data, -5.0f, {});
    };
    switch (popup->m_iPopupType)
    {
    case CPopupEvent::ePopup_RuleInfo:
    {
        const auto* info = dynamic_cast<const CRuleInfoDisplayEvent*>(popup.get());
        SRuleSetPopupInfo data;
        data.roomName = info != nullptr ? info->m_sRoom : std::string();
        data.allowDontShow = info != nullptr && info->m_bFlag;
        data.tournament = m_Match.packet.tournament.HasId();
        data.cardBattle = m_Match.packet.gameMode == GM_CardBattle;
        open("RuleSetInfoScreen", &data);
        break;
    }
    case CPopupEvent::ePopup_Disconnect:
    {
        // The popup is told who is away; the helper's view may already have moved on.
        const auto* disconnect = dynamic_cast<const CDisconnectGameEvent*>(popup.get());
        SDisconnectScreenData data(disconnect != nullptr ? disconnect->m_iPlayer : CDisconnectHelper::eRemote);
        open("DisconnectScreen", &data);
        break;
    }
    case CPopupEvent::ePopup_OpponentSurrendered:
    {
        SAlertScreenData data(nullptr, "OPPONENT SURRENDERED!", "Your opponent has surrendered");
        open("AlertScreen", &data);
        break;
    }
    case CPopupEvent::ePopup_Won:
    case CPopupEvent::ePopup_Lost:
    {
        SEndGameScreenData data = BuildEndGameScreenData(*popup);
        open("EndGameScreen", &data);
        break;
    }
    case CPopupEvent::ePopup_Tip:
    {
        const auto* tip = dynamic_cast<const CTipPopupEvent*>(popup.get());
        CQuibsBaseScreen* screen = GetScreenForParadigm("TipsPopup", paradigm, m_Match.pointers);
        auto* tips = dynamic_cast<CTipsScreen*>(screen);
        if (tip == nullptr || tips == nullptr || !tips->ShouldShowPopup(tip->m_uTipID))
        {
            delete screen;
            break;
        }
        STipsInfo data;
        data.TipBits = tip->m_uTipID;
        data.Schedule = tip->m_Positions;
        data.Callback = tip->m_Callback;
        data.InGame = true;
        hud->LoadWithData(tips, data, -5.0f, {});
        const CGameRules* rules = m_Match.GetGameRules();
        if (rules != nullptr && rules->GetInfo().AllowPause)
            m_Match.parts.clock->Pause();
        break;
    }
    case CPopupEvent::ePopup_AchievementUnlocked:
    case CPopupEvent::ePopup_StopSpectating:
    case CPopupEvent::ePopup_Unused:
        break;
    default:
        LOG_ERROR("******** unknown pop up type (%d) ******", popup->m_iPopupType);
        break;
    }
}
