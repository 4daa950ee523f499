#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "Game/Factories/BaseDataList.h"

class CPlayerProfileV1;

// One piece of a clan symbol's layer: its layout per colour scheme and whether it must be unlocked.
struct SGuildSymbolComponentInfo
{
    uint32_t uiIndex = 0; // the running index its file was read with; its load position
    std::string sID;
    // Layout files in "Assets/JSON/UILayout/Clan Symbol/", by colour scheme: light, dark, select,
    // player blue, player red.
    std::array<std::string, 5> aSpriteNames;
    std::string sDisplayName;
    int32_t iLayer = 0;
    bool bLocked = false;
    std::string sLockedDescription;

    // Open to the player: unlocked by default, or unlocked in the profile.
    bool IsAvailableTo(const CPlayerProfileV1* profile) const;
};

// The pieces of one symbol layer, read from "Assets/JSON/GuildSymbolComponents/Layer<n>/" and
// keyed by "ID" (else by the file's stem). Built once; main thread only.
class CGuildSymbolComponentDataList : public CBaseDataList<SGuildSymbolComponentInfo>
{
public:
    CGuildSymbolComponentDataList();

    // The folder of a layer's files.
    static std::string FolderOfLayer(int layer);

    // Every key is optional; a key of the wrong kind counts as absent.
    SGuildSymbolComponentInfo* Create(const JSONObject& object, unsigned int index) override;
};
