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
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Rules/GameRules.h"
#include "Game/Objects/Tournaments/TournamentRequests.h"
#include "Game/Screens/Generic/Game/GameScreen.h"
#include "Game/Screens/Generic/Game/MatchContext.h"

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
    const Tournament::STournamentData& tournament = m_Match.packet.tournament;
    if (!tournament.IsValid())
        return;
    Tournament::NotifyMapState(m_Match.GetScreenEvents(), m_Match.GetReachability(), tournament,
                               m_Match.packet.matchData.matchId, Tournament::EMatchupState::TMS_InGame);
}

void CMatchStartReport::SendStartAnalytics() const
{
    const CPlayerProfileV1* profile = m_Match.pointers->m_pPlayerProfile;
    CGameProfile* local = m_Match.GetLocalProfile();
    const SPlayerPacket& player = m_Match.packet.players[static_cast<size_t>(m_Match.localSide)];
    const SPlayerPacket& opponent =
        m_Match.packet.players[static_cast<size_t>(IMatchSides::OtherSide(m_Match.localSide))];
    CRoomDataList* rooms = m_Match.pointers->m_pRoomDataList;
    const RoomInfo* room =
        rooms != nullptr && !m_Match.packet.roomName.empty() ? rooms->GetRoomByName(m_Match.packet.roomName) : nullptr;
    const std::string ruleSet = room != nullptr ? room->ruleSet : m_Match.packet.ruleSetName;
    const CGameRules* rules = m_Match.GetGameRules();
    const auto towerAt = [&player](size_t index)
    { return index < player.towers.size() ? player.towers[index] : std::string("NONE"); };
    const CTowerFactory* towers = m_Match.pointers->m_pTowerFactory;

    // The match's start.
    REZodedudadData start("startGame");
    start.AddPair("game_id", static_cast<unsigned long long>(m_Match.gameId));
    start.AddPair("game_type", GetGameModeString(static_cast<int>(m_Match.packet.gameMode), m_Match.ghostMatch));
    start.AddPair("league", m_Match.packet.roomName);
    start.AddPair("ruleset", ruleSet);
    start.AddPair("map_name", m_Match.packet.mapName);
    start.AddPair("private_match", m_Match.packet.privateMatch ? 1 : 0);
    start.AddPair("wins", static_cast<unsigned long long>(profile != nullptr ? profile->Wins : 0));
    start.AddPair("losses", static_cast<unsigned long long>(profile != nullptr ? profile->Losses : 0));
    start.AddPair("battle_score", static_cast<unsigned long long>(profile != nullptr ? profile->BattleScore : 0));
    start.AddPair("current_energy", static_cast<unsigned long long>(profile != nullptr ? profile->m_uEnergy : 0));
    start.AddPair("current_medallions", static_cast<unsigned long long>(profile != nullptr ? profile->Medallions : 0));
    start.AddPair("tower_one", towerAt(0));
    start.AddPair("tower_two", towerAt(1));
    start.AddPair("tower_three", towerAt(2));
    const std::string randomTower =
        m_Match.packet.lotteryTower == 0 || towers == nullptr
            ? std::string("none")
            : towers->FlagToString(CTowerFactory::eCategory_TowerType, m_Match.packet.lotteryTower);
    start.AddPair("tower_random", randomTower);
    start.AddPair("spy_used", m_Match.packet.spyUsed ? 1 : 0);
    start.AddPair("tower_rerolls", m_Match.packet.towerRerolls);
    start.AddPair("map_rerolls", static_cast<unsigned long long>(m_Match.packet.mapRerolls));
    start.AddPair("opponent", opponent.stats.BRID.empty() ? std::string("UNKNOWN") : opponent.stats.BRID);
    start.AddPair("match_id", m_Match.packet.matchData.matchId);
    start.AddPair("selected_deck",
                  rules != nullptr && rules->GetInfo().UseCards && profile != nullptr ? profile->GetCurrentDeck() : -1);
    start.AddPair("club", profile != nullptr && profile->HasCurrentClubRoomMembership() ? 1 : 0);
    start.AddPair("tournament", m_Match.packet.tournament.HasId() ? m_Match.packet.tournament.id : std::string());
    REZodedudad::Instance()->SendDataEvent(start, true, AnalyticsEventGroups::Global, 2);
    LOG_WARNING("StartGame. Map:%s | Towers:%s, %s, %s, %s | Ruleset: %s", m_Match.packet.mapName.c_str(),
                towerAt(0).c_str(), towerAt(1).c_str(), towerAt(2).c_str(), randomTower.c_str(), ruleSet.c_str());

    // The powers the player brought, by category.
    std::string powers;
    for (const std::string& power : player.powers)
        powers += (powers.empty() ? "" : ",") + power;
    REZodedudadData loadout("powerLoadout");
    loadout.AddPair("powers", powers);
    const CPowerFactory* powerNames = m_Match.pointers->m_pPowerFactory;
    static const std::pair<const char*, uint64_t> kCategories[] = {
        {"track_power", 2}, {"tower_power", 3}, {"quib_power", 4}, {"sabotage_power", 5}, {"economoy_power", 6}};
    for (const auto& [key, category] : kCategories)
    {
        const PowerUseTracker* tracker = local != nullptr ? local->GetPowerUseTrackerForCategory(category) : nullptr;
        loadout.AddPair(key, tracker == nullptr || powerNames == nullptr
                                 ? std::string("NONE")
                                 : powerNames->FlagToString(CPowerFactory::eCategory_PowerType, tracker->Type()));
    }
    loadout.AddPair("match_id", m_Match.packet.matchData.matchId);
    REZodedudad::Instance()->SendDataEvent(loadout, true, AnalyticsEventGroups::Global, 2);

    // The rooms at the top of the ladder and tournament matches are counted apart.
    const bool highTier =
        room != nullptr && (room->roomTypes.count("Extreme") != 0 || room->roomTypes.count("Boss") != 0);
    if (highTier && !m_Match.packet.privateMatch && !m_Match.packet.tournament.HasId())
        REZodedudad::Instance()->SendDataEvent(REZodedudadData("highTierPlay"), true, AnalyticsEventGroups::Global, 16);
    else if (m_Match.packet.tournament.HasId())
        REZodedudad::Instance()->SendDataEvent(REZodedudadData("tournamentPlay"), true, AnalyticsEventGroups::Global,
                                               16);
}

void CMatchStartReport::SetMatchPresence() const
{
    const auto [mode, room] = ComposePresenceTexts(
        GetGameModeString(static_cast<int>(m_Match.packet.gameMode), m_Match.ghostMatch), m_Match.packet.roomName);
    RichPresence::PresenceInfo info;
    info.mode = mode;
    info.room = room;
    info.map = m_Match.packet.mapName;
    info.mapDetail = m_Match.packet.mapDisplayName;
    std::string ruleSet = m_Match.packet.ruleSetName.substr(0, 32);
    std::transform(ruleSet.begin(), ruleSet.end(), ruleSet.begin(),
                   [](unsigned char letter) { return static_cast<char>(std::tolower(letter)); });
    info.ruleSet = ruleSet;
    info.ruleSetDetail = m_Match.packet.ruleSetName;
    info.inMatch = true;
    RichPresence::Instance()->SetPresence(info);
}

void CMatchStartReport::CheckDisableAnalytics() const
{
    const CGameRules* rules = m_Match.GetGameRules();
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
