#include "Framework/NewFramework/Platform/Steam/SteamInterface.h"

#include <algorithm>

#include "Framework/NewFramework/AchievementsAndScores/AchievementScoreDelegate.h"
#include "Framework/NewFramework/Platform/Core.h"
#include "Framework/NewFramework/Utilities/Checksums.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"

namespace
{
bool g_bLocalAccount = false;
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

std::string CSteamInterface::LocalPersonaName(const std::string& vendorId)
{
    // The double makes it the new account's name, and opponents see it in the lobby and the
    // match: two players on one machine must not share it.
    return StringHelper::Format("Player %08X", LocalAccountNumber(vendorId));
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
    const std::string vendorId = CCore::GetVendorId();
    info.accountNumber = StringHelper::Format("%u", LocalAccountNumber(vendorId));
    info.personaName = LocalPersonaName(vendorId);
    return info;
}
