#include "Http/BankService.h"

#include <limits>

#include "Http/ApiServer.h"
#include "Http/ServiceReplies.h"

CBankService::CBankService(CUserStore& users) : m_users(users) {}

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
    server.AddSessionOperation("/bank/global/balances", withAccount([this](const nlohmann::json&, const std::string&)
                                                                    { return GlobalBalances(); }));
    server.AddSessionOperation(
        "/bank/global/update",
        withAccount([this](const nlohmann::json& request, const std::string&) { return GlobalUpdate(request); }));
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
    for (const nlohmann::json& name : *names)
    {
        if (!name.is_string())
            return ServiceReply::BadRequest("Wallet names are texts");
        const Currencies& amounts = m_wallets[holder][name.get<std::string>()];
        wallets[name.get<std::string>()] = {
            {"brapiID", holder}, {"walletName", name.get<std::string>()}, {"currencies", amounts}};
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
    std::lock_guard<std::mutex> lock(m_mutex);
    // Every wallet is changed in a copy first, so a refusal leaves them all as they were.
    std::map<std::string, Currencies> changed = m_wallets[holder];
    for (const auto& [name, changes] : wallets->items())
    {
        SUserReply refusal;
        if (!ApplyChanges(changed[name], changes, refusal))
            return refusal;
    }
    m_wallets[holder] = std::move(changed);
    return ServiceReply::Ok({{"wallets", true}});
}

SUserReply CBankService::GlobalBalances()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return ServiceReply::Ok({{"wallet", {{"currencies", m_global}}}});
}

SUserReply CBankService::GlobalUpdate(const nlohmann::json& request)
{
    auto currencies = request.find("currencies");
    if (currencies == request.end())
        return ServiceReply::BadRequest("A global update needs currencies");
    std::lock_guard<std::mutex> lock(m_mutex);
    Currencies changed = m_global;
    SUserReply refusal;
    if (!ApplyChanges(changed, *currencies, refusal))
        return refusal;
    m_global = std::move(changed);
    return ServiceReply::Ok({{"wallet", {{"currencies", m_global}}}});
}

bool CBankService::ApplyChanges(Currencies& amounts, const nlohmann::json& changes, SUserReply& refusal)
{
    if (!changes.is_object())
    {
        refusal = ServiceReply::BadRequest("A wallet's changes are an object of currency amounts");
        return false;
    }
    for (const auto& [currency, change] : changes.items())
    {
        if (!change.is_number_integer() ||
            (change.is_number_unsigned() && change.get<uint64_t>() > static_cast<uint64_t>(1) << 52))
        {
            refusal = ServiceReply::BadRequest("The change of " + currency + " is not a whole number");
            return false;
        }
        const int64_t delta = change.get<int64_t>();
        int64_t& amount = amounts[currency];
        // Amounts stay well inside 2^53, so no sum below overflows.
        if (delta < -(static_cast<int64_t>(1) << 52) || amount + delta < 0 ||
            amount + delta > (static_cast<int64_t>(1) << 52))
        {
            refusal = ServiceReply::Refuse("ERR_BANK_INSUFFICIENT_FUNDS", "Not enough " + currency + " for this change",
                                           "Earn more first");
            return false;
        }
        amount += delta;
    }
    return true;
}
