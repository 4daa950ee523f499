#pragma once

#include <cstdint>
#include <string>

#include "Game/Events/NetworkEvents.h"

// The payloads by which a side's round manager tells the opponent about the waves sent to it.

// A wave of a send set joined the opponent's send queue.
struct SOpponentSentQuibWave : SListedNetworkEventData<SOpponentSentQuibWave>
{
    SOpponentSentQuibWave() : SListedNetworkEventData(eNET_OpponentSentQuibWave) {}
    // "QuibSetType", "WaveID"; "IsCamo" and "IsRegen" as numbers whose low byte is the flag (so
    // 256 reads as clear).
    void Deserialise(JSON_PropertyReader& reader) override;
    using SListedNetworkEventData::Deserialise;
    template <typename TStream, typename TSelf> static void Fields(TStream& stream, TSelf& self)
    {
        stream.Field(self.setType);
        stream.Field(self.waveId);
        stream.Field(self.camo);
        stream.Field(self.regrow);
    }

    uint32_t setType = 0; // the send set's own type flag
    uint32_t waveId = 0;
    bool camo = false;
    bool regrow = false;
};

// A queued wave was taken back.
struct SOpponentRemovedQuibWave : SListedNetworkEventData<SOpponentRemovedQuibWave>
{
    SOpponentRemovedQuibWave() : SListedNetworkEventData(eNET_OpponentRemovedQuibWave) {}
    template <typename TStream, typename TSelf> static void Fields(TStream& stream, TSelf& self)
    {
        stream.Field(self.waveId);
    }

    uint32_t waveId = 0;
};

// The wave of a played card joined the opponent's send queue.
struct SOpponentSentCardQuibWave : SListedNetworkEventData<SOpponentSentCardQuibWave>
{
    SOpponentSentCardQuibWave() : SListedNetworkEventData(eNET_OpponentSentCardQuibWave) {}
    template <typename TStream, typename TSelf> static void Fields(TStream& stream, TSelf& self)
    {
        stream.Field(self.waveId);
        stream.Field(self.cardName);
    }

    uint32_t waveId = 0;
    std::string cardName;
};
