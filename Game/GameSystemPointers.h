#pragma once

#include "Framework/NewFramework/BaseApplication/BasePointers.h"

class CAircraftManager;
class CGameProfile;
class CGameRules;
class CPlayerProfileV1;
class CQuibFactory;
class CRoundManager;
class CTowerFactory;
class CUpgradeFactory;
class CWeaponFactory;

// The bag through which game screens, objects and services reach the engine services and, as they
// are built, the game's own managers and factories.
class CGameSystemPointers : public IBasePointers
{
public:
    // Copies every engine pointer of the given record (taking a share of the connection manager).
    explicit CGameSystemPointers(const IBasePointers& basePointers);
    virtual ~CGameSystemPointers();

    CGameSystemPointers(const CGameSystemPointers&) = delete;
    CGameSystemPointers& operator=(const CGameSystemPointers&) = delete;

    // The game's services; none is owned by the bag.
    CTowerFactory* m_pTowerFactory = nullptr;
    CWeaponFactory* m_pWeaponFactory = nullptr;
    CQuibFactory* m_pQuibFactory = nullptr;
    CUpgradeFactory* m_pUpgradeFactory = nullptr;
    CAircraftManager* m_pAircraftManager = nullptr;
    CRoundManager* m_pRoundManager = nullptr;
    CPlayerProfileV1* m_pPlayerProfile = nullptr;
    // The slots a side fills for its match.
    CGameProfile* m_pGameProfile = nullptr;
    CGameRules* m_pGameRules = nullptr;
};
