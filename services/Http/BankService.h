#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

#include "Http/UserStore.h"

class CApiServer;

// The bank: per account, named wallets of amounts per currency, and one global wallet. An update
// carries changes, not new balances, and is applied whole or not at all: a change that would take
// any amount below zero is refused ("ERR_BANK_INSUFFICIENT_FUNDS"), and a player may change only
// its own wallets. Any thread.
class CBankService
{
public:
    explicit CBankService(CUserStore& users);
    void Register(CApiServer& server);

    SUserReply Balances(const nlohmann::json& request, const std::string& brapiID);
    SUserReply Update(const nlohmann::json& request, const std::string& brapiID);
    SUserReply GlobalBalances();
    SUserReply GlobalUpdate(const nlohmann::json& request);

private:
    using Currencies = std::map<std::string, int64_t>;

    // Applies the changes to a copy of the amounts; false (and the refusal) when one is not a
    // whole number or would leave a negative amount.
    static bool ApplyChanges(Currencies& amounts, const nlohmann::json& changes, SUserReply& refusal);

    CUserStore& m_users;
    std::mutex m_mutex;                                                 // guards the wallets
    std::map<std::string, std::map<std::string, Currencies>> m_wallets; // by holder, then wallet name
    Currencies m_global;
};
