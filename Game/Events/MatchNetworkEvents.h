#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Game/Events/NetworkEvents.h"

// The match messages the in-game screen sends and hears about rounds, loading and the round
// limit. Each streams its kind first, then its fields in the order given.

// The host's word that a round starts at its game time `startTime`, with its round-factory seed.
struct SHostStartingARound : SListedNetworkEventData<SHostStartingARound>
{
    SHostStartingARound() : SListedNetworkEventData(eNET_HostStartingARound) {}
    template <typename TStream, typename TSelf> static void Fields(TStream& stream, TSelf& self)
    {
        stream.Field(self.startTime);
        stream.Field(self.round);
        stream.Field(self.seed);
    }

    double startTime = 0.0;
    int32_t round = 0;
    uint32_t seed = 0;
};

// The guest finished the round.
struct SOpponentRoundComplete : SListedNetworkEventData<SOpponentRoundComplete>
{
    SOpponentRoundComplete() : SListedNetworkEventData(eNET_OpponentRoundComplete) {}
    template <typename TStream, typename TSelf> static void Fields(TStream& stream, TSelf& self)
    {
        stream.Field(self.round);
    }

    int32_t round = 0;
};

// The sender's lives when its round limit was reached.
struct SOpponentRoundLimitHit : SListedNetworkEventData<SOpponentRoundLimitHit>
{
    SOpponentRoundLimitHit() : SListedNetworkEventData(eNET_OpponentRoundLimitHit) {}
    template <typename TStream, typename TSelf> static void Fields(TStream& stream, TSelf& self)
    {
        stream.Field(self.lives);
    }

    int32_t lives = 0;
};

// The sender has loaded; `loadedSeen` says whether it already had our own word.
struct SOpponentLoaded : SListedNetworkEventData<SOpponentLoaded>
{
    SOpponentLoaded() : SListedNetworkEventData(eNET_OpponentLoaded) {}
    template <typename TStream, typename TSelf> static void Fields(TStream& stream, TSelf& self)
    {
        stream.Field(self.loadedSeen);
    }

    bool loadedSeen = false;
};

// The sender's tower mega boost: the seed its picks and paths draw from.
struct SOpponentActivatedTowerMegaBoost : SListedNetworkEventData<SOpponentActivatedTowerMegaBoost>
{
    SOpponentActivatedTowerMegaBoost() : SListedNetworkEventData(eNET_OpponentActivatedTowerMegaBoost) {}
    template <typename TStream, typename TSelf> static void Fields(TStream& stream, TSelf& self)
    {
        stream.Field(self.confirmed);
        stream.Field(self.seed);
    }

    bool confirmed = false;
    uint32_t seed = 0;
};

// The sender surrendered.
struct SOpponentSurrendered : SListedNetworkEventData<SOpponentSurrendered>
{
    SOpponentSurrendered() : SListedNetworkEventData(eNET_OpponentSurrendered) {}
    template <typename TStream, typename TSelf> static void Fields(TStream& stream, TSelf& self)
    {
        stream.Field(self.reason);
    }

    int32_t reason = 0;
};

// The relay's word that a disconnected player is back: play resumes in `time` seconds.
struct SDisconnectHostResume : SListedNetworkEventData<SDisconnectHostResume>
{
    SDisconnectHostResume() : SListedNetworkEventData(eNET_DisconnectHostResume) {}
    template <typename TStream, typename TSelf> static void Fields(TStream& stream, TSelf& self)
    {
        stream.Field(self.time);
    }

    double time = 0.0;
};

// The sender's loadout: tower names (card names in a card match) and power names.
struct SOpponentDeclaredLoadout : SListedNetworkEventData<SOpponentDeclaredLoadout>
{
    SOpponentDeclaredLoadout() : SListedNetworkEventData(eNET_OpponentDeclaredLoadout) {}
    template <typename TStream, typename TSelf> static void Fields(TStream& stream, TSelf& self)
    {
        stream.Field(self.towers);
        stream.Field(self.powers);
    }

    std::vector<std::string> towers;
    std::vector<std::string> powers;
};
