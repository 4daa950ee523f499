#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/BaseApplication/BasePointers.h"
#include "Game/Factories/PowerFactory.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Application/GameSystemPointers.h"

// A power factory over a small pointer bag, given definitions in the test instead of from files.
struct SPowerTreeWorld
{
    SPowerTreeWorld()
    {
        bag.m_pTowerFactory = &towers;
        bag.m_pPowerFactory = &powers;
        towers.SetGameSystemPointers(&bag);
        powers.SetGameSystemPointers(&bag);
    }
    ~SPowerTreeWorld()
    {
        towers.StopCacheThread();
        bag.Nullify();
    }
    SPowerTreeWorld(const SPowerTreeWorld&) = delete;
    SPowerTreeWorld& operator=(const SPowerTreeWorld&) = delete;

    // Caches the definition of a power type of the category with its listed price and the
    // powers it requires.
    SPowerInfo* Define(ePowerType type, const char* category, int64_t unlockCost,
                       const nlohmann::json& required = nlohmann::json::array())
    {
        const std::string name = powers.FlagToString(CPowerFactory::eCategory_PowerType, type);
        const nlohmann::json object = {{"TypeName", name},
                                       {"Category", category},
                                       {"UnlockCost", unlockCost},
                                       {"RequiresUnlocked", required},
                                       {"Description", "About " + name},
                                       {"Icon", "icon_" + name},
                                       {"TargetingSide", "Self"},
                                       {"TargetingMode", "First"}};
        return powers.GetInfo(object, name + ".power");
    }

    // The category's whole tree (base and three paths of four), every power at one price.
    void DefineTree(ePowerType base, const char* category, int64_t unlockCost)
    {
        Define(base, category, 0);
        for (ePowerType power = base + 1; power <= base + 12; ++power)
            Define(power, category, unlockCost);
    }

    CGameSystemPointers bag{IBasePointers()};
    CTowerFactory towers;
    CPowerFactory powers;
};
