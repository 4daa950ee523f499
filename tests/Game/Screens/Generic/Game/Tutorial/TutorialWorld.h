#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Framework/NewFramework/Events/Observer.h"
#include "Game/Events/PopupEvent.h"
#include "Game/Objects/Waves/QuibWave.h"
#include "Game/Screens/Generic/Game/GameHudScreen.h"
#include "Game/Screens/Generic/Game/Tutorial/TutorialOverlayScreen.h"
#include "Game/Screens/Generic/Menu/TransitionScreen.h"
#include "tests/Game/Screens/Generic/Game/GameScreenWorld.h"

// Every tip asked for on a manager, by tip number (the lowest bit of each request).
class CTipRequests : public CObserver<CTipPopupEvent>
{
public:
    explicit CTipRequests(CEventManager* events) { Subscribe(events); }
    void HandleEvent(CTipPopupEvent* event) override
    {
        for (int tip = 0; tip < 32; ++tip)
        {
            if ((event->m_uTipID & (1u << tip)) != 0)
            {
                asked.push_back(tip);
                break;
            }
        }
    }
    bool Asked(int tip) const
    {
        for (int seen : asked)
        {
            if (seen == tip)
                return true;
        }
        return false;
    }
    std::vector<int> asked;
};

// A tutorial match on a screen root: the match's rules load the tutorial screens, so its HUD
// carries the tower tutorial's overlay. Tips asked for are recorded.
class CTutorialWorld
{
public:
    // How the match is started: the plain offline packet, or the main menu's own tutorial start
    // (a private practice match, which counts as no match played).
    enum EStart
    {
        Offline,
        AsTheMenuStartsIt,
    };
    explicit CTutorialWorld(EStart start = Offline)
    {
        CTutorialOverlayScreen::ResetOpponentLeakCount();
        CGameScreen::ResetGameIdCounter();
        root.CopyFrom(world.bag);
        SGameScreenPacket packet = CGameScreenWorld::OfflinePacket();
        packet.gameModeNames.push_back("Modes/Tutorial.mode");
        if (start == AsTheMenuStartsIt)
        {
            packet.gameMode = GM_Training;
            packet.privateMatch = true;
        }
        game = world.Open(packet);
        world.screen = nullptr; // the root owns it from here
        if (game != nullptr)
        {
            root.Load(game, nullptr, 0.0f, {});
            overlay = game->GetScreenRecursive<CTutorialOverlayScreen>("TutorialOverlayScreen");
            hud = game->GetScreenRecursive<CGameHudScreen>("GameHudScreen");
        }
    }
    ~CTutorialWorld()
    {
        tips.Subscribe(nullptr);
        while (!root.GetChildren().empty())
        {
            CBaseScreen* child = root.GetChildren().back();
            root.RemoveScreen(child);
            delete child;
        }
    }

    CGameSystemPointers* Opponent() const { return game->GetSidePointers(1); }
    CGameProfile* Money() const
    {
        CGame* local = game->GetSideGame(0);
        return local != nullptr ? local->GetGameProfile() : nullptr;
    }
    void See(std::initializer_list<int> seen)
    {
        for (int tip : seen)
            world.profile.TipsSeen |= 1 << tip;
    }
    void Step(int id, bool on) { world.events.SendEvent(std::make_unique<STutorialEvent>(id, on)); }
    void CloseTip(int tip) { world.events.SendEvent(std::make_unique<CTipScreenClosedEvent>(tip)); }
    // Whether the match has left for the front end.
    bool Left() const
    {
        for (const CBaseScreen* child : root.GetChildren())
        {
            if (dynamic_cast<const CTransitionScreen*>(child) != nullptr)
                return true;
        }
        return false;
    }

    CGameScreenWorld world;
    CBaseScreen root{"Root"};
    CGameScreen* game = nullptr;
    CTutorialOverlayScreen* overlay = nullptr;
    CGameHudScreen* hud = nullptr;
    CTipRequests tips{&world.events};
};
