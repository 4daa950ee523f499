#pragma once

#include <deque>
#include <memory>

#include "Framework/NewFramework/BaseApplication/BasePointers.h"
#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Game/Events/RoundStartedEvent.h"
#include "Game/Factories/QuibFactory.h"
#include "Game/Factories/WeaponFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/QuibManager.h"
#include "Game/Managers/RoundManager.h"
#include "Game/Managers/TowerManager.h"
#include "Game/Managers/WeaponTaskManager.h"
#include "Game/Objects/Maps/Map.h"
#include "Game/Objects/Quibs/Quib.h"
#include "Game/Objects/Rules/GameRules.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/Weapons/Weapon.h"
#include "Game/Objects/Weapons/WeaponSlot.h"

// One side with what towers and weapons reach through its bag: events, rounds, rules, quibs,
// towers, the task manager, the weapon factory and a map (bounds far beyond anything placed, an
// empty mask), as every started side has one. Towers placed here belong to the tower manager.
class CTowerTestWorld
{
public:
    CTowerTestWorld() : pointers(IBasePointers())
    {
        // The quib grid spans the design screen.
        CGlobalVariables::Instance()->screenWidth = 512;
        CGlobalVariables::Instance()->screenHeight = 384;
        pointers.m_pEventManager = &events;
        pointers.m_pRoundManager = &rounds;
        pointers.m_pGameRules = &rules;
        pointers.m_pQuibManager = &quibs;
        pointers.m_pTowerManager = &towers;
        pointers.m_pWeaponTaskManager = &tasks;
        pointers.m_pWeaponFactory = &factory;
        worldMap.SetBounds(RectStruct{.minX = -1.0e6f, .maxX = 1.0e6f, .minY = -1.0e6f, .maxY = 1.0e6f});
        pointers.m_pMap = &worldMap;
        quibs.SetGameSystemPointers(&pointers);
        towers.SetGameSystemPointers(&pointers);
        rounds.SetGameSystemPointers(&pointers);
    }
    ~CTowerTestWorld()
    {
        towers.Clear();
        quibs.Clear();
        tasks.Clear();
        // The round manager outlives the bag and talks through it when it is destroyed.
        rounds.SetGameSystemPointers(nullptr);
        pointers.Nullify();
        CGlobalVariables::DestroyInstance();
    }
    CTowerTestWorld(const CTowerTestWorld&) = delete;
    CTowerTestWorld& operator=(const CTowerTestWorld&) = delete;

    // A weapon that fires whenever it may: no target needed, no wind-up, no cooldown.
    static CWeapon* EagerWeapon()
    {
        auto* weapon = new CWeapon();
        weapon->m_bRequiresTargetToFire = false;
        weapon->m_TargetRange = 100.0f;
        return weapon;
    }

    // A tower at a position with the given weapons in enabled slots, not yet on the map.
    CBaseTower* MakeTower(const CVec2& position, std::initializer_list<CWeapon*> weapons)
    {
        auto* tower = new CBaseTower();
        tower->SetXY(position);
        for (CWeapon* weapon : weapons)
        {
            auto& slot = tower->m_WeaponSlots.emplace_back(std::make_unique<CWeaponSlot>(weapon));
            slot->m_bEnabled = true;
        }
        tower->SetGameSystemPointers(&pointers);
        for (const auto& slot : tower->m_WeaponSlots)
        {
            if (slot->GetWeapon() != nullptr)
                slot->GetWeapon()->SetUserTower(tower, true);
        }
        return tower;
    }
    // The same, placed on the map.
    CBaseTower* PlaceTower(const CVec2& position, std::initializer_list<CWeapon*> weapons)
    {
        CBaseTower* tower = MakeTower(position, weapons);
        towers.Add(tower);
        return tower;
    }

    // A small quib at a position, its distance along the path given; the grid is rebuilt.
    CQuib* PlaceQuib(const CVec2& position, float distance, uint64_t statusEffects = 0)
    {
        SQuibInfo& info = infos.emplace_back();
        info.type = QT_Red;
        info.RBE = 1;
        info.radius = 5.0f;
        auto* quib = new CQuib;
        quib->m_pInfo = &info;
        quib->m_pGameSystemPointers = &pointers;
        quibs.Add(std::unique_ptr<CQuib>(quib));
        quib->SetXY(position);
        quib->m_Distance = distance;
        quib->m_StatusEffects = statusEffects;
        quibs.RebuildGrid();
        return quib;
    }

    // Announces a round of the given length as the round manager does.
    void StartRound(float duration)
    {
        rounds.SetRoundActive(true);
        events.SendEvent(std::make_unique<CRoundStartedEvent>(++round, duration));
    }

    static SGameTime Step(float seconds = 1.0f / 60.0f)
    {
        SGameTime time;
        time.fDeltaTime = seconds;
        return time;
    }

    CMap worldMap; // before everything that may hold its modifiers
    CEventManager events;
    CRoundManager rounds;
    CGameRules rules;
    CQuibManager quibs;
    CTowerManager towers;
    CWeaponTaskManager tasks;
    CWeaponFactory factory;
    std::deque<SQuibInfo> infos;
    int round = 0;
    CGameSystemPointers pointers;
};
