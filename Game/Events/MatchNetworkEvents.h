#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Game/Events/NetworkEvents.h"

// The match messages the in-game screen sends and hears about rounds, loading and the round
// limit. Each streams its kind first, then its fields in the order given.

// The host's word that a round starts at its game time `startTime`, with its round-factory seed.
struct SHostStartingARound : SNetworkEventData
{
    SHostStartingARound() : SNetworkEventData(eNET_HostStartingARound) {}
    void Serialise(CNetworkEventWriter& writer) const override
    {
        SNetworkEventData::Serialise(writer);
        writer.WriteF64(startTime);
        writer.WriteI32(round);
        writer.WriteU32(seed);
    }
    void Deserialise(CNetworkEventReader& reader) override
    {
        SNetworkEventData::Deserialise(reader);
        reader.ReadF64(startTime);
        reader.ReadI32(round);
        reader.ReadU32(seed);
    }

    double startTime = 0.0;
    int32_t round = 0;
    uint32_t seed = 0;
};

// The guest finished the round.
struct SOpponentRoundComplete : SNetworkEventData
{
    SOpponentRoundComplete() : SNetworkEventData(eNET_OpponentRoundComplete) {}
    void Serialise(CNetworkEventWriter& writer) const override
    {
        SNetworkEventData::Serialise(writer);
        writer.WriteI32(round);
    }
    void Deserialise(CNetworkEventReader& reader) override
    {
        SNetworkEventData::Deserialise(reader);
        reader.ReadI32(round);
    }

    int32_t round = 0;
};

// The sender's lives when its round limit was reached.
struct SOpponentRoundLimitHit : SNetworkEventData
{
    SOpponentRoundLimitHit() : SNetworkEventData(eNET_OpponentRoundLimitHit) {}
    void Serialise(CNetworkEventWriter& writer) const override
    {
        SNetworkEventData::Serialise(writer);
        writer.WriteI32(lives);
    }
    void Deserialise(CNetworkEventReader& reader) override
    {
        SNetworkEventData::Deserialise(reader);
        reader.ReadI32(lives);
    }

    int32_t lives = 0;
};

// The sender has loaded; `loadedSeen` says whether it already had our own word.
struct SOpponentLoaded : SNetworkEventData
{
    SOpponentLoaded() : SNetworkEventData(eNET_OpponentLoaded) {}
    void Serialise(CNetworkEventWriter& writer) const override
    {
        SNetworkEventData::Serialise(writer);
        writer.WriteU8(loadedSeen ? 1 : 0);
    }
    void Deserialise(CNetworkEventReader& reader) override
    {
        SNetworkEventData::Deserialise(reader);
        uint8_t seen = 0;
        reader.ReadU8(seen);
        loadedSeen = seen != 0;
    }

    bool loadedSeen = false;
};

// The sender's tower mega boost: the seed its picks and paths draw from.
struct SOpponentActivatedTowerMegaBoost : SNetworkEventData
{
    SOpponentActivatedTowerMegaBoost() : SNetworkEventData(eNET_OpponentActivatedTowerMegaBoost) {}
    void Serialise(CNetworkEventWriter& writer) const override
    {
        SNetworkEventData::Serialise(writer);
        writer.WriteU8(confirmed ? 1 : 0);
        writer.WriteU32(seed);
    }
    void Deserialise(CNetworkEventReader& reader) override
    {
        SNetworkEventData::Deserialise(reader);
        uint8_t flag = 0;
        reader.ReadU8(flag);
        confirmed = flag != 0;
        reader.ReadU32(seed);
    }

    bool confirmed = false;
    uint32_t seed = 0;
};

// The sender surrendered.
struct SOpponentSurrendered : SNetworkEventData
{
    SOpponentSurrendered() : SNetworkEventData(eNET_OpponentSurrendered) {}
    void Serialise(CNetworkEventWriter& writer) const override
    {
        SNetworkEventData::Serialise(writer);
        writer.WriteI32(reason);
    }
    void Deserialise(CNetworkEventReader& reader) override
    {
        SNetworkEventData::Deserialise(reader);
        reader.ReadI32(reason);
    }
    using SNetworkEventData::Deserialise;

    int32_t reason = 0;
};

// The relay's word that a disconnected player is back: play resumes in `time` seconds.
struct SDisconnectHostResume : SNetworkEventData
{
    SDisconnectHostResume() : SNetworkEventData(eNET_DisconnectHostResume) {}
    void Serialise(CNetworkEventWriter& writer) const override
    {
        SNetworkEventData::Serialise(writer);
        writer.WriteF64(time);
    }
    void Deserialise(CNetworkEventReader& reader) override
    {
        SNetworkEventData::Deserialise(reader);
        reader.ReadF64(time);
    }

    double time = 0.0;
};

// The sender's loadout: tower names (card names in a card match) and power names.
struct SOpponentDeclaredLoadout : SNetworkEventData
{
    SOpponentDeclaredLoadout() : SNetworkEventData(eNET_OpponentDeclaredLoadout) {}
    void Serialise(CNetworkEventWriter& writer) const override
    {
        SNetworkEventData::Serialise(writer);
        writer.WriteStringList(towers);
        writer.WriteStringList(powers);
    }
    void Deserialise(CNetworkEventReader& reader) override
    {
        SNetworkEventData::Deserialise(reader);
        reader.ReadStringList(towers);
        reader.ReadStringList(powers);
    }

    std::vector<std::string> towers;
    std::vector<std::string> powers;
};
