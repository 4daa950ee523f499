#pragma once

#include "Framework/NewFramework/BaseApplication/BasePointers.h"
#include "Game/Factories/QuibFactory.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Factories/UpgradeFactory.h"
#include "Game/Factories/WeaponFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/AircraftManager.h"

class CBaseFileIO;
class CTextureManager;

// The game's definition factories over one pointer bag, as content loading sets them up, for
// readers of definitions that do without the whole game. The bag only lends them: it forgets
// them before any of them goes.
struct SDefinitionFactories
{
    explicit SDefinitionFactories(CBaseFileIO* files, CTextureManager* textures = nullptr)
    {
        bag.m_pFileIO = files;
        bag.m_pTextureManager = textures;
        bag.m_pWeaponFactory = &weapons;
        bag.m_pUpgradeFactory = &upgrades;
        bag.m_pQuibFactory = &quibs;
        bag.m_pTowerFactory = &towers;
        bag.m_pAircraftManager = &aircraft;
        weapons.SetGameSystemPointers(&bag);
        upgrades.SetGameSystemPointers(&bag);
        quibs.SetGameSystemPointers(&bag);
        towers.SetGameSystemPointers(&bag);
    }
    ~SDefinitionFactories()
    {
        towers.StopCacheThread();
        bag.Nullify();
    }
    SDefinitionFactories(const SDefinitionFactories&) = delete;
    SDefinitionFactories& operator=(const SDefinitionFactories&) = delete;

    CGameSystemPointers bag{IBasePointers()};
    CWeaponFactory weapons;
    CUpgradeFactory upgrades;
    CQuibFactory quibs;
    CTowerFactory towers;
    CAircraftManager aircraft;
};
