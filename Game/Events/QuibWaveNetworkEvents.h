#pragma once

#include <cstdint>
#include <string>

#include "Game/Events/NetworkEvents.h"

// The payloads by which a side's round manager tells the opponent about the waves sent to it.

// A wave of a send set joined the opponent's send queue.
struct SOpponentSentQuibWave : SNetworkEventData
{
    SOpponentSentQuibWave() : SNetworkEventData(eNET_OpponentSentQuibWave) {}
    // "QuibSetType", "WaveID"; "IsCamo" and "IsRegen" as numbers whose low byte is the flag (so
    // 256 reads as clear).
    void Deserialise(JSON_PropertyReader& reader) override;
    void Deserialise(CNetworkEventReader& reader) override
    {
        SNetworkEventData::Deserialise(reader);
        reader.ReadU32(setType);
        reader.ReadU32(waveId);
        uint8_t flag = camo ? 1 : 0;
        reader.ReadU8(flag);
        camo = flag != 0;
        flag = regrow ? 1 : 0;
        reader.ReadU8(flag);
        regrow = flag != 0;
    }
    void Serialise(CNetworkEventWriter& writer) const override
    {
        SNetworkEventData::Serialise(writer);
        writer.WriteU32(setType);
        writer.WriteU32(waveId);
        writer.WriteU8(camo ? 1 : 0);
        writer.WriteU8(regrow ? 1 : 0);
    }

    uint32_t setType = 0; // the send set's own type flag
    uint32_t waveId = 0;
    bool camo = false;
    bool regrow = false;
};

// A queued wave was taken back.
struct SOpponentRemovedQuibWave : SNetworkEventData
{
    SOpponentRemovedQuibWave() : SNetworkEventData(eNET_OpponentRemovedQuibWave) {}
    void Deserialise(CNetworkEventReader& reader) override
    {
        SNetworkEventData::Deserialise(reader);
        reader.ReadU32(waveId);
    }
    void Serialise(CNetworkEventWriter& writer) const override
    {
        SNetworkEventData::Serialise(writer);
        writer.WriteU32(waveId);
    }

    uint32_t waveId = 0;
};

// The wave of a played card joined the opponent's send queue.
struct SOpponentSentCardQuibWave : SNetworkEventData
{
    SOpponentSentCardQuibWave() : SNetworkEventData(eNET_OpponentSentCardQuibWave) {}
    void Deserialise(CNetworkEventReader& reader) override
    {
        SNetworkEventData::Deserialise(reader);
        reader.ReadU32(waveId);
        reader.ReadString(cardName);
    }
    void Serialise(CNetworkEventWriter& writer) const override
    {
        SNetworkEventData::Serialise(writer);
        writer.WriteU32(waveId);
        writer.WriteString(cardName);
    }

    uint32_t waveId = 0;
    std::string cardName;
};
