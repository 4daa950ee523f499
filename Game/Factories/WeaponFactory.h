#pragma once

#include <memory>
#include <vector>

#include "Game/Factories/BaseFactory.h"
#include "Game/Objects/Weapons/QuibTargetingFilter.h"
#include "Game/Objects/Weapons/Weapon.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTaskDeleter.h"
#include "Game/Utilities/FlagStringConvertor.h"

// One weapon definition. So far it holds the weapon as read, which instances copy, and the quib
// filter its tower targets with.
struct SWeaponInfo
{
    std::unique_ptr<CWeapon> prototype;
    CQuibTargetingFilter targetingFilter;
};

// Weapon definitions by file name (tower type, a slash, weapon name and ".weapon"), and the
// weapons built from them. So far a definition is any file with content, and an upgrade patch
// only counts the task patches it carries.
class CTowerTargetingFilter;

class CWeaponFactory : public CBaseFactory<SWeaponInfo, CWeapon>, public CFlagStringConvertor
{
public:
    // The categories of the weapon definitions' name tables.
    enum eCategory : unsigned int
    {
        eCategory_DamageType = 1,
    };

    explicit CWeaponFactory(std::shared_ptr<tFactoryData> data = nullptr);

    // Null for an empty object: a missing file names no weapon.
    SWeaponInfo* Create(const JSONObject& object) override;
    CWeapon* Instantiate(SWeaponInfo* info) override;

    // A new factory over the same definitions, for another pointer bag (when given).
    CWeaponFactory* Clone(CGameSystemPointers* pointers);

    // Appends the live top-level tasks of one firing of the weapon. No task tree is read yet,
    // so nothing is appended.
    void ConstructTasksForWeapon(CWeapon* weapon, std::vector<tWeaponTaskPtr>& tasks);

    // Applies one upgrade patch of path to the weapon; no weapon, nothing.
    void ApplyUpgrade(CWeapon* weapon, const JSONObject& patch, unsigned int path);
    // Builds the weapon's tasks once so their assets are cached, and drops them.
    void CacheWeapon(CWeapon* weapon);
    // Reads filter terms into a tower filter; mode 0 include, 1 exclude. Tower filters take no
    // terms yet, so nothing is read.
    void CreateFilterTerms(const JSONObject& object, CTowerTargetingFilter& filter, unsigned int mode);
};
