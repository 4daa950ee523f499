#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Game/Factories/BaseDataList.h"

// A profile skin: a look for the player's profile, sold for medallions or as a store product.
struct SProfileSkinInfo
{
    std::string ID;
    std::string DisplayName;
    std::string DisplayDescription;
    std::string DisplayIcon;
    std::string SkinSpriteName;
    bool Hide = false;
    uint64_t MedallionCost = 0;
    std::string ProductID;
};

// The profile skins by skin id ("ID"), read from their folder's "CacheList.json".
class CProfileSkinDataList : public CBaseDataList<SProfileSkinInfo>
{
public:
    CProfileSkinDataList();
    ~CProfileSkinDataList() override;

protected:
    // Every key optional; a wrongly typed value is logged and leaves the definition out.
    SProfileSkinInfo* Create(const JSONObject& definition, unsigned int index) override;
};
