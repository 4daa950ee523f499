#include "Game/Screens/Generic/Game/MatchStartReport.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <map>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Utilities/RichPresence/RichPresence.h"
#include "Game/Factories/PowerFactory.h"
#include "Game/Factories/RoomDataList.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/GameSystemPointers.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Rules/GameRules.h"
#include "Game/Objects/Tournaments/TournamentRequests.h"
#include "Game/Screens/Generic/Game/GameScreen.h"

namespace
{
const std::map<std::string, std::string>& RoomDisplayNames()
{
    static const std::map<std::string, std::string> names = {
        {"Holiday_Easter_1", "Spring Meadow"},
        {"Holiday_Easter_2", "Chocolate box"},
        {"Holiday_Halloween_1", "Haunted House"},
        {"Holiday_Halloween_2", "Frankenquib's Laboratory"},
        {"Holiday_Xmas_1", "North Pole"},
        {"Holiday_Xmas_2", "Winter Wonderland"},
        {"CardBattle_Holiday_Easter_1", "Spring Meadow"},
        {"CardBattle_Holiday_Easter_2", "Chocolate box"},
        {"CardBattle_Holiday_Halloween_1", "Haunted House"},
        {"CardBattle_Holiday_Halloween_2", "Frankenquib's Laboratory"},
        {"CardBattle_Holiday_Xmas_1", "North Pole"},
        {"CardBattle_Holiday_Xmas_2", "Winter Wonderland"},
        {"Assault_ClassicNoPowers", "Old School"},
        {"Current_Tournament", "Tournament"},
        {"CardBattle_Private", ""},
    };
    return names;
}

void EraseFirst(std::string& text, const std::string& word)
{
    const size_t at = text.find(word);
    if (at != std::string::npos)
        text.erase(at, word.size());
}
} // namespace

void CMatchStartReport::ReportTournamentMapInGame() const
{
    const Tournament::STournamentData& tournament = m_Screen.m_Packet.tournament;
    if (!tournament.IsValid())
        return;
    Tournament::NotifyMapState(m_Screen.GetScreenEvents(), m_Screen.GetReachability(), tournament,
                               m_Screen.m_Packet.matchData.matchId, Tournament::EMatchupState::TMS_InGame);
}

void CMatchStartReport::SendStartAnalytics() const
{
    const CPlayerProfileV1* profile = m_Screen.m_pGamePointers->m_pPlayerProfile;
    CGameProfile* local = m_Screen.GetLocalProfile();
    const SPlayerPacket& player = m_Screen.m_Packet.players[static_cast<size_t>(m_Screen.m_LocalSide)];
    const SPlayerPacket& opponent =
        m_Screen.m_Packet.players[static_cast<size_t>(IMatchSides::OtherSide(m_Screen.m_LocalSide))];
    CRoomDataList* rooms = m_Screen.m_pGamePointers->m_pRoomDataList;
    const RoomInfo* room = rooms != nullptr && !m_Screen.m_Packet.roomName.empty()
                               ? rooms->GetRoomByName(m_Screen.m_Packet.roomName)
                               : nullptr;
    const std::string ruleSet = room != nullptr ? room->ruleSet : m_Screen.m_Packet.ruleSetName;
    const CGameRules* rules = m_Screen.GetGameRules();
    const auto towerAt = [&player](size_t index)
    { return index < player.towers.size() ? player.towers[index] : std::string("NONE"); };
    const CTowerFactory* towers = m_Screen.m_pGamePointers->m_pTowerFactory;

    // The match's start.
    REZodedudadData start("startGame");
    start.AddPair("game_id", static_cast<unsigned long long>(m_Screen.m_GameId));
    start.AddPair("game_type", GetGameModeString(static_cast<int>(m_Screen.m_Packet.gameMode), m_Screen.m_bGhostMatch));
    start.AddPair("league", m_Screen.m_Packet.roomName);
    start.AddPair("ruleset", ruleSet);
    start.AddPair("map_name", m_Screen.m_Packet.mapName);
    start.AddPair("private_match", m_Screen.m_Packet.privateMatch ? 1 : 0);
    start.AddPair("wins", static_cast<unsigned long long>(profile != nullptr ? profile->Wins : 0));
    start.AddPair("losses", static_cast<unsigned long long>(profile != nullptr ? profile->Losses : 0));
    start.AddPair("battle_score", static_cast<unsigned long long>(profile != nullptr ? profile->BattleScore : 0));
    start.AddPair("current_energy", static_cast<unsigned long long>(profile != nullptr ? profile->m_uEnergy : 0));
    start.AddPair("current_medallions", static_cast<unsigned long long>(profile != nullptr ? profile->Medallions : 0));
    start.AddPair("tower_one", towerAt(0));
    start.AddPair("tower_two", towerAt(1));
    start.AddPair("tower_three", towerAt(2));
    const std::string randomTower =
        m_Screen.m_Packet.lotteryTower == 0 || towers == nullptr
            ? std::string("none")
            : towers->FlagToString(CTowerFactory::eCategory_TowerType, m_Screen.m_Packet.lotteryTower);
    start.AddPair("tower_random", randomTower);
    start.AddPair("spy_used", m_Screen.m_Packet.spyUsed ? 1 : 0);
    start.AddPair("tower_rerolls", m_Screen.m_Packet.towerRerolls);
    start.AddPair("map_rerolls", static_cast<unsigned long long>(m_Screen.m_Packet.mapRerolls));
    start.AddPair("opponent", opponent.stats.BRID.empty() ? std::string("UNKNOWN") : opponent.stats.BRID);
    start.AddPair("match_id", m_Screen.m_Packet.matchData.matchId);
    start.AddPair("selected_deck",
                  rules != nullptr && rules->GetInfo().UseCards && profile != nullptr ? profile->GetCurrentDeck() : -1);
    start.AddPair("club", profile != nullptr && profile->HasCurrentClubRoomMembership() ? 1 : 0);
    start.AddPair("tournament", m_Screen.m_Packet.tournament.HasId() ? m_Screen.m_Packet.tournament.id : std::string());
    REZodedudad::Instance()->SendDataEvent(start, true, AnalyticsEventGroups::Global, 2);
    LOG_WARNING("StartGame. Map:%s | Towers:%s, %s, %s, %s | Ruleset: %s", m_Screen.m_Packet.mapName.c_str(),
                towerAt(0).c_str(), towerAt(1).c_str(), towerAt(2).c_str(), randomTower.c_str(), ruleSet.c_str());

    // The powers the player brought, by category.
    std::string powers;
    for (const std::string& power : player.powers)
        powers += (powers.empty() ? "" : ",") + power;
    REZodedudadData loadout("powerLoadout");
    loadout.AddPair("powers", powers);
    const CPowerFactory* powerNames = m_Screen.m_pGamePointers->m_pPowerFactory;
    static const std::pair<const char*, uint64_t> kCategories[] = {
        {"track_power", 2}, {"tower_power", 3}, {"quib_power", 4}, {"sabotage_power", 5}, {"economoy_power", 6}};
    for (const auto& [key, category] : kCategories)
    {
        const PowerUseTracker* tracker = local != nullptr ? local->GetPowerUseTrackerForCategory(category) : nullptr;
        loadout.AddPair(key, tracker == nullptr || powerNames == nullptr
                                 ? std::string("NONE")
                                 : powerNames->FlagToString(CPowerFactory::eCategory_PowerType, tracker->Type()));
    }
    loadout.AddPair("match_id", m_Screen.m_Packet.matchData.matchId);
    REZodedudad::Instance()->SendDataEvent(loadout, true, AnalyticsEventGroups::Global, 2);

    // The rooms at the top of the ladder and tournament matches are counted apart.
    const bool highTier =
        room != nullptr && (room->roomTypes.count("Extreme") != 0 || room->roomTypes.count("Boss") != 0);
    if (highTier && !m_Screen.m_Packet.privateMatch && !m_Screen.m_Packet.tournament.HasId())
        REZodedudad::Instance()->SendDataEvent(REZodedudadData("highTierPlay"), true, AnalyticsEventGroups::Global, 16);
    else if (m_Screen.m_Packet.tournament.HasId())
        REZodedudad::Instance()->SendDataEvent(REZodedudadData("tournamentPlay"), true, AnalyticsEventGroups::Global,
                                               16);
}

void CMatchStartReport::SetMatchPresence() const
{
    const auto [mode, room] =
        ComposePresenceTexts(GetGameModeString(static_cast<int>(m_Screen.m_Packet.gameMode), m_Screen.m_bGhostMatch),
                             m_Screen.m_Packet.roomName);
    RichPresence::PresenceInfo info;
    info.mode = mode;
    info.room = room;
    info.map = m_Screen.m_Packet.mapName;
    info.mapDetail = m_Screen.m_Packet.mapDisplayName;
    std::string ruleSet = m_Screen.m_Packet.ruleSetName.substr(0, 32);
    std::transform(ruleSet.begin(), ruleSet.end(), ruleSet.begin(),
                   [](unsigned char letter) { return static_cast<char>(std::tolower(letter)); });
    info.ruleSet = ruleSet;
    info.ruleSetDetail = m_Screen.m_Packet.ruleSetName;
    info.inMatch = true;
    RichPresence::Instance()->SetPresence(info);
}

void CMatchStartReport::CheckDisableAnalytics() const
{
    const CGameRules* rules = m_Screen.GetGameRules();
    if (rules == nullptr || rules->GetInfo().SandboxGame != 1)
        return;
    REZodedudad::Instance()->EnableAnalyticsGroup(false, AnalyticsEventGroups::Global);
    REZodedudad::Instance()->EnableAnalyticsGroup(false, AnalyticsEventGroups::Gameplay);
}

std::string CMatchStartReport::GetRoomDisplayName(const std::string& room)
{
    const auto known = RoomDisplayNames().find(room);
    if (known != RoomDisplayNames().end())
        return known->second;

    // Drop the mode words, turn underscores into blanks, then space the capitals and drop digits.
    std::string text = room;
    EraseFirst(text, "Assault");
    EraseFirst(text, "CardBattle");
    EraseFirst(text, "Defense");
    std::replace(text.begin(), text.end(), '_', ' ');
    if (text.empty())
        return text;
    std::string shown(1, text[0]);
    for (size_t at = 1; at < text.size(); ++at)
    {
        const char letter = text[at];
        if (letter >= '0' && letter <= '9')
            continue;
        if (letter >= 'A' && letter <= 'Z')
            shown += ' ';
        shown += letter;
    }
    return shown;
}

std::string CMatchStartReport::GetGameModeString(int mode, bool ghost)
{
    // The profile's names, clamped: a mode below the first is "Assault", one past the last "Sandbox".
    const std::string name = ToString(static_cast<eGameModes>(mode));
    return ghost ? "Challenge_" + name : name;
}

std::pair<std::string, std::string> CMatchStartReport::ComposePresenceTexts(const std::string& gameType,
                                                                            const std::string& room)
{
    // The mode: underscores as blanks, a blank before each further capital.
    std::string mode;
    for (size_t at = 0; at < gameType.size(); ++at)
    {
        const char letter = gameType[at] == '_' ? ' ' : gameType[at];
        if (at > 0 && letter >= 'A' && letter <= 'Z')
            mode += ' ';
        mode += letter;
    }
    if (mode == "Challenge  Assault")
        mode = "Battle Challenge";
    std::string shown = GetRoomDisplayName(room);
    if (mode == "Sandbox")
        shown.clear();
    if (shown == "New Player Room")
    {
        mode = "Assault";
        shown.clear();
    }
    if (shown == mode)
        shown.clear();
    return {mode, shown};
}
