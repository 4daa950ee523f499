#include "Game/Factories/PrizeDataList.h"

#include <iterator>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Game/Factories/BaseDataListImpl.h"

template class CBaseDataList<SPrizeInfo>;

namespace
{
const std::string kPrizeTypeNames[] = {"Uninitialised", "Medallions",  "Energy", "ArenaEntry",  "OneUseTower",
                                       "ClubAccess",    "GuildSymbol", "Spins",  "ProfileSkin", "DecalUnlock",
                                       "CardUnlock",    "TowerUnlock", "Badge"};

// Keys of the wrong kind count as absent.
void PrizeReadString(const JSONObject& object, const char* key, std::string& out)
{
    const auto found = object.find(key);
    if (found != object.end() && found->second.is_string())
        out = found->second.get<std::string>();
}

void PrizeReadSigned(const JSONObject& object, const char* key, int32_t& out)
{
    const auto found = object.find(key);
    if (found == object.end() || !found->second.is_number_integer())
        return;
    const nlohmann::json& value = found->second;
    if (value.is_number_unsigned() ? value.get<uint64_t>() <= INT32_MAX
                                   : (value.get<int64_t>() >= INT32_MIN && value.get<int64_t>() <= INT32_MAX))
        out = static_cast<int32_t>(value.get<int64_t>());
}
} // namespace

CPrizeDataList::CPrizeDataList() : CBaseDataList()
{
    m_ListName = "Prizes";
    m_KeyLabel = "Name";
    LoadCategory(0, kPrizeTypeNames, static_cast<unsigned int>(std::size(kPrizeTypeNames)), eIndexingMode_Flag);
}

bool CPrizeDataList::IsPrizeTypeName(const std::string& name)
{
    // Every name of a flag category has a bit; an unknown one has none.
    return !name.empty() && StringToFlag(0, name) != 0;
}

SPrizeInfo* CPrizeDataList::Create(const JSONObject& definition, unsigned int /*index*/)
{
    auto* prize = new SPrizeInfo();
    PrizeReadString(definition, "Name", prize->name);
    std::string type;
    PrizeReadString(definition, "Type", type);
    if (!IsPrizeTypeName(type))
    {
        const std::string message = "Failed to load Prize for type " + type;
        BR_ASSERT(false, message.c_str());
    }
    prize->type = static_cast<uint32_t>(IsPrizeTypeName(type) ? StringToFlag(0, type) : 0);
    PrizeReadString(definition, "SubType", prize->subType);
    PrizeReadString(definition, "ID", prize->id);
    PrizeReadString(definition, "Description", prize->description);
    PrizeReadString(definition, "Icon", prize->icon);
    if (const auto found = definition.find("Quantity");
        found != definition.end() && found->second.is_number_integer() &&
        (found->second.is_number_unsigned() || found->second.get<int64_t>() >= 0) &&
        found->second.get<uint64_t>() <= UINT32_MAX)
        prize->quantity = found->second.get<uint32_t>();
    PrizeReadSigned(definition, "MaxStacks", prize->maxStacks);
    PrizeReadString(definition, "WheelGraphic", prize->wheelGraphic);
    PrizeReadSigned(definition, "MaxOnWheel", prize->maxOnWheel);
    return prize;
}
