#include "Game/Factories/QuibSetFactory.h"

#include <cmath>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Game/Factories/BaseFactoryImpl.h"
#include "Game/Factories/QuibFactory.h"
#include "Game/Objects/Rules/GameRules.h"

template class CBaseFactory<SQuibSetInfo, SQuibSetInfo>;

namespace
{
const std::string kQuibSetTypeNames[] = {
    "<UnknownQuibSet>", "RedGroup1",     "BlueSpaced1",    "BlueGroup1",  "PinkSpaced1",   "GreenGroup1",
    "BlackSpaced1",     "YellowGroup1",  "WhiteSpaced1",   "PinkGroup1",  "LeadSpaced1",   "WhiteGroup1",
    "ZebraSpaced1",     "BlackGroup1",   "RainbowSpaced1", "ZebraGroup1", "RainbowGroup1", "LeadGroup1",
    "CeramicSpaced1",   "CeramicGroup1", "DIVUSpaced1",    "DIVUGroup1",  "ZUDSpaced1",    "ZUDGroup1",
    "ZEZUSpaced1",      "ZEZUGroup1"};
} // namespace

uint32_t SQuibSetInfo::CalculateUnlockRound(const CGameRules& rules, unsigned int reduction, unsigned int unlockRound)
{
    // The offset, in signed arithmetic; a negative base is 0.
    const int64_t base = static_cast<int64_t>(unlockRound) + rules.GetInfo().QuibUnlockRoundOffset;
    const uint32_t clamped = base < 0 ? 0 : static_cast<uint32_t>(std::min<int64_t>(base, UINT32_MAX));
    // The multiplier, truncated.
    const float product = static_cast<float>(clamped) * rules.GetInfo().QuibUnlockRoundMultiplier;
    const uint32_t scaled =
        !(product > 0.0f) ? 0 : (product >= 4294967040.0f ? UINT32_MAX : static_cast<uint32_t>(product));
    // The reducing towers, never past 0.
    return reduction > scaled ? 0 : scaled - reduction;
}

CQuibSetFactory::CQuibSetFactory(std::shared_ptr<tFactoryData> data) : CBaseFactory(std::move(data))
{
    m_Path = "Assets/JSON/QuibSetDefinitions/";
    LoadCategory(0, kQuibSetTypeNames, std::size(kQuibSetTypeNames), eIndexingMode_Flag);
}

SQuibSetInfo* CQuibSetFactory::Create(const JSONObject& object)
{
    // A negative count or round would wrap round to a huge unsigned one (a send of four billion
    // quibs, a set that never unlocks): such a set is refused whole.
    for (const char* key : {"Quantity", "UnlockRound"})
    {
        const auto value = object.find(key);
        if (value != object.end() && value->second.is_number_integer() && !value->second.is_number_unsigned() &&
            value->second.get<int64_t>() < 0)
        {
            const auto type = object.find("Type");
            LOG_ERROR("Quib set %s: negative \"%s\" %lld refused",
                      type != object.end() && type->second.is_string() ? type->second.get<std::string>().c_str() : "?",
                      key, static_cast<long long>(value->second.get<int64_t>()));
            return nullptr;
        }
    }
    auto* info = new SQuibSetInfo();
    const auto reads = [&]
    {
        unsigned long long type = 0;
        m_Reader.Read(type, "Type", *this, 0);
        info->Type = static_cast<uint32_t>(type);
        std::string quib;
        m_Reader.Read(quib, "QuibType");
        CQuibFactory* quibs = m_pGameSystemPointers != nullptr ? m_pGameSystemPointers->m_pQuibFactory : nullptr;
        info->QuibType = quibs != nullptr ? static_cast<uint32_t>(quibs->StringToFlag(0, quib)) : 0;
        m_Reader.Read(info->Quantity, "Quantity");
        m_Reader.Read(info->Interval, "Interval");
        m_Reader.Read(info->Cost, "Cost");
        m_Reader.Read(info->IncomeChange, "IncomeChange");
        m_Reader.Read(info->UnlockRound, "UnlockRound");
    };
    // A set read in part keeps what it has, by design of the definitions: no message.
    ReadDefinition(object, false, reads);
    return info;
}

SQuibSetInfo* CQuibSetFactory::Instantiate(SQuibSetInfo* /*info*/)
{
    return nullptr;
}

SQuibSetInfo* CQuibSetFactory::GetQuibSetInfo(unsigned int type)
{
    return GetInfo(FlagToString(0, type) + ".quibset");
}
