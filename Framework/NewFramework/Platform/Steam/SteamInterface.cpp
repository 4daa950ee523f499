#include "Framework/NewFramework/Platform/Steam/SteamInterface.h"

#include <algorithm>

#include "Framework/NewFramework/AchievementsAndScores/AchievementScoreDelegate.h"
#include "Framework/NewFramework/Platform/Core.h"
#include "Framework/NewFramework/Utilities/Checksums.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"

namespace
{
bool g_bLocalAccount = false;

// The persona of the local account; the double shows it as the new account's name.
constexpr const char* kLocalPersonaName = "Local player";
} // namespace

void CSteamInterface::SetLocalAccountEnabled(bool enabled)
{
    g_bLocalAccount = enabled;
}

bool CSteamInterface::IsLocalAccountEnabled()
{
    return g_bLocalAccount;
}

uint32_t CSteamInterface::LocalAccountNumber(const std::string& vendorId)
{
    const uint32_t number = GetCRCFromData(vendorId.data(), vendorId.size());
    return number == 0 ? 1u : number;
}

void CSteamInterface::AddDelegate(CAchievementScoreDelegate* delegate)
{
    if (std::find(m_delegates.begin(), m_delegates.end(), delegate) == m_delegates.end())
        m_delegates.push_back(delegate);
}

void CSteamInterface::RemoveDelegate(CAchievementScoreDelegate* delegate)
{
    m_delegates.erase(std::remove(m_delegates.begin(), m_delegates.end(), delegate), m_delegates.end());
}

bool CSteamInterface::GetUserAuthenticated() const
{
    return g_bLocalAccount;
}

void CSteamInterface::AuthenticateUser(bool /*showInterface*/)
{
    // There is no client to start again; a copy, as a delegate may leave while it is told.
    const std::vector<CAchievementScoreDelegate*> delegates = m_delegates;
    const bool signedIn = GetUserAuthenticated();
    for (CAchievementScoreDelegate* delegate : delegates)
    {
        if (signedIn)
            delegate->PlayerAuthenticated();
        else
            delegate->PlayerAuthenticationFailed(-1);
    }
}

SLocalPlayerInfo CSteamInterface::GetLocalPlayerInfo() const
{
    SLocalPlayerInfo info;
    if (!GetUserAuthenticated())
        return info;
    info.accountNumber = StringHelper::Format("%u", LocalAccountNumber(CCore::GetVendorId()));
    info.personaName = kLocalPersonaName;
    return info;
}
