#include "Http/BankService.h"

#include <algorithm>
#include <cstdio>

#include <httplib.h>

#include "Http/ApiServer.h"
#include "Http/ServiceDatabase.h"
#include "Http/ServiceReplies.h"

namespace
{
// The global wallet is kept as the one wallet of the empty holder.
const char kGlobalWallet[] = "global";
const char kOpenPayInKind[] = "open_payin";

std::string WalletKey(const std::string& holder, const std::string& wallet)
{
    return holder + "/" + wallet;
}
} // namespace

CBankService::CBankService(CUserStore& users, CServiceDatabase& database, std::function<int64_t()> nowMs)
    : m_users(users), m_database(database), m_nowMs(std::move(nowMs))
{
}

void CBankService::Register(CApiServer& server)
{
    // Every bank route acts for the session's account.
    const auto withAccount = [this](auto call)
    {
        return [this, call](const nlohmann::json& request, const std::string& session)
        {
            const std::string brapiID = m_users.SessionUserID(session);
            return brapiID.empty() ? ServiceReply::NeedsSession() : call(request, brapiID);
        };
    };
    server.AddSessionOperation(
        "/bank/balances",
        withAccount([this](const nlohmann::json& request, const std::string& id) { return Balances(request, id); }));
    server.AddSessionOperation("/bank/update", withAccount([this](const nlohmann::json& request, const std::string& id)
                                                           { return Update(request, id); }));
    server.AddSessionOperation(
        "/bank/match/stake",
        withAccount([this](const nlohmann::json& request, const std::string& id) { return StakeMatch(request, id); }));
    server.AddSessionOperation(
        "/bank/match/settle",
        withAccount([this](const nlohmann::json& request, const std::string& id) { return SettleMatch(request, id); }));
    server.AddSessionOperation("/bank/global/balances", withAccount([this](const nlohmann::json&, const std::string&)
                                                                    { return GlobalBalances(); }));
    server.AddSessionOperation("/bank/global/update",
                               withAccount([this](const nlohmann::json& request, const std::string& id)
                                           { return GlobalUpdate(request, id); }));

    if (!server.HasTestControls())
        return;
    server.Server().Post(
        "/_double/bank/grant",
        [this](const httplib::Request& request, httplib::Response& response)
        {
            const nlohmann::json body = nlohmann::json::parse(request.body, nullptr, false);
            std::string holder;
            std::string wallet = kGlobalWallet;
            std::string currency;
            std::string reason;
            int64_t amount = 0;
            if (!body.is_object() || !ServiceReply::ReadText(body, "currency", currency) ||
                !ServiceReply::ReadInteger(body, "amount", amount) || !ServiceReply::ReadText(body, "reason", reason) ||
                (ServiceReply::ReadText(body, "holder", holder) && !ServiceReply::ReadText(body, "wallet", wallet)))
            {
                response.status = 400;
                return;
            }
            std::string refusal;
            if (!Grant(holder, holder.empty() ? std::string(kGlobalWallet) : wallet, currency, amount, reason, refusal))
            {
                response.status = 400;
                response.set_content(nlohmann::json{{"error", refusal}}.dump(), "application/json");
                return;
            }
            response.set_content("{}", "application/json");
        });
    server.Server().Get("/_double/bank/ledger",
                        [this](const httplib::Request& request, httplib::Response& response)
                        {
                            nlohmann::json list = nlohmann::json::array();
                            for (const SLedgerEntry& entry : m_database.Ledger(request.get_param_value("holder")))
                                list.push_back({{"wallet", entry.wallet},
                                                {"currency", entry.currency},
                                                {"change", entry.change},
                                                {"balance", entry.balance},
                                                {"reason", entry.reason}});
                            response.set_content(list.dump(), "application/json");
                        });
}

void CBankService::Load()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_wallets.clear();
    for (const auto& [key, text] : m_database.Records("wallet"))
    {
        const nlohmann::json record = nlohmann::json::parse(text, nullptr, false);
        try
        {
            m_wallets[record.at("holder").get<std::string>()][record.at("wallet").get<std::string>()] =
                record.at("currencies").get<Currencies>();
        }
        catch (const nlohmann::json::exception&)
        {
            std::fprintf(stderr, "kesh5-services: skipped the unreadable wallet %s\n", key.c_str());
        }
    }
    m_openPayIns.clear();
    for (const auto& [holder, text] : m_database.Records(kOpenPayInKind))
    {
        const nlohmann::json amount = nlohmann::json::parse(text, nullptr, false);
        if (amount.is_number_integer() && amount.get<int64_t>() >= 0 && amount.get<int64_t>() <= kMaxAmount)
            m_openPayIns[holder] = amount.get<int64_t>();
        else
            std::fprintf(stderr, "kesh5-services: skipped the unreadable open pay-in of %s\n", holder.c_str());
    }
    m_purses.clear();
    for (const auto& [key, text] : m_database.Records("purse"))
    {
        SPurse purse;
        if (ReadPurse(nlohmann::json::parse(text, nullptr, false), purse))
            m_purses[key] = std::move(purse);
        else
            std::fprintf(stderr, "kesh5-services: skipped the unreadable purse %s\n", key.c_str());
    }
}

SUserReply CBankService::Balances(const nlohmann::json& request, const std::string& brapiID)
{
    std::string holder;
    auto names = request.find("wallets");
    if (!ServiceReply::ReadText(request, "accountHolder", holder) || names == request.end() || !names->is_array())
        return ServiceReply::BadRequest("Balances need an account holder and wallet names");
    if (holder != brapiID)
        return ServiceReply::Refuse("ERR_PERMISSION_DENIED", "Only the holder may read its wallets");
    std::lock_guard<std::mutex> lock(m_mutex);
    nlohmann::json wallets = nlohmann::json::object();
    const std::map<std::string, Currencies> none;
    auto own = m_wallets.find(holder);
    for (const nlohmann::json& name : *names)
    {
        if (!name.is_string())
            return ServiceReply::BadRequest("Wallet names are texts");
        const std::map<std::string, Currencies>& held = own == m_wallets.end() ? none : own->second;
        auto found = held.find(name.get<std::string>());
        wallets[name.get<std::string>()] = {{"brapiID", holder},
                                            {"walletName", name.get<std::string>()},
                                            {"currencies", found == held.end() ? Currencies() : found->second}};
    }
    return ServiceReply::Ok({{"wallets", wallets}});
}

SUserReply CBankService::Update(const nlohmann::json& request, const std::string& brapiID)
{
    std::string holder;
    auto wallets = request.find("wallets");
    if (!ServiceReply::ReadText(request, "accountHolder", holder) || wallets == request.end() || !wallets->is_object())
        return ServiceReply::BadRequest("An update needs an account holder and wallets");
    if (holder != brapiID)
        return ServiceReply::Refuse("ERR_PERMISSION_DENIED", "Only the holder may change its wallets");
    // A grant hidden among spends is refused as a grant, whatever the order of the changes.
    for (const auto& [name, changes] : wallets->items())
        if (changes.is_object())
            for (const auto& [currency, change] : changes.items())
                if (change.is_number_integer() && change.get<int64_t>() > 0 &&
                    !(change.is_number_unsigned() && change.get<uint64_t>() > static_cast<uint64_t>(kMaxAmount)))
                    return ServiceReply::Refuse("ERR_PERMISSION_DENIED", "Currency is granted only by the service");
    std::lock_guard<std::mutex> lock(m_mutex);
    // Every wallet is changed in a copy first, so a refusal leaves them all as they were.
    const std::map<std::string, Currencies> before = m_wallets[holder];
    std::map<std::string, Currencies> changed = before;
    for (const auto& [name, changes] : wallets->items())
    {
        if (name.empty() || name.size() > kMaxNameLength)
            return ServiceReply::BadRequest("Wallet names are 1 to 64 characters");
        SUserReply refusal;
        if (!ApplyChanges(changed[name], changes, true, refusal))
            return refusal;
    }
    // Open tokens spent wait as the holder's pay-in for the join that follows.
    const auto tokens = [](const std::map<std::string, Currencies>& wallets)
    {
        const auto wallet = wallets.find(kPurseWallet);
        if (wallet == wallets.end())
            return int64_t{0};
        const auto amount = wallet->second.find(kOpenTokensCurrency);
        return amount == wallet->second.end() ? int64_t{0} : amount->second;
    };
    const int64_t spentTokens = tokens(before) - tokens(changed);
    const int64_t payIn = std::min(kMaxAmount, m_openPayIns[holder] + spentTokens);
    CServiceWrite write;
    AddWalletChanges(write, holder, before, changed, "spent by the holder");
    if (spentTokens > 0)
        write.Put(kOpenPayInKind, holder, std::to_string(payIn));
    if (!write.IsEmpty() && !m_database.Commit(write))
        return ServiceReply::Refuse("ERR_SERVICE_UNAVAILABLE", "The change could not be stored", "Try again shortly");
    m_wallets[holder] = std::move(changed);
    m_openPayIns[holder] = payIn;
    return ServiceReply::Ok({{"wallets", true}});
}

SUserReply CBankService::GlobalBalances()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return ServiceReply::Ok({{"wallet", {{"currencies", m_wallets[""][kGlobalWallet]}}}});
}

SUserReply CBankService::GlobalUpdate(const nlohmann::json& request, const std::string& brapiID)
{
    auto currencies = request.find("currencies");
    if (currencies == request.end() || !currencies->is_object() || currencies->empty())
        return ServiceReply::BadRequest("A global update needs currencies");
    if (currencies->size() > kMaxGlobalKeysPerUpdate)
        return ServiceReply::BadRequest("A global update carries at most " + std::to_string(kMaxGlobalKeysPerUpdate) +
                                        " totals");
    // Every player adds to the same totals, so one may only add, and only what one player's play
    // can plausibly report at once: never set a total, never take from one.
    for (const auto& [currency, change] : currencies->items())
    {
        if (currency.empty() || currency.size() > kMaxNameLength)
            return ServiceReply::BadRequest("Total names are 1 to 64 characters");
        if (!change.is_number_integer())
            return ServiceReply::BadRequest("The change of " + currency + " is not a whole number");
        const bool inRange = change.is_number_unsigned()
                                 ? change.get<uint64_t>() <= static_cast<uint64_t>(kMaxGlobalIncrement)
                                 : change.get<int64_t>() <= kMaxGlobalIncrement;
        if (!inRange || change.get<int64_t>() < 1)
            return ServiceReply::Refuse("ERR_PERMISSION_DENIED", "A player adds 1 to " +
                                                                     std::to_string(kMaxGlobalIncrement) +
                                                                     " to a global total at a time");
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    const std::map<std::string, Currencies> before = m_wallets[""];
    std::map<std::string, Currencies> changed = before;
    Currencies& totals = changed[kGlobalWallet];
    for (const auto& [currency, change] : currencies->items())
    {
        const auto held = totals.find(currency);
        if (held == totals.end() && totals.size() >= kMaxGlobalTotals)
            return ServiceReply::Refuse("ERR_PERMISSION_DENIED", "The global wallet holds no more totals");
        int64_t& amount = totals[currency];
        // A total at the top of the range stays there: the rest of the request still counts.
        amount = std::min(kMaxAmount, amount + change.get<int64_t>());
    }
    if (!CommitLocked("", before, changed, "match totals reported by " + brapiID))
        return ServiceReply::Refuse("ERR_SERVICE_UNAVAILABLE", "The change could not be stored", "Try again shortly");
    m_wallets[""] = std::move(changed);
    return ServiceReply::Ok({{"wallet", {{"currencies", m_wallets[""][kGlobalWallet]}}}});
}

bool CBankService::Grant(const std::string& holder, const std::string& wallet, const std::string& currency,
                         int64_t amount, const std::string& reason, std::string& refusal)
{
    return Grant(holder, wallet, currency, amount, reason, refusal, CServiceWrite());
}

bool CBankService::Grant(const std::string& holder, const std::string& wallet, const std::string& currency,
                         int64_t amount, const std::string& reason, std::string& refusal, CServiceWrite alongside)
{
    if (reason.empty())
    {
        refusal = "a grant needs the reason it is made for";
        return false;
    }
    if (wallet.empty() || wallet.size() > kMaxNameLength || currency.empty() || currency.size() > kMaxNameLength)
    {
        refusal = "wallet and currency names are 1 to 64 characters";
        return false;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    const std::map<std::string, Currencies> before = m_wallets[holder];
    std::map<std::string, Currencies> changed = before;
    int64_t& balance = changed[wallet][currency];
    int64_t sum = 0;
    if (amount <= 0 || __builtin_add_overflow(balance, amount, &sum) || sum > kMaxAmount)
    {
        refusal = "the amount must be positive and keep the balance within range";
        return false;
    }
    balance = sum;
    AddWalletChanges(alongside, holder, before, changed, reason);
    if (!m_database.Commit(alongside))
    {
        refusal = "the grant could not be stored";
        return false;
    }
    m_wallets[holder] = std::move(changed);
    return true;
}

bool CBankService::Charge(const std::string& holder, const std::string& wallet, const std::string& currency,
                          int64_t amount, const std::string& reason, std::string& refusal)
{
    if (reason.empty() || holder.empty() || amount <= 0 || amount > kMaxAmount)
    {
        refusal = "a charge needs a holder, a reason and a positive amount";
        return false;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    const std::map<std::string, Currencies> before = m_wallets[holder];
    std::map<std::string, Currencies> changed = before;
    int64_t& balance = changed[wallet][currency];
    if (balance < amount)
    {
        refusal = kInsufficientFunds;
        return false;
    }
    balance -= amount;
    if (!CommitLocked(holder, before, changed, reason))
    {
        refusal = "the charge could not be stored";
        return false;
    }
    m_wallets[holder] = std::move(changed);
    return true;
}

bool CBankService::PayOpenEntry(const std::string& holder, int64_t cost, const std::string& reason,
                                CServiceWrite alongside, SUserReply& refusal)
{
    if (cost < 0 || cost > kMaxAmount)
    {
        refusal = ServiceReply::BadRequest("The entry price is out of range");
        return false;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    const int64_t payIn = m_openPayIns[holder];
    const int64_t fromPayIn = std::min(payIn, cost);
    const std::map<std::string, Currencies> before = m_wallets[holder];
    std::map<std::string, Currencies> changed = before;
    if (cost > fromPayIn &&
        !ApplyChanges(changed[kPurseWallet], {{kOpenTokensCurrency, -(cost - fromPayIn)}}, true, refusal))
        return false;
    AddWalletChanges(alongside, holder, before, changed, reason);
    if (fromPayIn > 0)
        alongside.Put(kOpenPayInKind, holder, std::to_string(payIn - fromPayIn));
    if (!alongside.IsEmpty() && !m_database.Commit(alongside))
    {
        refusal = ServiceReply::Refuse("ERR_SERVICE_UNAVAILABLE", "The entry could not be stored", "Try again shortly");
        return false;
    }
    m_wallets[holder] = std::move(changed);
    m_openPayIns[holder] = payIn - fromPayIn;
    return true;
}

int64_t CBankService::RefundOpenPayIn(const std::string& holder, const std::string& reason)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const int64_t payIn = m_openPayIns[holder];
    if (payIn <= 0)
        return 0;
    const std::map<std::string, Currencies> before = m_wallets[holder];
    std::map<std::string, Currencies> changed = before;
    int64_t& balance = changed[kPurseWallet][kOpenTokensCurrency];
    balance = std::min(kMaxAmount, balance + payIn);
    CServiceWrite write;
    AddWalletChanges(write, holder, before, changed, reason);
    write.Put(kOpenPayInKind, holder, "0");
    if (!m_database.Commit(write))
        return 0;
    m_wallets[holder] = std::move(changed);
    m_openPayIns[holder] = 0;
    return payIn;
}

int64_t CBankService::OpenPayIn(const std::string& holder)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_openPayIns.find(holder);
    return found == m_openPayIns.end() ? 0 : found->second;
}

bool CBankService::ApplyChanges(Currencies& amounts, const nlohmann::json& changes, bool spendOnly, SUserReply& refusal)
{
    if (!changes.is_object())
    {
        refusal = ServiceReply::BadRequest("A wallet's changes are an object of currency amounts");
        return false;
    }
    for (const auto& [currency, change] : changes.items())
    {
        if (currency.empty() || currency.size() > kMaxNameLength || !change.is_number_integer() ||
            (change.is_number_unsigned() && change.get<uint64_t>() > static_cast<uint64_t>(kMaxAmount)))
        {
            refusal = ServiceReply::BadRequest("The change of " + currency.substr(0, kMaxNameLength) +
                                               " is not a whole number");
            return false;
        }
        const int64_t delta = change.get<int64_t>();
        if (spendOnly && delta > 0)
        {
            refusal = ServiceReply::Refuse("ERR_PERMISSION_DENIED", "Currency is granted only by the service");
            return false;
        }
        int64_t& amount = amounts[currency];
        int64_t sum = 0;
        if (__builtin_add_overflow(amount, delta, &sum) || sum < 0 || sum > kMaxAmount)
        {
            refusal = ServiceReply::Refuse("ERR_BANK_INSUFFICIENT_FUNDS", "Not enough " + currency + " for this change",
                                           "Earn more first");
            return false;
        }
        amount = sum;
    }
    return true;
}

bool CBankService::CommitLocked(const std::string& holder, const std::map<std::string, Currencies>& before,
                                const std::map<std::string, Currencies>& after, const std::string& reason)
{
    CServiceWrite write;
    AddWalletChanges(write, holder, before, after, reason);
    return m_database.Commit(write);
}

void CBankService::AddWalletChanges(CServiceWrite& write, const std::string& holder,
                                    const std::map<std::string, Currencies>& before,
                                    const std::map<std::string, Currencies>& after, const std::string& reason)
{
    const int64_t now = m_nowMs();
    for (const auto& [wallet, amounts] : after)
    {
        auto old = before.find(wallet);
        bool changed = false;
        for (const auto& [currency, amount] : amounts)
        {
            int64_t previous = 0;
            if (old != before.end())
            {
                auto found = old->second.find(currency);
                previous = found == old->second.end() ? 0 : found->second;
            }
            if (amount == previous)
                continue;
            changed = true;
            write.AddLedger(SLedgerEntry{now, holder, wallet, currency, amount - previous, amount, reason});
        }
        if (changed)
            write.Put("wallet", WalletKey(holder, wallet),
                      nlohmann::json{{"holder", holder}, {"wallet", wallet}, {"currencies", amounts}}.dump());
    }
}
