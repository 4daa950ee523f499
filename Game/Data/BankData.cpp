#include "Game/Data/BankData.h"

#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Platform/Core.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"

CBankData::CBankData(bool device)
{
    m_bDevice = device;
}

CBankData::~CBankData() = default;

std::string CBankData::GetLocalUserID() const
{
    if (m_bDevice)
        return StringHelper::ToUpper(CCore::GetAdId());
    BRSession* session = BRManager::GetManager()->GetSessionModule();
    return session ? session->GetUserDetails().brapiID : std::string();
}

void CBankData::AddWallet(const std::string& wallet)
{
    m_wallets.insert(wallet);
}

int64_t CBankData::GetValue(const std::string& wallet, const std::string& key) const
{
    const auto found = m_values.find(wallet);
    if (found == m_values.end())
        return 0;
    const auto value = found->second.find(key);
    return value == found->second.end() ? 0 : value->second;
}

void CBankData::AddValue(const std::string& wallet, const std::string& key, int64_t amount)
{
    m_values[wallet][key] += amount;
}

void CBankData::GrabOnlineData(CEventManager* events)
{
    m_pEventManager = events;
    m_bOnlineDataRequested = true;
}
