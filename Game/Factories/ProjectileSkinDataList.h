#pragma once

#include <memory>

#include "Game/Factories/BaseDataList.h"
#include "Game/Objects/Weapons/ProjectileSkinInfo.h"

// The projectile skins (and, as a second list, the tower skins) by skin id.
class CProjectileSkinDataList : public CBaseDataList<SProjectileSkinInfo>
{
public:
    CProjectileSkinDataList();

protected:
    SProjectileSkinInfo* Create(const JSONObject& definition, unsigned int index) override;
};
