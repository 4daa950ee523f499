#include "Game/Data/BankData.h"

#include <algorithm>
#include <limits>

#include <memory>
#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRError.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleBank.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModules.h"
#include "Framework/NewFramework/Platform/Clock.h"
#include "Framework/NewFramework/Platform/Core.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Framework/NewFramework/Networking/BRAPI/SignedInUser.h"
#include "Game/Events/BankDataAvailable.h"

namespace
{
bool BankFitsInt32(int64_t value)
{
    return value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max();
}

// A reply's amount, when it is a whole number that fits 32 bits.
bool ReadBankAmount32(const nlohmann::json& value, int32_t& out)
{
    if (!value.is_number_integer())
        return false;
    if (value.is_number_unsigned() ? value.get<uint64_t>() > uint64_t(std::numeric_limits<int32_t>::max())
                                   : !BankFitsInt32(value.get<int64_t>()))
        return false;
    out = static_cast<int32_t>(value.get<int64_t>());
    return true;
}

// A refusal by the bank itself will be refused again: it is dropped, not retried. A failed
// transfer or a busy service is worth another try.
bool IsBankRefusal(const BRError& error)
{
    return error.m_type == BRERROR_SERVICE && !error.m_sTypeText.empty() &&
           error.m_sTypeText != "ERR_SERVICE_UNAVAILABLE";
}

BRModuleBank* BankModuleOrNull()
{
    BRManager* manager = BRManager::GetManager();
    BRModules* modules = manager ? manager->GetModules() : nullptr;
    return modules ? modules->Bank() : nullptr;
}

template <class Message, class Response>
std::function<void(Message&, BRModuleCallback<Response>)>
BankModuleCall(int (BRModuleBank::*call)(Message&, BRModuleCallback<Response>))
{
    return [call](Message& message, BRModuleCallback<Response> callback)
    {
        BRModuleBank* bank = BankModuleOrNull();
        if (!bank)
        {
            BRError error;
            error.m_type = BRERROR_CLIENT;
            error.m_sReason = "The online services are not running";
            callback(&error, Response{});
            return;
        }
        (bank->*call)(message, std::move(callback));
    };
}
} // namespace

SBankDataNode::SBankDataNode(std::string user, std::string wallet, std::string key, int64_t amount)
    : user(std::move(user)), wallet(std::move(wallet)), key(std::move(key)), amount(amount)
{
}

SBankDataNode::SBankDataNode(std::string key, int64_t amount, bool global)
    : key(std::move(key)), amount(amount), global(global)
{
}

CBankData::CBankData(bool advertisingId) : m_link(DefaultLink())
{
    m_bDevice = advertisingId;
}

CBankData::~CBankData() = default;

CBankData::SLink CBankData::DefaultLink()
{
    SLink link;
    link.getBalances = BankModuleCall(&BRModuleBank::GetBalances);
    link.update = BankModuleCall(&BRModuleBank::Update);
    link.getBalancesGlobal = BankModuleCall(&BRModuleBank::GetBalancesGlobal);
    link.updateGlobal = BankModuleCall(&BRModuleBank::UpdateGlobal);
    link.userID = [] { return REZodedudad::Instance()->GetUserID(); };
    link.nonAccountID = [] { return REZodedudad::Instance()->GetNonZelkID(); };
    link.nowMS = [] { return static_cast<int64_t>(GetClock().GetMonotonicSeconds() * 1000.0); };
    // The bank answers only a signed-in session; before the sign-in (or after a failed one) the
    // analytics id stands in for the player and the bank would refuse every request.
    link.online = [] { return BankModuleOrNull() != nullptr && !SignedInUserID().empty(); };
    return link;
}

std::string CBankData::GetLocalUserID() const
{
    if (m_bDevice)
        return StringHelper::ToUpper(CCore::GetAdId());
    const std::string user = m_link.userID();
    return user.empty() ? std::string(kLocalUser) : user;
}

void CBankData::UpdateBankLocalID()
{
    MoveEarlierIDs();
}

void CBankData::MoveEarlierIDs() const
{
    // 1. The current id and the device's no-account id; 2. nothing to move onto "LOCAL" itself.
    const std::string local = GetLocalUserID();
    if (local == kLocalUser || local.empty())
        return;
    const std::string nonAccount = m_link.nonAccountID();
    const auto move = [this, &local](const std::string& from)
    {
        auto found = m_balances.find(from);
        if (found == m_balances.end())
            return;
        Wallets wallets = std::move(found->second);
        m_balances.erase(found);
        m_balances[local] = std::move(wallets);
    };
    // 3. From "LOCAL"; 4. from the no-account id once an account is signed in.
    move(kLocalUser);
    if (!nonAccount.empty() && local != nonAccount)
        move(nonAccount);
}

void CBankData::AddWallet(const std::string& wallet)
{
    m_wallets.insert(wallet);
}

bool CBankData::AddValue(const std::string& wallet, const std::string& key, int64_t amount, bool upload)
{
    return AddValue(GetLocalUserID(), wallet, key, amount, upload);
}

bool CBankData::AddValue(const std::string& user, const std::string& wallet, const std::string& key, int64_t amount,
                         bool upload)
{
    // 1. Earlier ids first.
    MoveEarlierIDs();
    // 2. and 3. The sum is taken in 64 bits; one that leaves 32 bits is refused.
    const int32_t* held = Find(user, wallet, key);
    const int64_t sum = (held ? *held : 0) + amount;
    if (!BankFitsInt32(amount) || !BankFitsInt32(sum))
    {
        LOG_ERROR("Bank: adding %lld to %s/%s/%s leaves 32 bits; refused", static_cast<long long>(amount), user.c_str(),
                  wallet.c_str(), key.c_str());
        return false;
    }
    m_wallets.insert(wallet);
    m_balances[user][wallet][key] = static_cast<int32_t>(sum);
    // 4. The increment goes to the bank.
    if (upload)
        Queue(SBankDataNode(user, wallet, key, amount));
    return true;
}

bool CBankData::AddValue(const SBankDataNode& node)
{
    if (node.global)
        return AddGlobalValue(node.key, node.amount, false);
    return AddValue(node.user, node.wallet, node.key, node.amount, false);
}

bool CBankData::AddGlobalValue(const std::string& key, int64_t amount, bool upload)
{
    const auto found = m_globalValues.find(key);
    const int64_t sum = (found != m_globalValues.end() ? found->second : 0) + amount;
    if (!BankFitsInt32(amount) || !BankFitsInt32(sum))
    {
        LOG_ERROR("Bank: adding %lld to the global %s leaves 32 bits; refused", static_cast<long long>(amount),
                  key.c_str());
        return false;
    }
    m_globalValues[key] = static_cast<int32_t>(sum);
    if (upload)
        Queue(SBankDataNode(key, amount, true));
    return true;
}

void CBankData::SetValue(const std::string& user, const std::string& wallet, const std::string& key, int32_t value,
                         bool upload)
{
    // 1. Earlier ids first; 2. the change from what is held (all of it when nothing is).
    MoveEarlierIDs();
    const int32_t* held = Find(user, wallet, key);
    if (held && *held == value)
        return;
    const int64_t change = static_cast<int64_t>(value) - (held ? *held : 0);
    // 3. Store; 4. send the difference.
    m_wallets.insert(wallet);
    m_balances[user][wallet][key] = value;
    if (upload)
        Queue(SBankDataNode(user, wallet, key, change));
}

void CBankData::SetGlobalValue(const std::string& key, int32_t value, bool upload)
{
    const auto found = m_globalValues.find(key);
    if (found != m_globalValues.end() && found->second == value)
        return;
    const int64_t change = static_cast<int64_t>(value) - (found != m_globalValues.end() ? found->second : 0);
    m_globalValues[key] = value;
    if (upload)
        Queue(SBankDataNode(key, change, true));
}

const int32_t* CBankData::Find(const std::string& user, const std::string& wallet, const std::string& key) const
{
    const auto inUser = m_balances.find(user);
    if (inUser == m_balances.end())
        return nullptr;
    const auto inWallet = inUser->second.find(wallet);
    if (inWallet == inUser->second.end())
        return nullptr;
    const auto value = inWallet->second.find(key);
    return value == inWallet->second.end() ? nullptr : &value->second;
}

int32_t CBankData::GetValue(const std::string& wallet, const std::string& key) const
{
    bool exists = false;
    return GetValueGetExists(GetLocalUserID(), wallet, key, exists);
}

int32_t CBankData::GetValue(const std::string& user, const std::string& wallet, const std::string& key) const
{
    bool exists = false;
    return GetValueGetExists(user, wallet, key, exists);
}

int32_t CBankData::GetValueGetExists(const std::string& wallet, const std::string& key, bool& exists) const
{
    return GetValueGetExists(GetLocalUserID(), wallet, key, exists);
}

int32_t CBankData::GetValueGetExists(const std::string& user, const std::string& wallet, const std::string& key,
                                     bool& exists) const
{
    MoveEarlierIDs();
    const int32_t* held = Find(user, wallet, key);
    exists = held != nullptr;
    return held ? *held : 0;
}

int32_t CBankData::GetGlobalValue(const std::string& key) const
{
    const auto found = m_globalValues.find(key);
    return found != m_globalValues.end() ? found->second : 0;
}

void CBankData::Queue(SBankDataNode node)
{
    if (!IsSentToBank(node))
        return;
    node.id = m_nextNodeID++;
    m_queue.push_back(std::move(node));
    UploadValues();
}

bool CBankData::IsSentToBank(const SBankDataNode& node)
{
    // A change of nothing needs no request.
    if (node.amount == 0)
        return false;
    const std::string local = GetLocalUserID();
    const bool signedIn = !m_bDevice && !local.empty() && local != kLocalUser;
    if (!node.global && node.amount < 0 && signedIn && node.user == local)
        return true;
    if (node.global && node.amount > 0 && node.amount <= kMaxGlobalIncrement && signedIn)
        return true;
    const std::string name = node.global ? "global/" + node.key : node.wallet + "/" + node.key;
    if (!m_keptHereNoted.insert(name).second)
        return false;
    if (node.global)
        LOG_WARNING("Bank: the global count %s stays on this device; the bank takes only the signed-in player's "
                    "additions of 1 to %lld",
                    node.key.c_str(), static_cast<long long>(kMaxGlobalIncrement));
    else if (node.user != local || m_bDevice || local == kLocalUser)
        LOG_WARNING("Bank: changes to %s of %s stay on this device; the bank takes only the signed-in player's spends",
                    name.c_str(), node.user.empty() ? "nobody" : node.user.c_str());
    else
        LOG_WARNING("Bank: additions to %s stay on this device until the bank's balance is fetched; the bank makes "
                    "its own grants",
                    name.c_str());
    return false;
}

void CBankData::UploadValues()
{
    // 1. Nothing queued, a request on its way, or a failed one's pause still running.
    if (m_queue.empty() || m_bUploading)
        return;
    if (m_retryDelayMS > 0 && m_link.nowMS() < m_retryAtMS)
        return;
    // 3. A global change at the head takes the other global ones with it.
    if (m_queue.front().global)
    {
        m_bUploading = true;
        SendGlobalUpdate();
        return;
    }
    // 2. and 4. One request for the oldest change.
    const SBankDataNode& node = m_queue.front();
    const std::vector<uint64_t> sent{node.id};
    std::weak_ptr<int> alive = m_pToken;
    m_bUploading = true;
    BRMessageBankUpdate message;
    message.accountHolder = node.user;
    message.wallets[node.wallet] = nlohmann::json{{node.key, node.amount}};
    m_link.update(message,
                  [this, alive, sent](const BRError* error, BRResponseBankUpdate)
                  {
                      if (!alive.expired())
                          UpdateResponse(error, sent);
                  });
}

void CBankData::SendGlobalUpdate()
{
    // Two changes of one total travel as their sum while it stays within what the bank takes at
    // once; a change that would pass it waits for the next update, as do totals beyond the count.
    std::map<std::string, int64_t> totals;
    std::vector<uint64_t> sent;
    for (const SBankDataNode& node : m_queue)
    {
        if (!node.global)
            continue;
        const auto held = totals.find(node.key);
        if (held == totals.end() ? totals.size() >= kMaxGlobalKeysPerUpdate
                                 : held->second + node.amount > kMaxGlobalIncrement)
            continue;
        totals[node.key] += node.amount;
        sent.push_back(node.id);
    }
    BRMessageBankGlobalUpdate message;
    for (const auto& [key, amount] : totals)
        message.currencies[key] = amount;
    std::weak_ptr<int> alive = m_pToken;
    if (!m_link.updateGlobal)
    {
        const BRError error(BRERROR_CLIENT, "The online bank takes no global updates here", "", "", -1);
        GlobalUpdateResponse(&error, sent);
        return;
    }
    m_link.updateGlobal(message,
                        [this, alive, sent](const BRError* error, BRResponseBankGlobalUpdate)
                        {
                            if (!alive.expired())
                                GlobalUpdateResponse(error, sent);
                        });
}

void CBankData::GlobalUpdateResponse(const BRError* error, const std::vector<uint64_t>& sent)
{
    // The same as a wallet update's: the carried entries leave the queue, or wait after a failure.
    UpdateResponse(error, sent);
}

void CBankData::UpdateResponse(const BRError* error, const std::vector<uint64_t>& sent)
{
    m_bUploading = false;
    const auto wasSent = [&sent](const SBankDataNode& node)
    { return std::find(sent.begin(), sent.end(), node.id) != sent.end(); };
    if (error && !IsBankRefusal(*error))
    {
        // Kept at the head of the queue; the next try waits, longer after each failure.
        m_retryDelayMS = m_retryDelayMS == 0 ? kFirstRetryMS : std::min(m_retryDelayMS * 2, kMaxRetryMS);
        m_retryAtMS = m_link.nowMS() + m_retryDelayMS;
        LOG_WARNING("Bank update failed (%s); trying again in %lld ms", error->m_sReason.c_str(),
                    static_cast<long long>(m_retryDelayMS));
        return;
    }
    m_retryDelayMS = 0;
    for (auto node = m_queue.begin(); node != m_queue.end();)
    {
        if (!wasSent(*node))
        {
            ++node;
            continue;
        }
        // The bank decides: a spend it refused is taken back here too.
        if (error)
        {
            LOG_ERROR("The bank refused %lld for %s (%s): %s", static_cast<long long>(node->amount), node->key.c_str(),
                      error->m_sTypeText.c_str(), error->m_sReason.c_str());
            SBankDataNode undo = *node;
            undo.amount = -undo.amount;
            AddValue(undo);
        }
        node = m_queue.erase(node);
    }
    UploadValues();
}

void CBankData::GrabOnlineData(CEventManager* events)
{
    m_bOnlineDataRequested = true;
    m_pEventManager = events;
    GrabOnlineData(events, GetLocalUserID());
}

void CBankData::GrabOnlineData(CEventManager* events, const std::string& user)
{
    // 1. No id, or a fetch already waiting.
    if (user.empty() || IsFetching())
        return;
    // 2. Every wallet named so far; 3. and 4. the reply comes back to this bank, for this user.
    RequestBalances(events, user, std::vector<std::string>(m_wallets.begin(), m_wallets.end()));
}

void CBankData::GrabOnlineData(CEventManager* events, const std::string& user, const std::string& wallet)
{
    // Goes whether or not another fetch waits.
    if (user.empty())
        return;
    RequestBalances(events, user, {wallet});
}

void CBankData::RequestBalances(CEventManager* events, const std::string& user, std::vector<std::string> wallets)
{
    BRMessageBankBalances message;
    message.accountHolder = user;
    message.wallets = std::move(wallets);
    // Counted before the call: a link that fails at once answers inside it.
    ++m_iFetchesWaiting;
    m_pEventManager = events;
    std::weak_ptr<int> alive = m_pToken;
    m_link.getBalances(message,
                       [this, alive, user](const BRError* error, BRResponseBankBalances reply)
                       {
                           if (!alive.expired())
                               BankBalancesResponse(error, reply, user);
                       });
}

void CBankData::EndFetch()
{
    m_iFetchesWaiting = std::max(m_iFetchesWaiting - 1, 0);
}

void CBankData::GrabGlobalOnlineData()
{
    BRMessageBankGlobalBalances message;
    ++m_iFetchesWaiting;
    std::weak_ptr<int> alive = m_pToken;
    m_link.getBalancesGlobal(message,
                             [this, alive](const BRError* error, BRResponseBankGlobalBalances reply)
                             {
                                 if (!alive.expired())
                                     GlobalBankBalancesResponse(error, reply);
                             });
}

void CBankData::FetchOnlineBalances(CEventManager* events)
{
    m_bOnlineDataRequested = true;
    m_pEventManager = events;
    if (IsFetching())
        return;
    const std::string holder = GetLocalUserID();
    const bool online = m_link.online ? m_link.online() : BankModuleOrNull() != nullptr;
    if (holder.empty() || holder == kLocalUser || m_bDevice || !online)
    {
        // Nothing online to fetch: what is held locally is all there is.
        m_bReceived = true;
        return;
    }
    GrabOnlineData(events, holder);
}

void CBankData::BankBalancesResponse(const BRError* error, const BRResponseBankBalances& reply, const std::string& user)
{
    // 1. This fetch is over (another may still wait); 2. a failure leaves the balances as they are.
    EndFetch();
    if (error)
    {
        LOG_ERROR("Failed to download wallets! (%s: %s)", error->m_sTypeText.c_str(), error->m_sReason.c_str());
        return;
    }
    // 3. The server's amounts, applied without uploading them back.
    for (const auto& [name, wallet] : reply.wallets.wallets)
    {
        for (const auto& [key, value] : wallet.currencies)
        {
            if (value.is_null())
                continue;
            int32_t amount = 0;
            if (!ReadBankAmount32(value, amount))
            {
                LOG_ERROR("Bank reply: %s/%s is not a 32-bit amount; skipped", wallet.walletName.c_str(), key.c_str());
                continue;
            }
            SetValue(user, wallet.walletName.empty() ? name : wallet.walletName, key, amount, false);
        }
    }
    // 4. and 5. Announce it.
    m_bReceived = true;
    if (m_pEventManager)
    {
        auto available = std::make_unique<CBankDataAvailable>();
        available->m_sUserId = user;
        CEventManager::SendEvent(m_pEventManager, std::move(available));
    }
    // The bank answered: a paused upload may go now.
    m_retryAtMS = 0;
    UploadValues();
}

void CBankData::GlobalBankBalancesResponse(const BRError* error, const BRResponseBankGlobalBalances& reply)
{
    EndFetch();
    if (error)
    {
        LOG_ERROR("Failed to download wallets! (%s: %s)", error->m_sTypeText.c_str(), error->m_sReason.c_str());
        return;
    }
    for (const auto& [key, value] : reply.wallet.currencies)
    {
        int32_t amount = 0;
        if (!ReadBankAmount32(value, amount))
        {
            LOG_ERROR("Bank reply: the global %s is not a 32-bit amount; skipped", key.c_str());
            continue;
        }
        SetGlobalValue(key, amount, false);
    }
    m_bReceived = true;
    if (m_pEventManager)
    {
        auto available = std::make_unique<CBankDataAvailable>();
        available->m_bGlobal = true;
        CEventManager::SendEvent(m_pEventManager, std::move(available));
    }
}
