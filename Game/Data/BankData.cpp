#include "Game/Data/BankData.h"

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRError.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessageBank.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleBank.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModules.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Platform/Core.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Events/BankDataAvailable.h"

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

void CBankData::AddValue(const std::string& user, const std::string& wallet, const std::string& key, int64_t amount,
                         bool /*upload*/)
{
    if (user == GetLocalUserID())
        AddValue(wallet, key, amount);
    else
        m_userValues[user][wallet][key] += amount;
}

int64_t CBankData::GetValue(const std::string& user, const std::string& wallet, const std::string& key) const
{
    if (user == GetLocalUserID())
        return GetValue(wallet, key);
    const auto found = m_userValues.find(user);
    if (found == m_userValues.end())
        return 0;
    const auto inWallet = found->second.find(wallet);
    if (inWallet == found->second.end())
        return 0;
    const auto value = inWallet->second.find(key);
    return value != inWallet->second.end() ? value->second : 0;
}

void CBankData::AddGlobalValue(const std::string& name, int64_t value)
{
    m_globalValues[name] += value;
}

int64_t CBankData::GetGlobalValue(const std::string& name) const
{
    const auto found = m_globalValues.find(name);
    return found != m_globalValues.end() ? found->second : 0;
}

void CBankData::GrabOnlineData(CEventManager* events)
{
    m_pEventManager = events;
    m_bOnlineDataRequested = true;
}

void CBankData::FetchOnlineBalances(CEventManager* events)
{
    GrabOnlineData(events);
    if (m_bFetching)
        return;
    const std::string holder = GetLocalUserID();
    BRManager* manager = BRManager::GetManager();
    BRModules* modules = manager ? manager->GetModules() : nullptr;
    if (holder.empty() || m_bDevice || !modules)
    {
        // Nothing online to fetch: what is held locally is all there is.
        m_bReceived = true;
        return;
    }
    BRMessageBankBalances message;
    message.accountHolder = holder;
    message.wallets.assign(m_wallets.begin(), m_wallets.end());
    m_bFetching = true;
    std::weak_ptr<int> alive = m_pToken;
    modules->Bank()->GetBalances(message,
                                 [this, alive, holder](const BRError* error, BRResponseBankBalances response)
                                 {
                                     if (alive.expired())
                                         return;
                                     m_bFetching = false;
                                     if (error)
                                     {
                                         LOG_ERROR("Failed to download wallets!");
                                         return;
                                     }
                                     for (const auto& [name, wallet] : response.wallets.wallets)
                                     {
                                         for (const auto& [currency, amount] : wallet.currencies)
                                         {
                                             if (amount.is_number_integer())
                                                 m_values[name][currency] = amount.get<int64_t>();
                                         }
                                     }
                                     m_bReceived = true;
                                     if (m_pEventManager)
                                     {
                                         auto* available = new CBankDataAvailable();
                                         available->m_sUserId = holder;
                                         CEventManager::SendEvent(m_pEventManager, available);
                                     }
                                 });
}
