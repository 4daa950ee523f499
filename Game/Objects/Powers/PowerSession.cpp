#include "Game/Objects/Powers/PowerSession.h"

#include <string>

#include "Framework/NewFramework/Debug/BRAssert.h"

namespace Powers
{
void Session::SetLastXPChangeForCategory(uint64_t category, XPChange change)
{
    last_xp_change[category] = change;
}

Session::XPChange Session::GetLastXPChangeForCategory(uint64_t category)
{
    const auto found = last_xp_change.find(category);
    if (found == last_xp_change.end())
    {
        _BRAssert(false, ("Unhandled power category: " + std::to_string(category)).c_str(), __FILE__,
                  __PRETTY_FUNCTION__, __LINE__);
        return {};
    }
    return found->second;
}

bool Session::IsThereXPChangeForCategory(uint64_t category)
{
    return last_xp_change.contains(category);
}

void Session::Reset()
{
    last_xp_change.clear();
    last_universal_xp_change = {0, 1.0f};
}
} // namespace Powers
