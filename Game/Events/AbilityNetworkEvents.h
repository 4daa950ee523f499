#pragma once

#include <cstdint>

#include "Game/Events/NetworkEvents.h"

// The sender fired an ability: the weapon in the slot of its user tower (an aircraft when the
// flag is set), so the receiver fires the same weapon of its copy.
struct SOpponentUsedAbility : SNetworkEventData
{
    SOpponentUsedAbility() : SNetworkEventData(eNET_OpponentUsedAbility) {}
    void Serialise(CNetworkEventWriter& writer) const override
    {
        SNetworkEventData::Serialise(writer);
        writer.WriteU32(towerId);
        writer.WriteI32(slotIndex);
        writer.WriteU8(isAircraft ? 1 : 0);
    }
    void Deserialise(CNetworkEventReader& reader) override
    {
        SNetworkEventData::Deserialise(reader);
        reader.ReadU32(towerId);
        reader.ReadI32(slotIndex);
        uint8_t aircraft = 0;
        reader.ReadU8(aircraft);
        isAircraft = aircraft != 0;
    }

    uint32_t towerId = 0;
    int32_t slotIndex = -1;
    bool isAircraft = false;
};
