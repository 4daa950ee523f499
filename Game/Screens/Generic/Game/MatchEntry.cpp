#include "Game/Screens/Generic/Game/MatchEntry.h"

#include <algorithm>
#include <set>
#include <utility>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/BaseApplication/TransitionLoader.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Game/Factories/RuleSetDataList.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Game/MatchSides.h"
#include "Game/Objects/Matchmaking/LobbyDataBuilder.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Tournaments/TournamentHelpers.h"
#include "Game/Screens/Generic/Menu/TransitionScreen.h"
#include "Game/Screens/Screens.h"

namespace
{
// The screens to open a recorded match in, or null (logged) when its two players' streams are not
// both ready or there are no screens.
CBaseScreen* RootForRecordedMatch(const char* kind, const char* notReady, const std::string& matchId,
                                  const Replays::tSharedSpectateClients& clients, CGameSystemPointers* pointers)
{
    if (clients == nullptr || !(*clients)[0].GetIsReadyForGame() || !(*clients)[1].GetIsReadyForGame())
    {
        LOG_ERROR("%s %s refused: %s", kind, matchId.c_str(), notReady);
        return nullptr;
    }
    CBaseScreen* root = pointers != nullptr ? pointers->m_pScreenManager : nullptr;
    if (root == nullptr)
        LOG_ERROR("%s %s refused: there are no screens to open it in", kind, matchId.c_str());
    return root;
}

// Closes a match still open and opens the packet's match behind the loading screen; false (the
// packet dropped) when the match screens are missing.
bool OpenMatchBehindLoading(CBaseScreen* root, CGameSystemPointers* pointers, std::unique_ptr<SGameScreenPacket> packet)
{
    if (CBaseScreen* open = root->GetScreenRecursive("GameScreen"))
    {
        if (open->GetParent() != nullptr)
            open->GetParent()->Unload(open);
    }
    const eUserInterfaceParadigm paradigm = CGlobalVariables::Instance()->uiParadigm;
    CQuibsBaseScreen* next = GetScreenForParadigm("GameScreen", paradigm, pointers);
    CQuibsBaseScreen* transition =
        next != nullptr ? GetScreenForParadigm("TransitionScreen", paradigm, pointers) : nullptr;
    if (transition == nullptr)
    {
        delete next;
        return false;
    }
    STransitionScreenData record;
    record.m_pNextScreen = next;
    record.m_pLoader = dynamic_cast<ITransitionLoader*>(next);
    record.m_pNextScreenData = packet.release();
    root->LoadWithData(transition, record, -20.0f, {});
    return true;
}
// The recording's game mode (Assault when it names none it knows) and its mode files, the
// further modes after the mode's own; `emptyIsError` says whether a recording naming no mode is.
void SetRecordedModes(SGameScreenPacket& packet, const SMatchMetadata& metadata, const std::string& matchId,
                      const char* kind, const char* fallback, bool emptyIsError)
{
    eGameModes mode = GM_Assault;
    if ((emptyIsError || !metadata.modeName.empty()) && !TryParse(metadata.modeName, mode))
        LOG_ERROR("%s %s: unknown game mode \"%s\"; %s Assault", kind, matchId.c_str(), metadata.modeName.c_str(),
                  fallback);
    packet.gameMode = mode;
    packet.gameModeNames = {"Default/Default.mode", "Difficulty/Medium.mode", "Modes/" + ToString(mode) + ".mode"};
    for (const std::string& extra : metadata.extraModes)
    {
        if (!extra.empty())
            packet.gameModeNames.push_back("Modes/" + extra + ".mode");
    }
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Entering a ghost match

SPlayerPacket CMatchEntry::BuildSpectatePlayerPacket(const SSendingPlayerInfo& info)
{
    SPlayerPacket packet;
    packet.decal = info.quibDecal;
    packet.profileSkin = info.profileSkin;
    packet.projectileSkin = info.projectileSkin;
    packet.skinParts = info.towerSkins;
    packet.stats.BRID = info.accountId;
    packet.stats.Name = info.name;
    packet.stats.GuildID = info.clanId;
    packet.stats.Wins = info.wins;
    packet.stats.WinsCard = info.cardWins;
    packet.stats.WinsStandard = info.standardWins;
    packet.stats.Losses = info.losses;
    packet.stats.LossesCard = info.cardLosses;
    packet.stats.LossesStandard = info.standardLosses;
    packet.stats.Battlescore = info.battleScore;
    packet.stats.MedallionsCurrent = info.medallions;
    packet.analyticsId = info.analyticsUserId;
    return packet;
}

SGameScreenPacket CMatchEntry::BuildGhostPacket(const std::string& matchId,
                                                const Replays::tSharedSpectateClients& clients,
                                                const SMatchMetadata& metadata, CGameSystemPointers* pointers,
                                                int targetRound, int playerLives, int ghostLives, int reward,
                                                bool powerCooldown, bool startRoundsEarly)
{
    SGameScreenPacket packet;
    // The recorded host's stream tells the room and the map; the ghost is the recorded guest.
    if (clients != nullptr)
    {
        const Replays::CSpectateClient& host = (*clients)[0];
        const Replays::CSpectateClient& ghost = (*clients)[1];
        packet.roomIndex = host.GetRoomID();
        packet.roomName = host.GetRoomName();
        packet.mapName = host.GetPlayerInfo().map;
        packet.players[1] = BuildSpectatePlayerPacket(ghost.GetPlayerInfo());
    }
    SPlayerPacket& ghost = packet.players[1];
    ghost.stats.Name = kGhostName;
    ghost.towers = metadata.playerTowers[1];

    // The local player plays with its own name, statistics and powers, on the recorded host's
    // towers.
    SPlayerPacket& local = packet.players[0];
    const CPlayerProfileV1* profile = pointers != nullptr ? pointers->m_pPlayerProfile : nullptr;
    if (profile != nullptr)
    {
        local.stats = profile->GetPlayerStats(false);
        local.powers = CLobbyDataBuilder::SetupPowerLoadouts(pointers, nullptr, nullptr).powers;
    }
    local.towers = metadata.playerTowers[0];

    // The rules: the recorded mode and its further modes, the ghost's own last.
    SetRecordedModes(packet, metadata, matchId, "Ghost match", "playing", true);
    packet.gameModeNames.push_back("Modes/Ghost.mode");
    packet.ruleSetName = metadata.ruleSet;
    if (pointers != nullptr && pointers->m_pRuleSetDataList != nullptr)
    {
        const std::set<std::string> combination(metadata.extraModes.begin(), metadata.extraModes.end());
        if (const SRuleSetInfo* rules = pointers->m_pRuleSetDataList->GetRulesetFromCombo(combination))
            packet.ruleSetName = rules->name;
    }

    // No connection: the ghost is hosted here, and the match starts at once.
    packet.playerIndex = 0;
    packet.privateMatch = false;
    packet.networked = false;
    packet.forbiddenAreaOverlay = true;
    packet.matchData.matchId = matchId;
    packet.spectateClients = clients;
    packet.matchMetadata = metadata;
    packet.challengeTargetRound = static_cast<uint32_t>(std::max(0, targetRound));
    packet.playerStartingLives = static_cast<uint32_t>(std::max(1, playerLives));
    packet.opponentStartingLives = static_cast<uint32_t>(std::max(1, ghostLives));
    packet.challengeReward = static_cast<uint32_t>(std::max(0, reward));
    packet.globalPowerCooldown = powerCooldown;
    packet.mayStartRoundsEarly = startRoundsEarly;
    return packet;
}

void CMatchEntry::EnterGhostGame(const std::string& matchId, const Replays::tSharedSpectateClients& clients,
                                 const SMatchMetadata& metadata, CGameSystemPointers* pointers, int targetRound,
                                 int playerLives, int ghostLives, int reward, bool powerCooldown, bool startRoundsEarly)
{
    CBaseScreen* root =
        RootForRecordedMatch("Ghost match", "its recording was not read into both players", matchId, clients, pointers);
    if (root == nullptr)
        return;
    auto packet = std::make_unique<SGameScreenPacket>(BuildGhostPacket(matchId, clients, metadata, pointers,
                                                                       targetRound, playerLives, ghostLives, reward,
                                                                       powerCooldown, startRoundsEarly));

    // A match still open goes; the new one opens behind the loading screen.
    if (!OpenMatchBehindLoading(root, pointers, std::move(packet)))
    {
        LOG_ERROR("Ghost match %s: the match screens are missing", matchId.c_str());
        return;
    }
    LOG_WARNING("Ghost match %s against %s, target round %d", matchId.c_str(),
                (*clients)[1].GetPlayerInfo().name.c_str(), targetRound);
}

// ---------------------------------------------------------------------------------------------
// Entering a watched match

SGameScreenPacket CMatchEntry::BuildSpectatePacket(const std::string& matchId,
                                                   const Replays::tSharedSpectateClients& clients,
                                                   const SMatchMetadata& metadata)
{
    SGameScreenPacket packet;
    if (clients != nullptr)
    {
        const Replays::CSpectateClient& host = (*clients)[0];
        packet.roomIndex = host.GetRoomID();
        packet.roomName = host.GetRoomName();
        packet.mapName = host.GetPlayerInfo().map;
        for (size_t side = 0; side < packet.players.size(); ++side)
            packet.players[side] = BuildSpectatePlayerPacket((*clients)[side].GetPlayerInfo());
    }
    for (size_t side = 0; side < packet.players.size(); ++side)
    {
        packet.players[side].towers = metadata.playerTowers[side];
        packet.players[side].powers = metadata.playerPowers[side];
    }
    SetRecordedModes(packet, metadata, matchId, "Watched match", "shown as", false);
    packet.ruleSetName = metadata.ruleSet;
    // Nobody plays here: both sides follow their streams, and the match waits for no one.
    packet.playerIndex = IMatchSides::kNoLocalSide;
    packet.privateMatch = false;
    packet.networked = false;
    packet.matchData.matchId = matchId;
    packet.spectateClients = clients;
    packet.matchMetadata = metadata;
    return packet;
}

void CMatchEntry::EnterSpectateGame(const std::string& matchId, const Replays::tSharedSpectateClients& clients,
                                    const SMatchMetadata& metadata,
                                    const std::shared_ptr<Tournament::STournamentPublicData>& tournament,
                                    CGameSystemPointers* pointers)
{
    CBaseScreen* root = RootForRecordedMatch("Watching match", "its streams are not ready", matchId, clients, pointers);
    if (root == nullptr)
        return;
    auto packet = std::make_unique<SGameScreenPacket>(BuildSpectatePacket(matchId, clients, metadata));
    if (tournament != nullptr)
        packet->tournament = Tournament::STournamentData(tournament->id);

    // A match still open goes; the watched one opens behind the loading screen.
    if (!OpenMatchBehindLoading(root, pointers, std::move(packet)))
    {
        LOG_ERROR("Watching match %s: the match screens are missing", matchId.c_str());
        return;
    }
    LOG_WARNING("Watching match %s: %s against %s", matchId.c_str(), (*clients)[0].GetPlayerInfo().name.c_str(),
                (*clients)[1].GetPlayerInfo().name.c_str());
}
