// The lobby's popups: each step asks the lobby screen, which opens the popup by its registered
// name and keeps the record it was opened with.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Application/GlobalGameValues.h"
#include "Game/Objects/Invites/PrivateMatchBlueprint.h"
#include "Game/Objects/Matchmaking/MatchData.h"
#include "Game/Objects/Matchmaking/MatchmakingManager.h"
#include "Game/Objects/Powers/PowerSession.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Profile/PlayerStats.h"
#include "Game/Screens/Generic/Menu/AlertScreen.h"
#include "Game/Screens/Generic/Menu/ConfirmationScreen.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyData.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyPopupData.h"
#include "Game/Objects/Matchmaking/LobbyRules.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyScreen.h"
#include "Game/Screens/Generic/Menu/Lobby/PowerInfoPopup.h"
#include "Game/Screens/Generic/Menu/Lobby/PowerSelectPopup.h"
#include "Game/Screens/Generic/Menu/Lobby/RandomBattleDeck.h"
#include "Game/Screens/Generic/Menu/Powers/BonusXpAdPopupScreen.h"
#include "Game/Screens/Generic/Menu/RuleSetPopup.h"
#include "Game/Screens/Generic/Menu/SharePopup.h"
#include "Game/Screens/Screens.h"

namespace
{
// The Razevi Farmer: the tower type with only bit 33 set.
constexpr uint64_t kRazeviFarmerType = uint64_t{1} << 33;
// Depths: the plain notice and the statistics above the rest.
constexpr float kPopupDepth = -10.0f;
constexpr float kNoticeDepth = -11.0f;
} // namespace

bool CLobbyScreen::OpenPopup(const std::string& name, std::unique_ptr<IScreenData> data, float depth,
                             bool popupOwnsData)
{
    ++m_iPopupsAsked;
    m_sLastPopupName = name;
    if (!m_pScreenManager)
        return false;
    CQuibsBaseScreen* popup = GetScreenForParadigm(name, CGlobalVariables::Instance()->uiParadigm, m_pGamePointers);
    if (!popup)
        return false;
    if (popupOwnsData)
    {
        Load(popup, data.release(), depth, {});
        return true;
    }
    m_pOpenPopupData = std::move(data);
    Load(popup, m_pOpenPopupData.get(), depth, {});
    return true;
}

SPlayerStatsScreenData CLobbyScreen::BuildPlayerStatsData(int playerIndex)
{
    SPlayerStatsScreenData data;
    // The lobby shows its own standings: the popup leaves out wins and losses.
    data.bShowWinsLosses = false;
    if (!m_pLobbyData || (playerIndex != 0 && playerIndex != 1))
    {
        LOG_ERROR("CLobbyScreen::BuildPlayerStatsData: no player %d", playerIndex);
        return data;
    }
    const CPlayerProfileV1* profile = Profile();
    if (playerIndex == m_pLobbyData->LocalPlayerIndex() && profile)
    {
        // The loss booked at entry is not the player's yet.
        data.sStats = profile->GetPlayerStats(true);
        data.sStats.Losses -=
            std::min<unsigned long long>(data.sStats.Losses, static_cast<unsigned long long>(m_iTemporaryLosses));
        data.sStats.LossesStandard = static_cast<unsigned long long>(std::max<int64_t>(0, GetCurrentLosses(0)));
        data.sStats.LossesCard = static_cast<unsigned long long>(std::max<int64_t>(0, GetCurrentLosses(3)));
        data.bOwnProfile = true;
        return data;
    }
    data.sStats = m_pLobbyData->players[static_cast<size_t>(playerIndex)].stats;
    return data;
}

SRuleSetPopupInfo CLobbyScreen::BuildRuleSetPopupInfo() const
{
    SRuleSetPopupInfo info;
    info.roomName = m_Room.name;
    info.allowDontShow = false;
    info.inGameRules = true;
    info.tournament = m_pLobbyData && m_pLobbyData->tournament.HasId();
    info.cardBattle = m_Room.gameMode == 3;
    return info;
}

SReportPlayerScreenData CLobbyScreen::BuildReportPlayerData()
{
    SReportPlayerScreenData data;
    data.delegate = this;
    if (!m_pLobbyData)
        return data;
    data.opponent = m_pLobbyData->players[m_pLobbyData->opponentIndex];
    data.matchID = m_pLobbyData->matchData.matchId;
    data.localPlayerWon = m_pLobbyData->winnerIndex == m_pLobbyData->LocalPlayerIndex();
    return data;
}

CSharePopupData CLobbyScreen::BuildShareReplayData() const
{
    CSharePopupData data;
    data.title = "Share Replay";
    if (!m_pLobbyData)
        return data;
    const SLobbyData& lobby = *m_pLobbyData;
    Replays::CReplayClanMessageData& replay = data.replay;
    replay.m_matchId = lobby.matchData.matchId;
    replay.m_state = "finished";
    replay.m_map = lobby.mapName;
    replay.m_rulesIcon = m_Room.ruleSet;
    const char* const modes[] = {"Assault", "Defense", "Arena", "CardBattle", "Training", "Sandbox"};
    replay.m_gameMode = m_Room.gameMode >= 0 && m_Room.gameMode < 6 ? modes[m_Room.gameMode] : "";
    replay.m_tournamentId = lobby.tournament.id;
    std::string* const names[] = {&replay.m_nameP1, &replay.m_nameP2};
    std::vector<std::string>* const loadouts[] = {&replay.m_loadoutP1, &replay.m_loadoutP2};
    std::vector<int32_t>* const hands[] = {&replay.m_handP1, &replay.m_handP2};
    for (size_t side = 0; side < lobby.players.size() && side < 2; ++side)
    {
        const SPlayerPacket& player = lobby.players[side];
        *names[side] = player.stats.Name;
        // A list of one-character entries is a list of numbers; names stay names.
        const bool numbers = !player.towers.empty() && player.towers.front().size() == 1;
        if (!numbers)
            *loadouts[side] = player.towers;
        else
            for (const std::string& tower : player.towers)
                hands[side]->push_back(std::atoi(tower.c_str()));
    }
    return data;
}

bool CLobbyScreen::IsAnySharingOptionAvailable() const
{
    return CSharePopup::GetIsAnySharingOptionAvailable(m_pGamePointers);
}

void CLobbyScreen::ShowPlayerStatsPopup(int playerIndex)
{
    OpenPopup("PlayerStatsScreen", std::make_unique<SPlayerStatsScreenData>(BuildPlayerStatsData(playerIndex)),
              kNoticeDepth, true);
}

void CLobbyScreen::ShowRuleSetPopup()
{
    OpenPopup("RuleSetInfoScreen", std::make_unique<SRuleSetPopupInfo>(BuildRuleSetPopupInfo()), kPopupDepth);
}

void CLobbyScreen::ShowReportPlayerScreen()
{
    OpenPopup("ReportPlayerScreen", std::make_unique<SReportPlayerScreenData>(BuildReportPlayerData()), kPopupDepth);
}

void CLobbyScreen::ShowClubJoinPopup()
{
    auto data = std::make_unique<SClubJoinPopupData>();
    data->delegate = this;
    OpenPopup("ClubJoinPopup", std::move(data), kPopupDepth);
}

SPowerSelectPopupData CLobbyScreen::BuildPowerSelectData(unsigned long long category) const
{
    SPowerSelectPopupData data;
    data.category = static_cast<uint32_t>(category);
    // The loadout the popup edits is the player's, slot by slot (the popup holds three and fills
    // the empty ones with the default powers when it closes).
    if (m_pLobbyData)
        for (uint64_t power : m_pLobbyData->GetPlayerPowerLoadout(m_pLobbyData->LocalPlayerIndex()))
            data.loadout.push_back(static_cast<uint32_t>(power));
    // What the rules force stays in its slot, and what they ban cannot be picked; powers drawn
    // alike for both players are all forced.
    if (const CLobbyRules* rules = GetLobbyRules())
    {
        CPowerFactory* powers = m_pGamePointers ? m_pGamePointers->m_pPowerFactory : nullptr;
        for (uint64_t power : rules->GetForcedPowerTypes(powers))
            data.forced.push_back(static_cast<uint32_t>(power));
        if (rules->ForceRandomisePowersSame)
            data.forced.insert(data.forced.end(), data.loadout.begin(), data.loadout.end());
        data.banned = rules->GetBannedPowerTypes(powers);
    }
    return data;
}

void CLobbyScreen::ShowPowerSelectPopup(unsigned long long category)
{
    OpenPopup("PowerSelectPopup", std::make_unique<SPowerSelectPopupData>(BuildPowerSelectData(category)), kPopupDepth);
    DisplayFeatureMessage("POWERS", "Choose up to three powers of different kinds to take into the match.",
                          "POWERS_TUTORIAL_FEATURE");
}

void CLobbyScreen::ShowPowerInfoPopup(const SPowerInfo* info)
{
    OpenPopup("PowerInfoPopup", std::make_unique<SPowerInfoPopupData>(info), kPopupDepth);
}

void CLobbyScreen::ShowInvitePopup()
{
    auto data = std::make_unique<SPrivateGameInviteScreenData>();
    if (m_pLobbyData)
        data->matchData = m_pLobbyData->matchData;
    OpenPopup("PrivateGameInviteScreen", std::move(data), kPopupDepth);
}

void CLobbyScreen::InviteOpponent(SPlayerStats stats, std::vector<std::string> ids, const SMatchData& match)
{
    if (g_bSkipGameConnection)
        return;
    CMatchmakingBlueprint blueprint = Invites::BuildPrivateMatchmakingBlueprint(m_pGamePointers);
    blueprint.roomCRC = m_Room.ruleCRC;
    blueprint.roomIndex = m_Room.index;
    blueprint.roomName = m_Room.name;
    blueprint.gameMode = m_Room.gameMode;
    std::set<std::string> invited(ids.begin(), ids.end());
    invited.insert(stats.BRID);
    invited.erase(std::string());
    const bool host = m_pLobbyData != nullptr && m_pLobbyData->LocalPlayerIndex() == 0;
    const CMatchData record(match.matchId, match.matchId, std::string(), host, match.relayAddress,
                            static_cast<uint32_t>(std::max(0, match.relayPort)), std::string(), m_Room.gameMode,
                            static_cast<int32_t>(m_Room.index), m_pLobbyData != nullptr ? m_pLobbyData->mapName : "");
    if (CMatchmakingManager* matchmaking =
            m_pGamePointers != nullptr ? m_pGamePointers->m_pMatchmakingManager : nullptr)
        matchmaking->InviteToPrivateMatch(blueprint, invited, record);
    if (!stats.Name.empty() && !stats.BRID.empty())
        ShowNotificationPopup("INVITED", StringHelper::Format("%s has been invited to your game.", stats.Name.c_str()),
                              "");
}

void CLobbyScreen::ShowShareReplayPopup()
{
    if (!IsAnySharingOptionAvailable())
        return;
    OpenPopup("SharePopup", std::make_unique<CSharePopupData>(BuildShareReplayData()), kPopupDepth);
}

void CLobbyScreen::ShowEveryplayWarning()
{
    auto data = std::make_unique<SConfirmationScreenData>(
        this, nullptr, "Cellular Data Usage",
        "Uploading and sharing replays uses cellular data. We recommend using wi-fi or waiting until you have "
        "access to strong wi-fi.\nProceed using Cellular Data?");
    data->yesText = "Proceed";
    data->noText = "Cancel";
    data->buttonNameSuffix = "_Everyplay";
    OpenPopup("ConfirmationScreen", std::move(data), kPopupDepth);
}

void CLobbyScreen::DisplayXpAdPopup(int64_t universalXp, float multiplier,
                                    const std::map<uint64_t, std::pair<int64_t, float>>& categories)
{
    auto data = std::make_unique<BonusXpAdPopupScreenData>();
    data->universalXp = universalXp;
    data->multiplier = multiplier;
    data->categories = categories;
    OpenPopup("BonusXpAdPopupScreen", std::move(data), kPopupDepth);
}

void CLobbyScreen::DisplayFeatureMessage(const std::string& title, const std::string& text,
                                         const std::string& featureId)
{
    CPlayerProfileV1* profile = Profile();
    if (!profile || profile->KnowsAboutAndHasSeenFeature(featureId))
        return;
    profile->AddFeature(featureId, false);
    auto data = std::make_unique<SAlertScreenData>(this, title, text);
    data->buttonNameSuffix = featureId;
    data->scale = 0.9f;
    OpenPopup("AlertScreen", std::move(data), kPopupDepth);
}

void CLobbyScreen::DisplayBannedPowerMessage(const std::string& title, const std::string& text)
{
    OpenPopup("AlertScreen", std::make_unique<SAlertScreenData>(nullptr, title, text), kPopupDepth);
}

void CLobbyScreen::DisplayNotEnoughEnergyMessage(const std::string& title, const std::string& text)
{
    m_sLastNotificationTitle = title;
    OpenPopup("AlertScreen", std::make_unique<SAlertScreenData>(nullptr, title, text), kPopupDepth);
}

void CLobbyScreen::DisplayIncompleteDeckMessage(int currentDeck)
{
    auto data = std::make_unique<SAlertScreenData>(this, "INCOMPLETE DECK",
                                                   CRandomBattleDeck::IncompleteDeckMessage(currentDeck));
    data->wrapFactor = 0.9f;
    OpenPopup("AlertScreen", std::move(data), kPopupDepth);
}

void CLobbyScreen::ShowNotificationPopup(const std::string& title, const std::string& text, const std::string& suffix)
{
    auto data = std::make_unique<SAlertScreenData>(nullptr, title, text);
    data->buttonNameSuffix = suffix;
    OpenPopup("AlertScreen", std::move(data), kNoticeDepth);
}

void CLobbyScreen::OpenFarmerPopup()
{
    auto data = std::make_unique<SBuyOneUseTowerPopupData>();
    data->towerType = kRazeviFarmerType;
    OpenPopup("BuyOneUseTowerPopup", std::move(data), kPopupDepth);
}
