#pragma once

#include "Framework/NewFramework/ZelkHelpers/SpecialEvents.h"

// The game's live events; constructing it makes it the live-events list.
class CVornixSpecialEvents : public CSpecialEvents
{
public:
    // The event type of a room open for a limited time.
    static constexpr char LIMITED_TIME_ROOM[] = "keshb_limitedTimeArena";

    // Picks the events whose cards and rooms are in the spotlight now; the game shows no
    // spotlight, so nothing is kept.
    void UpdateCachedSpotlightEvents() {}
};
