#pragma once

#include "Game/Application/GameSystemPointers.h"
#include "Game/Application/Startup/LoadedObjects.h"

class CGameContext;

// Fills the application's pointer bag during content loading, one step a call in content
// loading's order: the game's objects, the bag over them (which takes the engine's event manager
// for good), its later lists, the skins, the track list with the hints, canned chat, the news
// panels' manager and the player's profile. What the application makes and the bag only lends
// (the ad manager, the mass user lookup, the gifting manager, the profile's tower names) stays
// the application's. Lives for one content loading. Main thread only.
class CGameBagBuilder
{
public:
    // The objects are the application's owners that the builder fills.
    CGameBagBuilder(const CGameContext& context, const SLoadedObjects& objects);
    // What MakeBag has not taken yet goes with the builder.
    ~CGameBagBuilder();
    CGameBagBuilder(const CGameBagBuilder&) = delete;
    CGameBagBuilder& operator=(const CGameBagBuilder&) = delete;

    // --- In this order ---
    void MakeObjects();
    // The bag, with no matchmaking manager until real-time networking starts.
    void MakeBag();
    void AddLaterLists();
    void LoadSkins();
    void LoadTrackListAndHints();
    void LoadCannedChat();
    void AddEventsPanelManager();
    // The profile's file and tower names, what the managers load, and the live profile.
    void LoadPlayerProfile();

private:
    const CGameContext& m_context;
    SLoadedObjects m_objects;
    // Made by MakeObjects, taken by MakeBag.
    CGameSystemPointers::SGameObjects m_Objects;
};
