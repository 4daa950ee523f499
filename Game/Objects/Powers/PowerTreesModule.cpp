#include "Game/Objects/Powers/PowerTreesModule.h"

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Debug/Logging.h"

#include "BuildInfo.h"

namespace
{
// Build settings: the keys of the blobs written before and from module version 4.
constexpr CSaveModule::Key c_PowerTreesKeyBefore4 = CSaveModule::KeyFromHex(KESH5_POWER_TREES_KEY_OLD);
constexpr CSaveModule::Key c_PowerTreesKeyFrom4 = CSaveModule::KeyFromHex(KESH5_POWER_TREES_KEY);
} // namespace

CPowerTreesModule::CPowerTreesModule() : CSaveModule("power_trees") {}

void CPowerTreesModule::Reset()
{
    m_sState.clear();
    DiscardKeptBlob();
}

std::string CPowerTreesModule::InternalSave() const
{
    return m_sState.empty() ? std::string("{}") : m_sState;
}

bool CPowerTreesModule::InternalLoad(const std::string& text, int /*version*/)
{
    nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object())
    {
        LOG_ERROR("Failed to parse %s", text.c_str());
        return false;
    }
    m_sState = parsed.dump();
    return true;
}

CSaveModule::Key CPowerTreesModule::GetKey(int version) const
{
    return version < 4 ? c_PowerTreesKeyBefore4 : c_PowerTreesKeyFrom4;
}
