#include "Framework/NewFramework/Networking/BRAPI/BRError.h"

namespace
{
struct SLoginServiceName
{
    const char* name;
    const char* prefix;
};

// By value, 0 to 7.
const SLoginServiceName kLoginServices[] = {
    {"cache", "cache_"},   {"email", "nimbo_"},     {"gamecenter", "gc_"}, {"facebook", "fb_"},
    {"googleplay", "gp_"}, {"gamecircle", "gcir_"}, {"steam", "steam_"},   {"apple", "apl_"},
};
constexpr int kLoginServiceCount = static_cast<int>(sizeof(kLoginServices) / sizeof(kLoginServices[0]));

const char* const kServiceActions[] = {"login", "create", "zelk"};
} // namespace

BRError::BRError(const BRErrorType& type, const std::string& reason, const std::string& typeText,
                 const std::string& fix, int code)
    : m_type(type), m_sTypeText(typeText), m_sReason(reason), m_sFix(fix), m_iCode(code)
{
}

bool BRError::IsValid() const
{
    return m_type != BRERROR_NONE || !m_sTypeText.empty() || !m_sReason.empty() || !m_sFix.empty();
}

std::string GetServiceActionStringFromEnum(const eBRServiceAction& action)
{
    if (action == BRACTION_IN_BLACKBOARD)
        return "In Blackboard";
    if (action < 0 || action > BRACTION_ZELK)
        return "INVALID";
    return kServiceActions[action];
}

std::string GetLoginServiceStringFromEnum(const eBRLoginService& service)
{
    if (service == BRLOGIN_IN_BLACKBOARD)
        return "In Blackboard";
    if (service < 0 || service >= kLoginServiceCount)
        return "INVALID";
    return kLoginServices[service].name;
}

eBRLoginService GetLoginServiceEnumFromString(const std::string& text)
{
    for (int i = 0; i < kLoginServiceCount; ++i)
    {
        if (text == kLoginServices[i].name)
            return static_cast<eBRLoginService>(i);
    }
    return BRLOGIN_INVALID;
}

eBRLoginService FindLoginServiceEnumInString(const std::string& text)
{
    for (int i = 0; i < kLoginServiceCount; ++i)
    {
        if (text.find(kLoginServices[i].name) != std::string::npos ||
            text.find(kLoginServices[i].prefix) != std::string::npos)
            return static_cast<eBRLoginService>(i);
    }
    return BRLOGIN_INVALID;
}

eBRLoginService GetLoginServiceEnumFromKey(const std::string& key)
{
    const std::string stem = key.substr(0, key.find('_'));
    if (stem.empty())
        return BRLOGIN_INVALID;
    for (int i = 0; i < kLoginServiceCount; ++i)
    {
        const std::string prefix = kLoginServices[i].prefix;
        if (stem == kLoginServices[i].name || stem + "_" == prefix)
            return static_cast<eBRLoginService>(i);
    }
    return BRLOGIN_INVALID;
}
