#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Game/Events/EnergyUpdated.h"
#include "Game/Events/NetworkEvents.h"
#include "Game/Events/OutOfEnergyEvent.h"
#include "Game/Events/QuibBoostFiredEvent.h"
#include "Game/Events/TowerBoostFiredEvent.h"
#include "Game/Factories/PowerFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Rules/GameRules.h"
#include "Game/Objects/UserInterface/PowerButton.h"
#include "Game/Screens/Generic/Game/GameScreen.h"
#include "tests/Support/EventCounter.h"
#include "tests/Support/EventRecorder.h"

// The energy total an update announces.
inline uint64_t EnergyTotalOf(const CEnergyUpdated& event)
{
    return event.m_uTotal;
}

// One call of a power factory's firing, as the button or the screen made it.
struct SFiredPower
{
    uint64_t power = 0;
    CVec2 position;
    int firingSide = 0;
    int targetSide = 0;
    uint32_t seed = 0;
    bool sendPlayedEvent = false;
};

// An in-game screen that records the powers it would fire in place of firing them.
class CRecordingGameScreen : public CGameScreen
{
public:
    using CGameScreen::CGameScreen;
    std::vector<SFiredPower> fired;

protected:
    void FirePowerTasks(uint64_t power, const CVec2& position, int firingSide, int targetSide) override
    {
        fired.push_back({power, position, firingSide, targetSide, 0, false});
    }
};

// A power button that records what it would fire, save and report.
class CRecordingPowerButton : public CPowerButton
{
public:
    using CPowerButton::CPowerButton;
    std::vector<SFiredPower> fired;
    int saves = 0;
    std::vector<std::vector<std::pair<std::string, std::string>>> reports;

protected:
    void FirePowerTasks(uint64_t power, CVec2 position, int firingSide, int targetSide, uint32_t seed,
                        bool sendPlayedEvent) override
    {
        fired.push_back({power, position, firingSide, targetSide, seed, sendPlayedEvent});
    }
    void SaveProfile() override { ++saves; }
    void SendUsedPowerUp(const std::vector<std::pair<std::string, std::string>>& fields) override
    {
        reports.push_back(fields);
    }
};

// Two sides of a match on one screen tree: each with its own events, rules and game profile;
// the player's profile and the power definitions are the local side's. Side 0 plays here.
class CPowerButtonWorld
{
public:
    CPowerButtonWorld()
    {
        CGlobalVariables::DestroyInstance();
        CGlobalVariables::Instance()->screenWidth = 480;
        CGlobalVariables::Instance()->screenHeight = 321;
        for (int side = 0; side < 2; ++side)
        {
            IBasePointers base;
            base.m_pInput = &input;
            base.m_pEventManager = &events[side];
            bags[side] = std::make_unique<CGameSystemPointers>(base);
            bags[side]->m_pGameRules = &rules[side];
            bags[side]->m_pPowerFactory = &powers;
            bags[side]->m_pPlayerProfile = &player;
            profiles[side].SetGameSystemPointers(bags[side].get());
            profiles[side].m_PlayerIndex = side;
            bags[side]->m_pGameProfile = &profiles[side];
            rules[side].GetInfo().PowerEnergyCost = 5;
            rules[side].GetInfo().PowerGlobalCooldown = 4.0f;
        }
        screens = std::make_unique<CScreenManager>(bags[0].get());
        bags[0]->m_pScreenManager = screens.get();
        bags[1]->m_pScreenManager = screens.get();
        screen = new CRecordingGameScreen(bags[0].get());
        screens->Load(screen, nullptr, 0.0f, {});
        screen->SetSide(0, bags[0].get(), nullptr);
        screen->SetSide(1, bags[1].get(), nullptr);
        screen->SetLocalSideIndex(0);
        player.m_uEnergy = 20;
        profiles[0].m_GameStartTime = "2026-12-14 10:00:00";
        SetNetworkEventRecorder(&sent);
    }
    ~CPowerButtonWorld()
    {
        SetNetworkEventRecorder(nullptr);
        screens.reset();
        // The bags would delete what they point at; the world owns all of it.
        for (auto& bag : bags)
        {
            bag->m_pScreenManager = nullptr;
            bag->Nullify();
        }
        REZodedudad::DestroyInstance();
        BRManager::ResetForTests();
        CGlobalVariables::DestroyInstance();
    }

    // A power's definition, with a ready tracker on the side that allows it uses.
    SPowerInfo* Define(uint64_t type, uint64_t category, uint32_t placement, uint32_t targeting, int uses = 3,
                       int side = 0)
    {
        SPowerInfo* info =
            powers.GetInfo(JSONObject(), powers.FlagToString(CPowerFactory::eCategory_PowerType, type) + ".power");
        info->TypeName = type;
        info->Category = category;
        info->PlacementMode = placement;
        info->TargetingSide = targeting;
        info->Count = uses;
        info->MaxCooldown = 10.0f;
        profiles[side].m_PowerTrackers.insert_or_assign(type,
                                                        PowerUseTracker(type, category, 0.0f, 10.0f, 10.0f, 0, uses));
        return info;
    }
    // The side's button for the power.
    std::unique_ptr<CRecordingPowerButton> Button(uint64_t type, int side = 0, bool sandbox = false,
                                                  bool freeUse = false)
    {
        return std::make_unique<CRecordingPowerButton>(&input, "Power_" + std::to_string(type), type, bags[side].get(),
                                                       bags[1 - side].get(), "powers_button", sandbox, false, freeUse);
    }
    static void Press(CPowerButton& button, eButtonMode mode)
    {
        SButtonCB cb(TOUCH_FLAG_0, BUTTON_STATE_NONE, mode, nullptr);
        button.ButtonPressed(&button, cb);
    }
    static void Click(CPowerButton& button) { Press(button, BUTTON_MODE_CLICK); }
    std::vector<uint32_t> SentKinds() const
    {
        std::vector<uint32_t> kinds;
        for (const SSentNetworkEvent& event : sent)
            kinds.push_back(event.type);
        return kinds;
    }

    CInput input;
    CEventManager events[2];
    CPowerFactory powers;
    CPlayerProfileV1 player;
    CGameRules rules[2];
    CGameProfile profiles[2];
    std::unique_ptr<CGameSystemPointers> bags[2];
    std::unique_ptr<CScreenManager> screens;
    CRecordingGameScreen* screen = nullptr; // owned by the screen tree
    std::vector<SSentNetworkEvent> sent;
};
