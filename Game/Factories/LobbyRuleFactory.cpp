#include "Game/Factories/LobbyRuleFactory.h"

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Networking/BRAPI/Impl/BRSKUSettings.h"
#include "Framework/NewFramework/Networking/BRAPI/SignedInUser.h"
#include "Game/Data/TrackList.h"
#include "Game/Factories/BaseFactoryImpl.h"
#include "Game/Factories/GameRuleFactory.h"
#include "Game/Factories/PowerFactory.h"
#include "Game/Factories/RoomDataList.h"
#include "Game/Factories/RuleSetDataList.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Objects/Tournaments/TournamentData.h"
#include "Game/Objects/Matchmaking/LobbyRules.h"

template class CBaseFactory<SLobbyRulesInfo, CLobbyRules>;

namespace
{
template <typename T> struct SLobbyKey
{
    const char* key;
    T SLobbyRulesInfo::*field;
};

const SLobbyKey<bool> kLobbyBool[] = {{"RecordGame", &SLobbyRulesInfo::RecordGame},
                                      {"CanSpy", &SLobbyRulesInfo::CanSpy},
                                      {"CanSkipMap", &SLobbyRulesInfo::CanSkipMap},
                                      {"CanChooseMap", &SLobbyRulesInfo::CanChooseMap},
                                      {"CanRandomiseTowers", &SLobbyRulesInfo::CanRandomiseTowers},
                                      {"ForceRandomiseTowers", &SLobbyRulesInfo::ForceRandomiseTowers},
                                      {"ForceRandomiseTowersSame", &SLobbyRulesInfo::ForceRandomiseTowersSame},
                                      {"ForceRandomisePowersSame", &SLobbyRulesInfo::ForceRandomisePowersSame},
                                      {"CanRollLottery", &SLobbyRulesInfo::CanRollLottery},
                                      {"ShouldShowMedallions", &SLobbyRulesInfo::ShouldShowMedallions},
                                      {"DisablePowers", &SLobbyRulesInfo::DisablePowers},
                                      {"ShouldAllowRazeviFarmer", &SLobbyRulesInfo::ShouldAllowRazeviFarmer},
                                      {"ShouldShowOpponentsTowers", &SLobbyRulesInfo::ShouldShowOpponentsTowers},
                                      {"CanVetoOpponentsTowers", &SLobbyRulesInfo::CanVetoOpponentsTowers},
                                      {"UseCustomMapBorder", &SLobbyRulesInfo::UseCustomMapBorder},
                                      {"HasLiveOpponent", &SLobbyRulesInfo::HasLiveOpponent},
                                      {"HasOpponent", &SLobbyRulesInfo::HasOpponent},
                                      {"UseTimer", &SLobbyRulesInfo::UseTimer},
                                      {"AllowRematch", &SLobbyRulesInfo::AllowRematch},
                                      {"UnlockAllTowers", &SLobbyRulesInfo::UnlockAllTowers},
                                      {"ShowOpponentOnlineStatus", &SLobbyRulesInfo::ShowOpponentOnlineStatus},
                                      {"SendPlayerStatsRequest", &SLobbyRulesInfo::SendPlayerStatsRequest},
                                      {"AllowQuitOnWaitToJoin", &SLobbyRulesInfo::AllowQuitOnWaitToJoin},
                                      {"WaitOnClientJoin", &SLobbyRulesInfo::WaitOnClientJoin},
                                      {"AwardLossOnQuit", &SLobbyRulesInfo::AwardLossOnQuit},
                                      {"AwardWinOnOpponentQuit", &SLobbyRulesInfo::AwardWinOnOpponentQuit},
                                      {"AllowEditDeck", &SLobbyRulesInfo::AllowEditDeck},
                                      {"ShouldForceSameLastTower", &SLobbyRulesInfo::ShouldForceSameLastTower}};
const SLobbyKey<int32_t> kLobbyInt[] = {{"MaximumPowers", &SLobbyRulesInfo::MaximumPowers},
                                        {"VetoOpponentsTowersCount", &SLobbyRulesInfo::VetoOpponentsTowersCount},
                                        {"CostToQuit", &SLobbyRulesInfo::CostToQuit},
                                        {"CostToSpy", &SLobbyRulesInfo::CostToSpy},
                                        {"CostToSkipMap", &SLobbyRulesInfo::CostToSkipMap},
                                        {"CostToRollLottery", &SLobbyRulesInfo::CostToRollLottery},
                                        {"CostToRerollLottery", &SLobbyRulesInfo::CostToRerollLottery},
                                        {"Countdown", &SLobbyRulesInfo::Countdown},
                                        {"MaxMapSkips", &SLobbyRulesInfo::MaxMapSkips},
                                        {"MaxLotteryRolls", &SLobbyRulesInfo::MaxLotteryRolls},
                                        {"SelectableTowerCount", &SLobbyRulesInfo::SelectableTowerCount}};
const SLobbyKey<std::string> kLobbyText[] = {{"LoadoutType", &SLobbyRulesInfo::LoadoutType},
                                             {"OpponentName", &SLobbyRulesInfo::OpponentName},
                                             {"OpponentDecal", &SLobbyRulesInfo::OpponentDecal},
                                             {"OpponentProfileSkin", &SLobbyRulesInfo::OpponentProfileSkin}};

// A price below zero would pay the player for an action, and a loadout of other than three
// chosen slots leaves the lobby's four-slot loadout: such values keep the layer below's.
void RefuseBadCounts(const SLobbyRulesInfo& before, SLobbyRulesInfo& info)
{
    for (const SLobbyKey<int32_t>& key : kLobbyInt)
    {
        const bool cost = std::string(key.key).rfind("CostTo", 0) == 0;
        if (cost && info.*key.field < 0)
        {
            LOG_ERROR("Lobby rules: %s of %d refused, a cost is never negative", key.key, info.*key.field);
            info.*key.field = before.*key.field;
        }
    }
    if (info.SelectableTowerCount != 3)
    {
        LOG_ERROR("Lobby rules: SelectableTowerCount of %d refused, a loadout has three chosen slots",
                  info.SelectableTowerCount);
        info.SelectableTowerCount = before.SelectableTowerCount;
    }
    if (info.MaxLotteryRolls < -1)
    {
        LOG_ERROR("Lobby rules: MaxLotteryRolls of %d refused", info.MaxLotteryRolls);
        info.MaxLotteryRolls = before.MaxLotteryRolls;
    }
}

const char* const kLobbyModeNames[] = {"Assault", "Defense", "Arena", "CardBattle", "Training", "Sandbox"};

// A key of the wrong kind counts as absent.
const JSONValue* FindKey(const JSONObject& object, const char* key)
{
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &found->second;
}

bool ReadLobbyValue(const JSONValue& value, bool& out)
{
    if (!value.is_boolean())
        return false;
    out = value.get<bool>();
    return true;
}

bool ReadLobbyValue(const JSONValue& value, int32_t& out)
{
    if (!value.is_number_integer() || value.get<int64_t>() < INT32_MIN || value.get<int64_t>() > INT32_MAX)
        return false;
    out = static_cast<int32_t>(value.get<int64_t>());
    return true;
}

bool ReadLobbyValue(const JSONValue& value, std::string& out)
{
    if (!value.is_string())
        return false;
    out = value.get<std::string>();
    return true;
}

template <typename T, size_t N>
void ReadLobbyKeys(const JSONObject& rules, SLobbyRulesInfo& info, const SLobbyKey<T> (&keys)[N])
{
    for (const SLobbyKey<T>& key : keys)
    {
        if (const JSONValue* value = FindKey(rules, key.key))
            ReadLobbyValue(*value, info.*key.field);
    }
}

// A list of names; an element that is not text stops the layer's reading.
std::vector<std::string> ReadNames(const JSONValue& list, const char* key)
{
    std::vector<std::string> names;
    for (const JSONValue& element : list)
    {
        if (!element.is_string())
            throw JSON_PropertyException(key, "list element is not a text");
        names.push_back(element.get<std::string>());
    }
    return names;
}

uint64_t TowerFlag(CGameSystemPointers* pointers, const std::string& name)
{
    return pointers && pointers->m_pTowerFactory ? pointers->m_pTowerFactory->StringToFlag(0, name) : 0;
}
} // namespace

CLobbyRuleFactory::CLobbyRuleFactory(std::shared_ptr<tFactoryData> data) : CBaseFactory(std::move(data))
{
    m_Path = kFolder;
}

SLobbyRulesInfo* CLobbyRuleFactory::GetInfo(std::string path)
{
    std::string bare;
    if (const JSONObject* server = CGameRuleFactory::FindServerMode(m_pGameSystemPointers, path, bare))
        return CBaseFactory::GetInfo(JSONObject(*server), bare);
    return CBaseFactory::GetInfo(std::move(path));
}

SLobbyRulesInfo* CLobbyRuleFactory::Create(const JSONObject& object)
{
    // 1. The record to fill.
    SLobbyRulesInfo* info = nullptr;
    if (m_pCurrentInfo == nullptr)
        info = new SLobbyRulesInfo();
    else if (m_bCopyOnCreate)
        info = new SLobbyRulesInfo(*m_pCurrentInfo);
    else
        info = m_pCurrentInfo;

    // 2. A file without "LobbyRules" changes nothing.
    const JSONValue* found = FindKey(object, "LobbyRules");
    if (found != nullptr && found->is_object())
    {
        const JSONObject& rules = found->get_ref<const JSONObject&>();
        try
        {
            // 3. The scalars.
            ReadLobbyKeys(rules, *info, kLobbyBool);
            const SLobbyRulesInfo before = *info;
            ReadLobbyKeys(rules, *info, kLobbyInt);
            RefuseBadCounts(before, *info);
            ReadLobbyKeys(rules, *info, kLobbyText);
            if (const JSONValue* last = FindKey(rules, "ForcedLastTower"); last && last->is_string())
            {
                const std::string name = last->get<std::string>();
                if (!name.empty())
                    info->ForcedLastTower = TowerFlag(m_pGameSystemPointers, name);
            }

            // 4. The lists: tower masks only grow; power and track lists replace.
            if (const JSONValue* locked = FindKey(rules, "LockedTowers"); locked && locked->is_array())
                for (const std::string& name : ReadNames(*locked, "LockedTowers"))
                    info->LockedTowers |= TowerFlag(m_pGameSystemPointers, name);
            if (const JSONValue* forced = FindKey(rules, "ForcedTowers"); forced && forced->is_array())
                for (const std::string& name : ReadNames(*forced, "ForcedTowers"))
                    info->ForcedTowers |= TowerFlag(m_pGameSystemPointers, name);
            if (const JSONValue* banned = FindKey(rules, "BannedPowers"); banned && banned->is_array())
                info->BannedPowers = ReadNames(*banned, "BannedPowers");
            if (const JSONValue* forced = FindKey(rules, "ForcedPowers"); forced && forced->is_array())
                info->ForcedPowers = ReadNames(*forced, "ForcedPowers");
            if (const JSONValue* tracks = FindKey(rules, "SelectableTrackList"); tracks && tracks->is_array())
                info->SelectableTrackList = ReadNames(*tracks, "SelectableTrackList");
            if (const JSONValue* slots = FindKey(rules, "RandomTowerSlotInfo"); slots && slots->is_array())
            {
                // The table has three slots: further objects are ignored, never written past it.
                for (size_t i = 0; i < slots->size() && i < info->RandomTowerSlotInfo.size(); ++i)
                {
                    const JSONValue& element = (*slots)[i];
                    if (!element.is_object())
                        throw JSON_PropertyException("RandomTowerSlotInfo", "slot is not an object");
                    const JSONObject& entry = element.get_ref<const JSONObject&>();
                    SRandomTowerSlot slot;
                    if (const JSONValue* v = FindKey(entry, "MinCost"))
                        ReadLobbyValue(*v, slot.MinCost);
                    if (const JSONValue* v = FindKey(entry, "MaxCost"))
                        ReadLobbyValue(*v, slot.MaxCost);
                    if (const JSONValue* v = FindKey(entry, "CamoDetect"))
                        ReadLobbyValue(*v, slot.CamoDetect);
                    if (const JSONValue* v = FindKey(entry, "LeadPopping"))
                        ReadLobbyValue(*v, slot.LeadPopping);
                    info->RandomTowerSlotInfo[i] = slot;
                }
            }
        }
        catch (const JSON_PropertyException& error)
        {
            LOG_ERROR("%s", error.what());
        }
    }
    // The cache owns what Create returns: a record filled in place is handed over as a copy.
    return info == m_pCurrentInfo ? new SLobbyRulesInfo(*info) : info;
}

CLobbyRules* CLobbyRuleFactory::Instantiate(SLobbyRulesInfo* info)
{
    if (info == nullptr)
    {
        LOG_ERROR("Instantiate received NULL pointer");
        return nullptr;
    }
    return new CLobbyRules(*info);
}

CLobbyRules* CLobbyRuleFactory::InitialiseLobbyRules(CGameSystemPointers* pointers, int32_t gameMode,
                                                     uint32_t roomIndex, bool privateMatch,
                                                     const Tournament::STournamentData* tournament,
                                                     int32_t bracketRound)
{
    // The room first: a lobby for a room the list does not hold is refused, not read blind.
    CRoomDataList* rooms = pointers ? pointers->m_pRoomDataList : nullptr;
    const RoomInfo* room = rooms && roomIndex < rooms->GetCount() ? rooms->GetInfo(roomIndex) : nullptr;
    if (room == nullptr)
    {
        LOG_ERROR("CLobbyRuleFactory::InitialiseLobbyRules : no room at index %u", roomIndex);
        return nullptr;
    }

    CLobbyRuleFactory factory;
    factory.SetGameSystemPointers(pointers);
    const auto layer = [&factory](const std::string& path)
    {
        if (SLobbyRulesInfo* info = factory.GetInfo(path))
            factory.m_pCurrentInfo = info;
    };

    // 1.-2. The default and the game mode.
    layer("Default/Default.mode");
    const int32_t mode = gameMode < 0 ? 0 : (gameMode > 5 ? 5 : gameMode);
    layer(std::string("Modes/") + kLobbyModeNames[mode] + ".mode");

    // 3. The rule set's rules.
    CRuleSetDataList* ruleSets = pointers->m_pRuleSetDataList;
    const SRuleSetInfo* ruleSet = ruleSets ? ruleSets->GetInfo(room->ruleSet) : nullptr;
    if (ruleSets && ruleSet && ruleSet->name != room->ruleSet)
        LOG_WARNING("Rule set could not be found ... just using default!");
    if (ruleSet)
        for (const std::string& rule : ruleSet->RuleNames)
            if (!rule.empty())
                layer("Modes/" + rule + ".mode");

    // 4. An event room's rules.
    for (const std::string& rule : room->eventRules)
        if (!rule.empty())
            layer("Modes/" + rule + ".mode");

    // 5. A private match.
    if (privateMatch)
        layer("Modes/Private.mode");

    // 6. The room's own additional rules make the lobby's rules.
    factory.m_bCopyOnCreate = true;
    std::unique_ptr<CLobbyRules> rules(factory.Construct(room->additionalRules, "AdditionalRules"));
    if (!rules)
        return nullptr;

    // 7. A tournament's rules.
    if (tournament && tournament->IsValid())
        ApplyTournamentRules(*rules, tournament->rules, bracketRound);

    // 8.-9. One map, or a private match, leaves nothing to skip to.
    if (rules->SelectableTracksCount() == 1 || privateMatch)
        rules->CanSkipMap = false;

    // 10. The room's barred towers.
    for (const std::string& tower : room->restrictedTowers)
        rules->LockedTowers |= TowerFlag(pointers, tower);

    // 11. An event room's forced powers, each one that has no definition blanked.
    if (!room->forcedPowers.empty())
    {
        rules->ForcedPowers.clear();
        for (const std::string& power : room->forcedPowers)
        {
            const bool known = pointers->m_pPowerFactory && pointers->m_pPowerFactory->StringToFlag(0, power) != 0;
            if (!known)
                LOG_ERROR("Invalid power: '%s'", power.c_str());
            rules->ForcedPowers.push_back(known ? power : "BLANK");
        }
    }
    return rules.release();
}

void CLobbyRuleFactory::ApplyTournamentRules(CLobbyRules& rules, const Tournament::STournamentRules& tournament,
                                             int32_t bracketRound)
{
    if (!tournament.arePowersEnabled)
        rules.DisablePowers = true;
    if (!tournament.fourthTower)
        rules.CanRollLottery = false;
    if (tournament.boostsOnly)
    {
        // The mega trio only where the layers already forced the two mega boosts, in that order.
        const bool mega = rules.ForcedPowers.size() >= 2 && rules.ForcedPowers[0] == "TowerPower_MegaBoost" &&
                          rules.ForcedPowers[1] == "QuibPower_MegaBoost";
        rules.ForcedPowers =
            mega ? std::vector<std::string>{"TowerPower_MegaBoost", "QuibPower_MegaBoost", "TrackPower_RedHotSpikes"}
                 : std::vector<std::string>{"TowerPower_Boost", "QuibPower_Boost", "TrackPower_RedHotSpikes"};
    }
    rules.LockedTowers |= tournament.restrictedTowerMask;
    // The bracket round's map joins what the lobby may offer.
    if (bracketRound >= 0 && static_cast<size_t>(bracketRound) < tournament.maps.size())
        rules.SetTrackSelectable(tournament.maps[static_cast<size_t>(bracketRound)]);
}

int32_t CLobbyRuleFactory::SignedInBracketRound(const Tournament::STournamentData& tournament)
{
    if (!tournament.IsValid())
        return -1;
    return tournament.bracket.GetCurrentMatchupPositionForPlayer(SignedInUserID()).round;
}

CLobbyRuleFactory::SMapData CLobbyRuleFactory::InitialiseMapData(CGameSystemPointers* pointers,
                                                                 const CLobbyRules& rules, uint32_t roomIndex,
                                                                 bool privateMatch)
{
    const nlohmann::json settings = BRSKUSettings::GetInstance()->GetData("settings", true);
    if (!settings.is_object())
        return InitialiseMapData(pointers, rules, roomIndex, privateMatch, nullptr);
    const JSONObject block = settings.get<JSONObject>();
    return InitialiseMapData(pointers, rules, roomIndex, privateMatch, &block);
}

CLobbyRuleFactory::SMapData CLobbyRuleFactory::InitialiseMapData(CGameSystemPointers* pointers,
                                                                 const CLobbyRules& rules, uint32_t roomIndex,
                                                                 bool privateMatch, const JSONObject* settings)
{
    SMapData maps;

    // 1. The room's types, when the room exists.
    CRoomDataList* roomList = pointers ? pointers->m_pRoomDataList : nullptr;
    const RoomInfo* room = roomList && roomIndex < roomList->GetCount() ? roomList->GetInfo(roomIndex) : nullptr;
    std::set<std::string> types;
    if (room)
        types = room->roomTypes;

    // 2. A private match adds the private room types; missing keys count as an empty list.
    if (privateMatch && settings)
    {
        const JSONValue* privateMatches = FindKey(*settings, "private_matches");
        if (privateMatches && privateMatches->is_object())
        {
            const auto list = privateMatches->find("private_match_room_types");
            if (list != privateMatches->end() && list->is_array())
                for (const JSONValue& type : *list)
                    if (type.is_string())
                        types.insert(type.get<std::string>());
        }
    }

    // 3.-4. Each track, in the track list's order.
    const JSONValue* exclusive = settings ? FindKey(*settings, "exclusiveMaps") : nullptr;
    if (exclusive && !exclusive->is_object())
        exclusive = nullptr;
    if (!pointers || !pointers->m_pTrackList)
        return maps;
    for (const STrack& track : pointers->m_pTrackList->GetTracks())
    {
        bool offered = true;
        if (room && !room->specificMaps.empty())
            offered = room->specificMaps.count(track.name) != 0;
        else if (rules.HasSelectableTracks())
            offered = rules.IsTrackInSelectableList(track.name);
        else if (exclusive)
        {
            const auto needed = exclusive->find(track.name);
            if (needed != exclusive->end() && needed->is_array() && !needed->empty())
                for (const JSONValue& type : *needed)
                    if (!type.is_string() || types.count(type.get<std::string>()) == 0)
                        offered = false;
        }
        if (!offered)
            continue;
        maps.first.push_back(track.name);
        maps.second[track.name] = track.display_name;
    }
    return maps;
}
