#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Game/Factories/BaseDataList.h"
#include "Game/Objects/Weapons/ProjectileSkinInfo.h"

// The projectile skins (and, as a second list, the tower skins) by skin id.
class CProjectileSkinDataList : public CBaseDataList<SProjectileSkinInfo>
{
public:
    CProjectileSkinDataList();
    ~CProjectileSkinDataList() override;

    // A new record (the caller owns it): a copy of base, or an empty record without one, with
    // the maps of the named skins merged in, in order. A key already present takes only the later
    // sprite name; a new key arrives whole. An unknown name is asserted and skipped.
    SProjectileSkinInfo* BuildCombinedSkinData(const SProjectileSkinInfo* base, const std::vector<std::string>& names);
    // The records of the group (exact comparison), in list order.
    std::vector<SProjectileSkinInfo*> GetSkinsInGroup(const std::string& group) const;

protected:
    // One record; a mistyped key is logged and leaves the record out (null).
    SProjectileSkinInfo* Create(const JSONObject& definition, unsigned int index) override;
};
