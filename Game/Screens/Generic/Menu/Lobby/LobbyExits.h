#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CBaseScreen;
class CGameSystemPointers;
class CLobbyRules;
struct RoomInfo;
struct SGameScreenPacket;
struct SLobbyData;
namespace Replays
{
class CReplay;
class CSpectateClient;
} // namespace Replays

// The two ways out of a finished lobby: into the match with both players' packets, or back to the
// menu screen that fits the kind of match. The rules here are free of the lobby screen, which
// carries them out.
class CLobbyExits
{
public:
    // The Heli Pilot's type bit: its aircraft must be set up after every other tower.
    static constexpr int64_t kHeliPilotType = int64_t{1} << 18;

    // The game-mode files of a match, in the order they are layered.
    static std::vector<std::string> BuildGameModeFiles(const std::string& modeName,
                                                       const std::vector<std::string>& ruleSetModes,
                                                       const std::vector<std::string>& eventRules, bool privateMatch);
    // The tower names of a loadout's non-empty slots in slot order, the Heli Pilot moved last.
    static std::vector<std::string> OrderLoadoutTowers(const std::vector<std::pair<int64_t, std::string>>& slots);
    // The local side of the match: the sandbox always plays side 1.
    static int LocalPlayerIndex(int gameMode, int opponentIndex);
    // The in-game screen's packet for the lobby's match. Null, logged, without a room.
    static std::unique_ptr<SGameScreenPacket> BuildGamePacket(CGameSystemPointers* pointers, const SLobbyData& lobby,
                                                              const CLobbyRules* rules, const RoomInfo* room);

    // The new player's game: the lobby's data takes the recorded match and the recorded opponent
    // (player 1): the match id, the relay from the metadata, the recorded map (the ghost's towers
    // stand where it placed them), its towers and powers by name, and its card from the recorded
    // player's information under the game's own name.
    static void PrepareNewPlayerGame(CGameSystemPointers* pointers, SLobbyData& lobby, const Replays::CReplay& replay,
                                     const Replays::CSpectateClient& ghost);
    // The new player's match is played out until a side falls: the ghost's target round.
    static constexpr uint32_t kNewPlayerTargetRound = 99;
    // The packet of the new player's game: that target round, the clients that replay the
    // opponent and the recording's metadata.
    static void ApplyNewPlayerGame(SGameScreenPacket& packet,
                                   const std::shared_ptr<std::array<Replays::CSpectateClient, 2>>& clients,
                                   const Replays::CReplay* replay);

    // What the way back to the menus depends on.
    struct SReturnFacts
    {
        int gameMode = 0;
        bool privateMatch = false;
        bool localIsGuest = false; // the local player joined the match (player 1)
        bool inTournament = false;
        bool returningFromGame = false;
        bool menuExists = true;
        int activeRoomsOfMode = 0;        // the rooms the mode offers the player now
        uint32_t singleRoomEntryCost = 0; // of that room when there is exactly one
    };
    // Where the lobby sends the player.
    struct SReturnDestination
    {
        bool newMenu = false;           // a fresh main menu opens with a record
        int menuState = 0;              // the main menu's state
        std::string screen;             // the screen the menu opens, or its target
        bool selectPlayPrivate = false; // the play-mode screen's private variant
    };
    static SReturnDestination ChooseReturn(const SReturnFacts& facts);

    // --- Carrying them out (the lobby screen unloads itself afterwards) ---
    // Opens the in-game screen with the packet behind the loading screen, under the root.
    static bool StartMatch(CGameSystemPointers* pointers, CBaseScreen* root, std::unique_ptr<SGameScreenPacket> packet);
    // Sends the player back as ChooseReturn says: the open main menu changes state, or a fresh
    // one opens behind the loading screen.
    static SReturnDestination ReturnToMenu(CGameSystemPointers* pointers, CBaseScreen* root, const SLobbyData& lobby,
                                           const RoomInfo& room, bool returningFromGame);
};
