#include "Game/Objects/Matchmaking/LobbyDataBuilder.h"

#include <algorithm>
#include <iterator>
#include <random>
#include <set>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Factories/LobbyRuleFactory.h"
#include "Game/Factories/PowerFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Matchmaking/LobbyRules.h"
#include "Game/Objects/Matchmaking/LobbyScreenData.h"

namespace
{
CPlayerProfileV1* ProfileOf(CGameSystemPointers* pointers)
{
    return pointers ? pointers->m_pPlayerProfile : nullptr;
}

std::vector<std::string> PowerNames(CPowerFactory* powers, const std::vector<uint64_t>& types)
{
    std::vector<std::string> names;
    if (!powers)
        return names;
    for (uint64_t type : types)
    {
        if (type != 0)
            names.push_back(powers->FlagToString(CPowerFactory::eCategory_PowerType, type));
    }
    return names;
}

uint64_t CategoryOf(CPowerFactory* powers, const std::string& name)
{
    if (!powers)
        return ePowerCategory_Unknown;
    const uint64_t type = powers->StringToFlag(CPowerFactory::eCategory_PowerType, name);
    return type != 0 ? powers->GetPowerInfo(static_cast<ePowerType>(type))->Category : ePowerCategory_Unknown;
}

// A stand-in opponent: default look, the three default powers.
void FillStandInOpponent(SPlayerPacket& packet)
{
    packet = SPlayerPacket();
    packet.stats.Name = "Player";
    packet.powers = DefaultOpponentPowers();
}

// The record every builder starts from: the local player's packet and powers.
// Every builder but the matchmade one hosts: the opponent is player 1.
SLobbyScreenData* StartRecord(CGameSystemPointers* pointers, const CLobbyRules* rules, const SMatchData& match,
                              const std::string& map, int32_t gameMode, uint32_t roomIndex, const std::string& extra)
{
    auto* data = new SLobbyScreenData();
    data->matchData = match;
    data->opponentIndex = 1;
    data->isHost = true;
    data->opponentConnected = true;
    data->mapName = map;
    data->gameMode = gameMode;
    data->roomIndex = roomIndex;
    data->extraText = extra;
    SPlayerPacket& local = data->players[static_cast<size_t>(data->opponentIndex ^ 1)];
    PopulatePlayerPacket(local, ProfileOf(pointers));
    const SPowerLoadoutResult powers = CLobbyDataBuilder::SetupPowerLoadouts(pointers, rules, &data->matchData);
    local.powers = powers.powers;
    data->powersChanged = powers.changed;
    return data;
}
} // namespace

void PopulatePlayerPacket(SPlayerPacket& packet, const CPlayerProfileV1* profile)
{
    if (!profile)
    {
        LOG_WARNING("PopulatePlayerPacket: no profile, the packet keeps its defaults");
        return;
    }
    packet.stats = profile->GetPlayerStats(true);
    packet.decal = profile->QuibDecal;
    packet.profileSkin = profile->ProfileSkin;
    packet.projectileSkin = profile->ProjectileSkin;
    packet.stats.GuildID = profile->GetGuildID();
    packet.skinParts = profile->ActiveTowerSkins;
    packet.analyticsId = REZodedudad::Instance()->GetUserID();
}

std::vector<std::string> DrawSharedRandomPowers(CPowerFactory* powers, const std::string& matchID,
                                                const std::vector<std::string>& forced)
{
    std::vector<std::string> result = forced;
    if (!powers)
        return result;

    // 1. The generator both clients share.
    std::mt19937 draw(StringHelper::GetHash(matchID.c_str()));

    // 2. The categories the forced powers leave open.
    std::set<uint64_t> forcedCategories;
    for (const std::string& name : forced)
        forcedCategories.insert(CategoryOf(powers, name));
    // A category without a power that costs is never drawn from: redrawing there would never end.
    // Leaving it out before the draw keeps both clients' draws whole and alike.
    const auto hasPaidPower = [powers](uint64_t category)
    {
        const std::vector<SPowerInfo*> members = powers->GetPowersOfCategory(category);
        return std::any_of(members.begin(), members.end(),
                           [](const SPowerInfo* info) { return info->UnlockCost != 0; });
    };
    std::vector<uint64_t> candidates;
    for (uint64_t category : {ePowerCategory_Track, ePowerCategory_Tower, ePowerCategory_Quib, ePowerCategory_Sabotage,
                              ePowerCategory_Economy})
    {
        if (forcedCategories.count(category) != 0)
            continue;
        if (hasPaidPower(category))
            candidates.push_back(category);
        else
            LOG_WARNING("DrawSharedRandomPowers: category %llu has no power with a cost; none is drawn from it",
                        static_cast<unsigned long long>(category));
    }

    // 3. Drop categories at random until the forced and drawn powers make three.
    const size_t wanted = forced.size() >= 3 ? 0 : 3 - forced.size();
    while (candidates.size() > wanted)
        candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(draw() % candidates.size()));

    // 4. One paid power of each remaining category, largest type first.
    for (uint64_t category : candidates)
    {
        std::vector<SPowerInfo*> members = powers->GetPowersOfCategory(category);
        std::sort(members.begin(), members.end(),
                  [](const SPowerInfo* a, const SPowerInfo* b) { return a->TypeName > b->TypeName; });
        const SPowerInfo* chosen = nullptr;
        while (!chosen || chosen->UnlockCost == 0)
            chosen = members[draw() % members.size()];
        result.push_back(powers->FlagToString(CPowerFactory::eCategory_PowerType, chosen->TypeName));
    }
    return result;
}

SPowerLoadoutResult CLobbyDataBuilder::SetupPowerLoadouts(CGameSystemPointers* pointers, const CLobbyRules* rules,
                                                          const SMatchData* matchData)
{
    SPowerLoadoutResult result;
    CPowerFactory* powers = pointers ? pointers->m_pPowerFactory : nullptr;
    const CPlayerProfileV1* profile = ProfileOf(pointers);

    // 1. The player's own selection and what is unlocked.
    std::vector<std::string> selected =
        profile ? PowerNames(powers, profile->PowerTrees.GetSelectedPowers()) : std::vector<std::string>();
    std::vector<std::string> unlocked =
        profile ? PowerNames(powers, profile->PowerTrees.GetUnlockedPowers()) : std::vector<std::string>();
    result.powers = selected;

    // 2. The rules' banned and forced powers.
    std::vector<std::string> banned = rules ? rules->BannedPowers : std::vector<std::string>();
    std::vector<std::string> forced = rules ? rules->ForcedPowers : std::vector<std::string>();

    // 3. Random powers that both clients draw alike.
    const bool sameRandom = rules && rules->ForceRandomisePowersSame;
    if (sameRandom)
        forced = DrawSharedRandomPowers(powers, matchData ? matchData->matchId : std::string(), forced);

    // 4. Card powers are never taken into a lobby.
    if (powers)
    {
        for (const SPowerInfo* info : powers->GetPowersOfCategory(ePowerCategory_Card))
            banned.push_back(powers->FlagToString(CPowerFactory::eCategory_PowerType, info->TypeName));
    }

    // 5. Banned powers go.
    const size_t before = result.powers.size();
    std::erase_if(result.powers, [&](const std::string& name)
                  { return std::find(banned.begin(), banned.end(), name) != banned.end(); });
    result.changed = result.powers.size() < before;

    // 6. Forced powers replace the choice.
    if (!forced.empty())
        result.powers = forced;

    // 7. Fill up to the maximum, the player's own choices first, one power per category.
    // A shared draw is not filled from the player's own powers: the two clients would differ.
    const size_t maximum = rules ? static_cast<size_t>(std::max(0, rules->MaximumPowers)) : 3;
    if (result.powers.size() < maximum && !sameRandom)
    {
        std::set<uint64_t> categories;
        for (const std::string& name : result.powers)
            categories.insert(CategoryOf(powers, name));
        for (std::vector<std::string>* list : {&selected, &unlocked, &banned, &forced})
            std::sort(list->begin(), list->end());
        std::vector<std::string> allowed;
        std::set_difference(unlocked.begin(), unlocked.end(), banned.begin(), banned.end(),
                            std::back_inserter(allowed));
        std::vector<std::string> candidates;
        std::set_difference(allowed.begin(), allowed.end(), forced.begin(), forced.end(),
                            std::back_inserter(candidates));
        std::random_device device;
        std::mt19937 shuffle(device());
        std::shuffle(candidates.begin(), candidates.end(), shuffle);
        for (const std::string& name : selected)
        {
            auto found = std::find(candidates.begin(), candidates.end(), name);
            if (found == candidates.end())
                continue;
            candidates.erase(found);
            candidates.insert(candidates.begin(), name);
        }
        for (const std::string& name : candidates)
        {
            if (result.powers.size() >= maximum)
                break;
            if (categories.insert(CategoryOf(powers, name)).second)
                result.powers.push_back(name);
        }
    }

    // 8. Tell the player when the lobby changed their own selection.
    if (!sameRandom && result.powers != selected)
    {
        // The selection was sorted for the fill; compare with the profile's own order.
        const std::vector<std::string> own =
            profile ? PowerNames(powers, profile->PowerTrees.GetSelectedPowers()) : std::vector<std::string>();
        if (result.powers != own)
            result.changed = true;
    }
    return result;
}

SLobbyRulesResult CLobbyDataBuilder::BuildLobbyRules(CGameSystemPointers* pointers, int32_t gameMode,
                                                     uint32_t roomIndex, bool privateMatch,
                                                     const Tournament::STournamentData& tournament)
{
    SLobbyRulesResult result;
    result.rules.reset(CLobbyRuleFactory::InitialiseLobbyRules(pointers, gameMode, roomIndex, privateMatch, &tournament,
                                                               CLobbyRuleFactory::SignedInBracketRound(tournament)));
    if (!result.rules)
        return result;
    CLobbyRuleFactory::SMapData maps =
        CLobbyRuleFactory::InitialiseMapData(pointers, *result.rules, roomIndex, privateMatch);
    result.maps = std::move(maps.first);
    result.mapTracks = std::move(maps.second);
    return result;
}

SLobbyScreenData* CLobbyDataBuilder::BuildLobbyData(CGameSystemPointers* pointers, const SMatchReadyInfo& match,
                                                    const CLobbyRules* rules,
                                                    const Tournament::STournamentData& tournament,
                                                    const SPlayerStats& opponentStats, int32_t gameMode,
                                                    uint32_t roomIndex, const std::string& extra)
{
    // 1.-2. The match and the local player (a host has the guest as player 1).
    const uint8_t opponent = match.isHost ? 1 : 0;
    auto* data = new SLobbyScreenData();
    data->matchData = match.matchData;
    data->matchCode = match.matchCode;
    data->isHost = match.isHost;
    data->isPrivate = match.isPrivate;
    data->opponentIndex = opponent;
    data->opponentConnected = true;
    data->tournament = tournament;
    SPlayerPacket& local = data->players[static_cast<size_t>(opponent ^ 1)];
    PopulatePlayerPacket(local, ProfileOf(pointers));

    // 3. The opponent: the rules' look first, then what the match record gives.
    SPlayerPacket& other = data->players[opponent];
    other.stats = opponentStats;
    other.stats.BRID = match.opponentID;
    other.stats.Name = rules ? rules->OpponentName : std::string();
    other.decal = rules ? rules->OpponentDecal : std::string();
    other.profileSkin = rules ? rules->OpponentProfileSkin : std::string();
    other.projectileSkin.clear();
    other.stats.GuildID.clear();
    if (other.stats.Name.empty())
        other.stats.Name = match.opponentName;
    if (other.decal.empty())
        other.decal = match.opponentDecal;
    if (other.profileSkin.empty())
        other.profileSkin = match.opponentProfileSkin;
    if (other.projectileSkin.empty())
        other.projectileSkin = match.opponentProjectileSkin;
    if (other.skinParts.empty())
        other.skinParts = match.opponentTowerSkins;
    if (other.stats.GuildID.empty())
        other.stats.GuildID = match.opponentClanID;
    other.stats.Wins = match.wins;
    other.stats.WinsCard = match.winsCard;
    other.stats.WinsStandard = match.winsStandard;
    other.stats.Losses = match.losses;
    other.stats.LossesCard = match.lossesCard;
    other.stats.LossesStandard = match.lossesStandard;
    other.stats.Battlescore = match.battleScore;
    other.stats.MedallionsCurrent = match.medallions;
    other.analyticsId = match.opponentAnalyticsID;

    // 4. The local powers.
    const SPowerLoadoutResult powers = SetupPowerLoadouts(pointers, rules, &data->matchData);
    local.powers = powers.powers;
    data->powersChanged = powers.changed;

    // 5. The map and where the lobby leads back to.
    data->mapName = match.map;
    data->gameMode = gameMode;
    data->roomIndex = roomIndex;
    data->extraText = extra;
    return data;
}

SLobbyScreenData* CLobbyDataBuilder::BuildHostPrivateLobbyData(CGameSystemPointers* pointers, const CLobbyRules* rules,
                                                               const SMatchData& match, const std::string& map,
                                                               int32_t gameMode, uint32_t roomIndex, bool watchedAd,
                                                               bool usedTicket, const std::string& extra)
{
    SLobbyScreenData* data = StartRecord(pointers, rules, match, map, gameMode, roomIndex, extra);
    data->isPrivate = true;
    data->watchedAd = watchedAd;
    data->usedEntryTicket = usedTicket;
    // The guest has not joined yet. Its packet stays nameless: the join takes the name the
    // handshake heard only into an empty one.
    data->opponentConnected = false;
    data->players[static_cast<size_t>(data->opponentIndex)].stats.Name.clear();
    return data;
}

SLobbyScreenData* CLobbyDataBuilder::BuildTrainingLobbyData(CGameSystemPointers* pointers, const CLobbyRules* rules,
                                                            const std::string& map, int32_t gameMode,
                                                            uint32_t roomIndex, bool watchedAd, bool usedTicket,
                                                            const std::string& extra)
{
    SLobbyScreenData* data = StartRecord(pointers, rules, SMatchData(), map, gameMode, roomIndex, extra);
    data->isPrivate = true;
    data->watchedAd = watchedAd;
    data->usedEntryTicket = usedTicket;
    data->players[0].stats.GuildID.clear();

    SPlayerPacket& trainer = data->players[1];
    trainer = SPlayerPacket();
    trainer.stats.Name = rules ? rules->OpponentName : std::string("Player");
    if (trainer.stats.Name.empty())
        trainer.stats.Name = "Player";
    trainer.decal = rules ? rules->OpponentDecal : std::string();
    trainer.profileSkin = rules ? rules->OpponentProfileSkin : std::string();
    trainer.powers = DefaultOpponentPowers();
    return data;
}

SLobbyScreenData* CLobbyDataBuilder::BuildSandboxLobbyData(CGameSystemPointers* pointers, const CLobbyRules* rules,
                                                           const std::string& map, int32_t gameMode, uint32_t roomIndex,
                                                           bool watchedAd, bool usedTicket, const std::string& extra)
{
    SLobbyScreenData* data = StartRecord(pointers, rules, SMatchData(), map, gameMode, roomIndex, extra);
    data->isPrivate = true;
    data->watchedAd = watchedAd;
    data->usedEntryTicket = usedTicket;
    data->players[0].stats.GuildID.clear();
    data->players[1] = data->players[0];
    data->players[1].stats.Name = "SANDBOX MODE";
    return data;
}

SLobbyScreenData* CLobbyDataBuilder::BuildSkipInternetLobbyData(CGameSystemPointers* pointers, const CLobbyRules* rules,
                                                                const std::string& map, int32_t gameMode,
                                                                uint32_t roomIndex, bool privateMatch, bool watchedAd,
                                                                bool usedTicket, const std::string& extra)
{
    SMatchData match;
    match.matchId = kSkipNetMatchID;
    SLobbyScreenData* data = StartRecord(pointers, rules, match, map, gameMode, roomIndex, extra);
    data->matchCode = kSkipNetMatchID;
    data->isPrivate = privateMatch;
    data->watchedAd = watchedAd;
    data->usedEntryTicket = usedTicket;
    FillStandInOpponent(data->players[1]);
    return data;
}

SLobbyScreenData* CLobbyDataBuilder::BuildNewPlayerGameLobbyData(CGameSystemPointers* pointers,
                                                                 const CLobbyRules* rules, const std::string& map,
                                                                 int32_t gameMode, uint32_t roomIndex, bool watchedAd,
                                                                 bool usedTicket, const std::string& extra)
{
    return BuildSkipInternetLobbyData(pointers, rules, map, gameMode, roomIndex, false, watchedAd, usedTicket, extra);
}
