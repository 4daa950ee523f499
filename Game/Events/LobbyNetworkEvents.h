#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Game/Events/NetworkEvents.h"

// The payloads of the match's setting up: the handshake's player card, the lobby's choices, the
// rematch, and the relay's notices that the translator turns into events. Each streams its kind
// first, then its fields in the order given.

// The player's identity card, exchanged in the initial handshake.
struct SSendingPlayerInfo : SNetworkEventData
{
    // A count of exactly this value travels as the next one; peers expect it so.
    static constexpr uint64_t kShiftedCount = 20038;
    static constexpr uint32_t kMaxTowerSkins = 256;

    SSendingPlayerInfo() : SNetworkEventData(eNET_SendingPlayerInfo) {}
    // An older, shorter card ends after the reserved words: the fields after them keep their
    // defaults and the skin list reads empty.
    void Deserialise(CNetworkEventReader& reader) override;
    void Serialise(CNetworkEventWriter& writer) const override;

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
struct SOpponentSelectedTower : SNetworkEventData
{
    SOpponentSelectedTower() : SNetworkEventData(eNET_OpponentSelectedTower) {}
    void Deserialise(CNetworkEventReader& reader) override;
    void Serialise(CNetworkEventWriter& writer) const override;

    uint32_t slot = 0;
    uint64_t towerType = 0;
};

// The opponent emptied a loadout slot.
struct SOpponentDeselectedTower : SNetworkEventData
{
    SOpponentDeselectedTower() : SNetworkEventData(eNET_OpponentDeselectedTower) {}
    void Deserialise(CNetworkEventReader& reader) override;
    void Serialise(CNetworkEventWriter& writer) const override;

    uint32_t slot = 0;
};

// The opponent is ready, or no longer.
struct SOpponentReadyStatus : SNetworkEventData
{
    SOpponentReadyStatus() : SNetworkEventData(eNET_OpponentReadyStatus) {}
    void Deserialise(CNetworkEventReader& reader) override;
    void Serialise(CNetworkEventWriter& writer) const override;

    bool ready = false;
};

// A game mode change; nothing in the game sends it.
struct SChangeGameMode : SNetworkEventData
{
    SChangeGameMode() : SNetworkEventData(eNET_ChangeGameMode) {}
    void Deserialise(CNetworkEventReader& reader) override;
    void Serialise(CNetworkEventWriter& writer) const override;

    uint32_t gameMode = 0;
};

// The host's map for the match (kind 7), or the map a skip landed on (kind 37).
struct SChangeMap : SNetworkEventData
{
    SChangeMap() : SNetworkEventData(eNET_ChangeMap) {}
    explicit SChangeMap(uint32_t kind) : SNetworkEventData(kind) {}
    void Deserialise(CNetworkEventReader& reader) override;
    void Serialise(CNetworkEventWriter& writer) const override;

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
struct SSharedBonusTowerRollComplete : SNetworkEventData
{
    SSharedBonusTowerRollComplete() : SNetworkEventData(eNET_SharedBonusTowerRollComplete) {}
    void Deserialise(CNetworkEventReader& reader) override;
    void Serialise(CNetworkEventWriter& writer) const override;

    uint64_t towerType = 0;
};

// The opponent's lobby loaded: its room's place and name in the room list, and its account.
struct SOpponentLobbyLoaded : SNetworkEventData
{
    SOpponentLobbyLoaded() : SNetworkEventData(eNET_OpponentLobbyLoaded) {}
    void Deserialise(CNetworkEventReader& reader) override;
    void Serialise(CNetworkEventWriter& writer) const override;

    uint32_t roomIndex = 0;
    std::string accountId;
    std::string roomName;
};

// The relay's answer to a reconnect ticket ("TKR").
struct SReconnectedMatch : SNetworkEventData
{
    SReconnectedMatch() : SNetworkEventData(eNET_ReconnectedMatch) {}
    void Deserialise(CNetworkEventReader& reader) override;
    void Serialise(CNetworkEventWriter& writer) const override;

    bool accepted = false;
    bool opponentConnected = false;
};

// The host's room of a private match, which the guest takes over.
struct SPrivateMatchHostData : SNetworkEventData
{
    SPrivateMatchHostData() : SNetworkEventData(eNET_PrivateMatchHostData) {}
    void Deserialise(CNetworkEventReader& reader) override;
    void Serialise(CNetworkEventWriter& writer) const override;

    std::string ruleSet;
    std::vector<std::string> roomNames;
    std::string map;
    bool lobbyState = false; // the host's lobby is in its state 6
    bool powerGlobalCooldown = false;
    bool canRollLottery = false;
};

// A canned chat line: the pack and the line within it.
struct SCannedChatMessage : SNetworkEventData
{
    SCannedChatMessage() : SNetworkEventData(eNET_CannedChatMessage) {}
    void Deserialise(CNetworkEventReader& reader) override;
    void Serialise(CNetworkEventWriter& writer) const override;

    uint32_t pack = 0;
    uint32_t message = 0;
};

// The card names of the opponent's deck.
struct SOpponentSelectedCards : SNetworkEventData
{
    SOpponentSelectedCards() : SNetworkEventData(eNET_OpponentSelectedCards) {}
    void Deserialise(CNetworkEventReader& reader) override;
    void Serialise(CNetworkEventWriter& writer) const override;

    std::vector<std::string> cards;
};

// The relay's answer to a spectator's join ("SJRR"). Whether the match is full is not part of the
// stream form: a re-serialised copy loses it.
struct SSpectatorJoinResponse : SNetworkEventData
{
    SSpectatorJoinResponse() : SNetworkEventData(eNET_SpectatorJoinResponse) {}
    void Deserialise(CNetworkEventReader& reader) override;
    void Serialise(CNetworkEventWriter& writer) const override;

    uint32_t value = 0;
    bool joined = false;
    bool matchFinished = false;
    bool matchFull = false;
};

// The rematch's match id, from its host.
struct SRematchReady : SNetworkEventData
{
    SRematchReady() : SNetworkEventData(eNET_RematchReady) {}
    void Deserialise(CNetworkEventReader& reader) override;
    void Serialise(CNetworkEventWriter& writer) const override;

    std::string matchId;
};

// The watched match's spectator counters ("SSM").
struct SSpectatorStats : SNetworkEventData
{
    SSpectatorStats() : SNetworkEventData(eNET_SpectatorStats) {}
    void Deserialise(CNetworkEventReader& reader) override;
    void Serialise(CNetworkEventWriter& writer) const override;

    uint32_t views = 0;
    uint32_t likes = 0;
};

// The opponent put a power into a loadout slot.
struct SOpponentSelectedPower : SNetworkEventData
{
    SOpponentSelectedPower() : SNetworkEventData(eNET_OpponentSelectedPower) {}
    void Deserialise(CNetworkEventReader& reader) override;
    void Serialise(CNetworkEventWriter& writer) const override;

    uint32_t slot = 0;
    uint64_t powerType = 0;
};

// The checksum of the opponent's room, so both lobbies know they agree.
struct SOpponentRoomCRC : SNetworkEventData
{
    SOpponentRoomCRC() : SNetworkEventData(eNET_OpponentRoomCRC) {}
    void Deserialise(CNetworkEventReader& reader) override;
    void Serialise(CNetworkEventWriter& writer) const override;

    uint32_t crc = 0;
};
