#pragma once

#include <cstdint>
#include <string>

#include "Game/Factories/BaseDataList.h"
#include "Game/Utilities/FlagStringConvertor.h"

// The kinds of prize, one bit each.
namespace PrizeType
{
enum Enum : uint32_t
{
    Uninitialised = 1u << 0,
    Medallions = 1u << 1,
    Energy = 1u << 2,
    ArenaEntry = 1u << 3,
    OneUseTower = 1u << 4,
    ClubAccess = 1u << 5,
    GuildSymbol = 1u << 6,
    Spins = 1u << 7,
    ProfileSkin = 1u << 8,
    DecalUnlock = 1u << 9,
    CardUnlock = 1u << 10,
    TowerUnlock = 1u << 11,
    Badge = 1u << 12,
};
} // namespace PrizeType

// One prize the game can hand out.
struct SPrizeInfo
{
    std::string name;
    uint32_t type = PrizeType::Uninitialised; // 0 for a type name the list does not know
    std::string subType;
    std::string id; // the room, tower type or badge granted
    std::string description;
    std::string icon;
    uint32_t quantity = 0;
    int32_t maxStacks = -1; // negative: no limit
    std::string wheelGraphic;
    int32_t maxOnWheel = -1; // negative: no limit
};

// Prize definitions by "Name", read from a server-settings array.
class CPrizeDataList : public CBaseDataList<SPrizeInfo>, public CFlagStringConvertor
{
public:
    CPrizeDataList();

    // Whether the type table holds the name exactly.
    bool IsPrizeTypeName(const std::string& name);

protected:
    SPrizeInfo* Create(const JSONObject& definition, unsigned int index) override;
};
