#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/BaseApplication/BasePointers.h"
#include "Framework/NewFramework/BaseApplication/BaseScreen.h"
#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Graphics/Management/TextureLoader.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Math/Random/GlobalRandom.h"
#include "Framework/NewFramework/Platform/OSXFileIO.h"
#include "Game/Events/MatchNetworkEvents.h"
#include "Game/Events/NetworkEvents.h"
#include "Game/Factories/PowerFactory.h"
#include "Game/Factories/QuibFactory.h"
#include "Game/Factories/QuibSetFactory.h"
#include "Game/Factories/RoundFactory.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Factories/UpgradeFactory.h"
#include "Game/Factories/WeaponFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Application/GlobalGameValues.h"
#include "Game/Managers/AircraftManager.h"
#include "Game/Managers/ManualWeaponManager.h"
#include "Game/Managers/PathManager.h"
#include "Game/Managers/QuibManager.h"
#include "Game/Managers/RoundManager.h"
#include "Game/Managers/TowerManager.h"
#include "Game/Managers/WeaponTaskManager.h"
#include "Game/Objects/Game/Game.h"
#include "Game/Objects/Multiplayer/ConnectionInfoTracker.h"
#include "Game/Objects/Multiplayer/DisconnectHelper.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Quibs/Quib.h"
#include "Game/Objects/Rules/GameRules.h"
#include "Game/Objects/Weapons/ModifierStack.h"
#include "Game/Objects/Weapons/WeaponTasks/Projectile.h"
#include "Game/Screens/Generic/Game/GameScreen.h"
#include "Game/Screens/Screens.h"
#include "tests/Support/EventRecorder.h"

// Unloads the match from the screen root it was loaded under and runs the root's frames until
// the root has let it go (at most three), as the screen manager would.
inline void UnloadFromRoot(CBaseScreen& root, CBaseScreen* match)
{
    root.Unload(match);
    SGameTime time;
    time.fDeltaTime = 1.0f / 60.0f;
    for (int pass = 0; pass < 3 && root.GetScreenRecursive("GameScreen") != nullptr; ++pass)
    {
        root._ProcessVector(time);
        root._Cleanup();
    }
}

// The application's side of a match, built headless over the shipped content: the screen's own
// bag with its managers and factories, an event manager, a player profile kept in memory, the
// disconnect helper and the connection tracker. Open() makes "GameScreen" through the screen
// list and initialises it with a packet, as the lobby and the main menu do. Every event the
// match would send to the opponent is recorded.
class CGameScreenWorld
{
public:
    static constexpr int kWidth = 1024;
    static constexpr int kHeight = 768;

    CGameScreenWorld() : bag(IBasePointers()), textureLoader(nullptr), textures(&textureLoader, &fileIO)
    {
        CModifierStack::ResetIdCounter();
        CProjectile::ResetProjIDs();
        CQuib::ResetIdPool();
        CGlobalRandom::Reset();
        g_bSkipGameConnection = false;
        SetNetworkEventRecorder(&sent);
        CGlobalVariables* globals = CGlobalVariables::Instance();
        globals->screenWidth = kWidth;
        globals->screenHeight = kHeight;
        globals->uiParadigm = UIParadigm_Tablet;

        profile.CanSave = false;
        bag.m_pFileIO = &fileIO;
        bag.m_pTextureManager = &textures;
        bag.m_pEventManager = &events;
        bag.m_pPlayerProfile = &profile;
        bag.m_pDisconnectHelper = &helper;
        bag.m_pConnectionInfoTracker = &tracker;
        bag.m_pQuibManager = &quibManager;
        bag.m_pWeaponTaskManager = &tasks;
        bag.m_pTowerManager = &towerManager;
        bag.m_pRoundManager = &rounds;
        bag.m_pPathManager = &paths;
        bag.m_pAircraftManager = &aircraft;
        bag.m_pManualWeaponManager = &manualWeapons;
        bag.m_pRoundFactory = &roundFactory;
        bag.m_pWeaponFactory = &weapons;
        bag.m_pUpgradeFactory = &upgrades;
        bag.m_pQuibFactory = &quibs;
        bag.m_pTowerFactory = &towers;
        bag.m_pQuibSetFactory = &quibSets;
        bag.m_pPowerFactory = &powers;
        bag.UpdatePointers();
    }

    ~CGameScreenWorld()
    {
        delete screen;
        screen = nullptr;
        towers.StopCacheThread();
        bag.Nullify();
        SetNetworkEventRecorder(nullptr);
        REZodedudad::DestroyInstance();
    }

    // A packet of the main menu's offline kind: both players with the starter loadout, no live
    // opponent.
    static SGameScreenPacket OfflinePacket(int localSide = 0)
    {
        SGameScreenPacket packet;
        packet.playerIndex = localSide;
        packet.gameModeNames = {"Default/Default.mode", "Difficulty/Medium.mode", "Modes/Assault.mode"};
        packet.mapName = "park";
        packet.networked = false;
        packet.privateMatch = true;
        for (SPlayerPacket& player : packet.players)
        {
            player.towers = {"RodoDiridi", "TackTower", "BombTower"};
            player.powers = {"TrackPower_RedHotSpikes", "TowerPower_Boost", "QuibPower_Boost"};
        }
        return packet;
    }

    CGameScreen* Open(const SGameScreenPacket& packet)
    {
        delete screen;
        CQuibsBaseScreen* made = GetScreenForParadigm("GameScreen", UIParadigm_Tablet, &bag);
        screen = dynamic_cast<CGameScreen*>(made);
        EXPECT_NE(screen, nullptr) << "\"GameScreen\" is not in the screen list";
        if (screen == nullptr)
        {
            delete made;
            return nullptr;
        }
        screen->Init(new SGameScreenPacket(packet));
        return screen;
    }

    // Frames of the given length until the match has started and then `frames` more.
    void Frames(int frames, float delta = 1.0f / 60.0f)
    {
        for (int frame = 0; frame < frames; ++frame)
        {
            SGameTime time;
            time.fDeltaTime = delta;
            total += delta;
            time.dTotalTime = total;
            screen->Process(time);
        }
    }

    CGameProfile* Profile(int side) const
    {
        CGame* game = screen->GetSideGame(side);
        return game != nullptr ? game->GetGameProfile() : nullptr;
    }

    // The recorded events of one kind, read back from their stream form.
    template <class T> std::vector<T> Sent() const
    {
        std::vector<T> out;
        for (const SSentNetworkEvent& event : sent)
        {
            T payload;
            if (event.type != payload.type)
                continue;
            CNetworkEventReader reader(event.bytes.data(), event.bytes.size());
            payload.Deserialise(reader);
            out.push_back(payload);
        }
        return out;
    }
    size_t CountSent(uint32_t type) const
    {
        size_t count = 0;
        for (const SSentNetworkEvent& event : sent)
            count += event.type == type ? 1 : 0;
        return count;
    }

    std::vector<SSentNetworkEvent> sent;
    OSXFileIO fileIO;
    CGameSystemPointers bag;
    CTextureLoader textureLoader;
    CTextureManager textures;
    CEventManager events;
    CPlayerProfileV1 profile;
    CDisconnectHelper helper;
    CConnectionInfoTracker tracker;
    CWeaponFactory weapons;
    CUpgradeFactory upgrades;
    CQuibFactory quibs;
    CTowerFactory towers;
    CQuibSetFactory quibSets;
    CPowerFactory powers;
    CRoundFactory roundFactory;
    CQuibManager quibManager;
    CWeaponTaskManager tasks;
    CTowerManager towerManager;
    CRoundManager rounds;
    CPathManager paths;
    CAircraftManager aircraft;
    CManualWeaponManager manualWeapons;
    CGameScreen* screen = nullptr;
    double total = 0.0;
};
