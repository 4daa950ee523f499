#pragma once

// Recorded matches written byte for byte as the relay writes them: a header text, a header value,
// the record count, then per record its time (double), player index and message body.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Framework/NewFramework/Networking/Core/Message/NetworkMessage.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/GameEventNetworkMessage.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/GameNetTickMessage.h"
#include "Game/Events/LobbyNetworkEvents.h"
#include "Game/Events/MatchNetworkEvents.h"
#include "Game/Events/NetworkEvents.h"
#include "Game/Objects/Replays/ReplayWriter.h"

struct SRecordedMessage
{
    double time = 0.0;
    uint32_t player = 0;
    CNetworkMessage message;
};

// A game event as the relay carries it ("GE" and the payload's bytes).
inline CNetworkMessage RecordedGameEvent(const SNetworkEventData& payload)
{
    CNetworkEventWriter writer;
    payload.Serialise(writer);
    const std::vector<uint8_t>& bytes = writer.GetBytes();
    return LegacyNet::CGameEventNetworkMessage(std::string(bytes.begin(), bytes.end()));
}

// What a player sends before its game, at the given time: who it is (with its map), its lobby,
// that it loaded, and its farmers.
inline std::vector<SRecordedMessage> RecordedPreGame(uint32_t player, double time, const std::string& name,
                                                     const std::string& map, uint32_t room = 0)
{
    SSendingPlayerInfo info;
    info.accountId = name;
    info.name = name;
    info.map = map;
    SOpponentLobbyLoaded lobby;
    lobby.roomIndex = room;
    lobby.roomName = "room of " + name;
    return {{time, player, RecordedGameEvent(info)},
            {time, player, RecordedGameEvent(lobby)},
            {time, player, RecordedGameEvent(SOpponentLoaded())},
            {time, player, RecordedGameEvent(SOpponentDeclaredRazeviFarmers())}};
}

// A player's full "GT" tick at the given time: the round (1 unless given), the starting cash, no
// income.
inline SRecordedMessage RecordedTick(uint32_t player, double time, int round = 1)
{
    return {time, player, LegacyNet::CGameNetTickMessage(time, 0, 1.0f, round, 650.0, 0.0)};
}

inline void AppendRecordingValue(std::string& out, const void* value, size_t width)
{
    out.append(static_cast<const char*>(value), width);
}

// The file; `count` replaces the number of records written into the header when given.
inline std::string WriteRecording(const std::vector<SRecordedMessage>& records, const std::string& header = "kesh5",
                                  int64_t count = -1)
{
    Replays::CReplayWriter writer(header);
    for (const SRecordedMessage& record : records)
        writer.AddRecord(record.time, record.player, record.message);
    return writer.GetBytes(count);
}
