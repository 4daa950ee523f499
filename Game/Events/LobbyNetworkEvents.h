#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Game/Events/NetworkEvents.h"

// The payloads of the match's setting up: the handshake's player card, the lobby's choices, the
// rematch, and the relay's notices that the translator turns into events. Each streams its kind
// first, then its fields in the order given.

// The player's identity card, exchanged in the initial handshake.
struct SSendingPlayerInfo : SListedNetworkEventData<SSendingPlayerInfo>
{
    // A count of exactly this value travels as the next one; peers expect it so.
    static constexpr uint64_t kShiftedCount = 20038;
    static constexpr uint32_t kMaxTowerSkins = 256;

    SSendingPlayerInfo() : SListedNetworkEventData(eNET_SendingPlayerInfo) {}
    // An older, shorter card ends after the reserved words: the fields after them keep their
    // defaults and the skin list reads empty.
    template <typename TStream, typename TSelf> static void Fields(TStream& stream, TSelf& self)
    {
        stream.Field(self.name);
        stream.Field(self.map);
        stream.Field(self.quibDecal);
        stream.Field(self.profileSkin);
        stream.Field(self.projectileSkin);
        stream.Field(self.clanId);
        stream.Reserved(uint32_t{});
        stream.Field(self.wins);
        stream.Field(self.cardWins);
        stream.Field(self.standardWins);
        stream.Field(self.losses);
        stream.Field(self.cardLosses);
        stream.Field(self.standardLosses);
        StreamCount(stream, self.battleScore);
        stream.Field(self.privateMatch);
        stream.Reserved(uint8_t{});
        stream.Reserved(uint32_t{});
        stream.Reserved(uint32_t{});
        stream.Reserved(uint32_t{});
        // An older card ends here.
        if (stream.HasMore())
        {
            stream.Field(self.networkType);
            stream.Field(self.avatar);
            stream.Field(self.accountId);
            StreamCount(stream, self.medallions);
            stream.Field(self.analyticsUserId);
            stream.Field(self.globalId);
        }
        stream.Field(self.towerSkins, kMaxTowerSkins);
    }
    // Peers read a count of exactly kShiftedCount as something else: it is written as the next one
    // and read as it comes.
    static void StreamCount(CNetworkEventWriter& writer, uint64_t count);
    static void StreamCount(CNetworkEventReader& reader, uint64_t& count);

    std::string name;
    std::string map;
    std::string quibDecal;
    std::string profileSkin;
    std::string projectileSkin;
    std::string clanId;
    uint64_t wins = 0;
    uint64_t cardWins = 0;
    uint64_t standardWins = 0;
    uint64_t losses = 0;
    uint64_t cardLosses = 0;
    uint64_t standardLosses = 0;
    uint64_t battleScore = 0;
    bool privateMatch = false;
    uint32_t networkType = 0;
    uint32_t avatar = 0;
    std::string accountId;
    uint64_t medallions = 0;
    std::string analyticsUserId;
    std::string globalId; // the sender's global id in the match
    std::vector<std::string> towerSkins;
};

// The opponent put a tower into a loadout slot.
struct SOpponentSelectedTower : SListedNetworkEventData<SOpponentSelectedTower>
{
    SOpponentSelectedTower() : SListedNetworkEventData(eNET_OpponentSelectedTower) {}
    template <typename TStream, typename TSelf> static void Fields(TStream& stream, TSelf& self)
    {
        stream.Field(self.slot);
        stream.Field(self.towerType);
    }

    uint32_t slot = 0;
    uint64_t towerType = 0;
};

// The opponent emptied a loadout slot.
struct SOpponentDeselectedTower : SListedNetworkEventData<SOpponentDeselectedTower>
{
    SOpponentDeselectedTower() : SListedNetworkEventData(eNET_OpponentDeselectedTower) {}
    template <typename TStream, typename TSelf> static void Fields(TStream& stream, TSelf& self)
    {
        stream.Field(self.slot);
    }

    uint32_t slot = 0;
};

// The opponent is ready, or no longer.
struct SOpponentReadyStatus : SListedNetworkEventData<SOpponentReadyStatus>
{
    SOpponentReadyStatus() : SListedNetworkEventData(eNET_OpponentReadyStatus) {}
    template <typename TStream, typename TSelf> static void Fields(TStream& stream, TSelf& self)
    {
        stream.Field(self.ready);
    }

    bool ready = false;
};

// A game mode change; nothing in the game sends it.
struct SChangeGameMode : SListedNetworkEventData<SChangeGameMode>
{
    SChangeGameMode() : SListedNetworkEventData(eNET_ChangeGameMode) {}
    template <typename TStream, typename TSelf> static void Fields(TStream& stream, TSelf& self)
    {
        stream.Field(self.gameMode);
    }

    uint32_t gameMode = 0;
};

// The host's map for the match (kind 7), or the map a skip landed on (kind 37).
struct SChangeMap : SListedNetworkEventData<SChangeMap>
{
    SChangeMap() : SListedNetworkEventData(eNET_ChangeMap) {}
    explicit SChangeMap(uint32_t kind) : SListedNetworkEventData(kind) {}
    template <typename TStream, typename TSelf> static void Fields(TStream& stream, TSelf& self)
    {
        stream.Field(self.map);
    }

    std::string map;
};

struct SSkipMapComplete : SChangeMap
{
    SSkipMapComplete() : SChangeMap(eNET_SkipMapComplete) {}
};

// A player asked to skip the map; the kind alone.
struct SSkipMap : SNetworkEventData
{
    SSkipMap() : SNetworkEventData(eNET_SkipMap) {}
};

// The shared bonus tower's roll began; the kind alone, and nothing sends it.
struct SSharedBonusTowerRollStart : SNetworkEventData
{
    SSharedBonusTowerRollStart() : SNetworkEventData(eNET_SharedBonusTowerRollStart) {}
};

// The tower the shared bonus roll gave.
struct SSharedBonusTowerRollComplete : SListedNetworkEventData<SSharedBonusTowerRollComplete>
{
    SSharedBonusTowerRollComplete() : SListedNetworkEventData(eNET_SharedBonusTowerRollComplete) {}
    template <typename TStream, typename TSelf> static void Fields(TStream& stream, TSelf& self)
    {
        stream.Field(self.towerType);
    }

    uint64_t towerType = 0;
};

// The opponent's lobby loaded: its room's place and name in the room list, and its account.
struct SOpponentLobbyLoaded : SListedNetworkEventData<SOpponentLobbyLoaded>
{
    SOpponentLobbyLoaded() : SListedNetworkEventData(eNET_OpponentLobbyLoaded) {}
    template <typename TStream, typename TSelf> static void Fields(TStream& stream, TSelf& self)
    {
        stream.Field(self.roomIndex);
        stream.Field(self.accountId);
        stream.Field(self.roomName);
    }

    uint32_t roomIndex = 0;
    std::string accountId;
    std::string roomName;
};

// The relay's answer to a reconnect ticket ("TKR").
struct SReconnectedMatch : SListedNetworkEventData<SReconnectedMatch>
{
    SReconnectedMatch() : SListedNetworkEventData(eNET_ReconnectedMatch) {}
    template <typename TStream, typename TSelf> static void Fields(TStream& stream, TSelf& self)
    {
        stream.Field(self.accepted);
        stream.Field(self.opponentConnected);
    }

    bool accepted = false;
    bool opponentConnected = false;
};

// The host's room of a private match, which the guest takes over.
struct SPrivateMatchHostData : SListedNetworkEventData<SPrivateMatchHostData>
{
    SPrivateMatchHostData() : SListedNetworkEventData(eNET_PrivateMatchHostData) {}
    template <typename TStream, typename TSelf> static void Fields(TStream& stream, TSelf& self)
    {
        stream.Field(self.ruleSet);
        stream.Field(self.roomNames);
        stream.Field(self.map);
        stream.Field(self.lobbyState);
        stream.Field(self.powerGlobalCooldown);
        stream.Field(self.canRollLottery);
    }

    std::string ruleSet;
    std::vector<std::string> roomNames;
    std::string map;
    bool lobbyState = false; // the host's lobby is in its state 6
    bool powerGlobalCooldown = false;
    bool canRollLottery = false;
};

// A canned chat line: the pack and the line within it.
struct SCannedChatMessage : SListedNetworkEventData<SCannedChatMessage>
{
    SCannedChatMessage() : SListedNetworkEventData(eNET_CannedChatMessage) {}
    template <typename TStream, typename TSelf> static void Fields(TStream& stream, TSelf& self)
    {
        stream.Field(self.pack);
        stream.Field(self.message);
    }

    uint32_t pack = 0;
    uint32_t message = 0;
};

// The card names of the opponent's deck.
struct SOpponentSelectedCards : SListedNetworkEventData<SOpponentSelectedCards>
{
    SOpponentSelectedCards() : SListedNetworkEventData(eNET_OpponentSelectedCards) {}
    template <typename TStream, typename TSelf> static void Fields(TStream& stream, TSelf& self)
    {
        stream.Field(self.cards);
    }

    std::vector<std::string> cards;
};

// The relay's answer to a spectator's join ("SJRR"). Whether the match is full is not part of the
// stream form: a re-serialised copy loses it.
struct SSpectatorJoinResponse : SListedNetworkEventData<SSpectatorJoinResponse>
{
    SSpectatorJoinResponse() : SListedNetworkEventData(eNET_SpectatorJoinResponse) {}
    template <typename TStream, typename TSelf> static void Fields(TStream& stream, TSelf& self)
    {
        stream.Field(self.value);
        stream.Field(self.joined);
        stream.Field(self.matchFinished);
    }

    uint32_t value = 0;
    bool joined = false;
    bool matchFinished = false;
    bool matchFull = false;
};

// The rematch's match id, from its host.
struct SRematchReady : SListedNetworkEventData<SRematchReady>
{
    SRematchReady() : SListedNetworkEventData(eNET_RematchReady) {}
    template <typename TStream, typename TSelf> static void Fields(TStream& stream, TSelf& self)
    {
        stream.Field(self.matchId);
    }

    std::string matchId;
};

// The watched match's spectator counters ("SSM").
struct SSpectatorStats : SListedNetworkEventData<SSpectatorStats>
{
    SSpectatorStats() : SListedNetworkEventData(eNET_SpectatorStats) {}
    template <typename TStream, typename TSelf> static void Fields(TStream& stream, TSelf& self)
    {
        stream.Field(self.views);
        stream.Field(self.likes);
    }

    uint32_t views = 0;
    uint32_t likes = 0;
};

// The opponent put a power into a loadout slot.
struct SOpponentSelectedPower : SListedNetworkEventData<SOpponentSelectedPower>
{
    SOpponentSelectedPower() : SListedNetworkEventData(eNET_OpponentSelectedPower) {}
    template <typename TStream, typename TSelf> static void Fields(TStream& stream, TSelf& self)
    {
        stream.Field(self.slot);
        stream.Field(self.powerType);
    }

    uint32_t slot = 0;
    uint64_t powerType = 0;
};

// The checksum of the opponent's room, so both lobbies know they agree.
struct SOpponentRoomCRC : SListedNetworkEventData<SOpponentRoomCRC>
{
    SOpponentRoomCRC() : SListedNetworkEventData(eNET_OpponentRoomCRC) {}
    template <typename TStream, typename TSelf> static void Fields(TStream& stream, TSelf& self)
    {
        stream.Field(self.crc);
    }

    uint32_t crc = 0;
};
