#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Framework/NewFramework/Utilities/JSON/JSONTypes.h"

// The records of the bank service: named wallets of an account holder, each an amount per named
// currency, and one global wallet shared by every player. Requests are only written and replies
// only read; the amounts travel as the JSON objects they are.

struct BRMessageBankBalances
{
    std::string accountHolder;
    std::vector<std::string> wallets; // the names of the wallets wanted
};

struct BRResponseBankBalancesWallet
{
    std::string brapiID; // the holder
    std::string walletName;
    JSONObject currencies; // currency name to amount, kept whole
    uint64_t appID = 0;    // no key of the reply fills it
};
// The wallets by name.
struct BRResponseBankBalancesWallets
{
    std::map<std::string, BRResponseBankBalancesWallet> wallets;
};
struct BRResponseBankBalances
{
    BRResponseBankBalancesWallets wallets;
};

struct BRMessageBankUpdate
{
    std::string accountHolder;
    JSONObject wallets; // wallet name to an object of currency name to amount
};
struct BRResponseBankUpdate
{
    bool wallets = false; // as the service reports the update
};

struct BRMessageBankGlobalBalances
{
};
struct BRResponseBankGlobalBalancesWallet
{
    JSONObject currencies;
};
struct BRResponseBankGlobalBalances
{
    BRResponseBankGlobalBalancesWallet wallet;
};

struct BRMessageBankGlobalUpdate
{
    JSONObject currencies;
};
struct BRResponseBankGlobalUpdateWallet
{
    JSONObject currencies; // the global amounts after the update
};
struct BRResponseBankGlobalUpdate
{
    BRResponseBankGlobalUpdateWallet wallet;
};

// A match's purse: the entry fee of an arena room held against the match id (and the game, for a
// lobby's rematches) until the service pays the pot to the player the match's result names.
struct BRMessageBankMatchStake
{
    std::string matchID;
    uint64_t game = 0;
    std::string room; // the arena room's name: the service knows its fee and pot
};
struct BRResponseBankMatchStakePurse
{
    int64_t staked = 0;  // the fee held
    int64_t balance = 0; // the player's medallions after it
};
struct BRResponseBankMatchStake
{
    BRResponseBankMatchStakePurse purse;
};
struct BRMessageBankMatchSettle
{
    std::string matchID;
    uint64_t game = 0;
    std::string outcome; // "won", "lost" or "draw", as this player saw the match end
};
struct BRResponseBankMatchSettlePurse
{
    bool settled = false; // false while the other player's word is awaited
    int64_t paid = 0;     // what the purse paid this player
    int64_t balance = 0;
};
struct BRResponseBankMatchSettle
{
    BRResponseBankMatchSettlePurse purse;
};

// A spin of the daily prize wheel: the service draws the prize and answers what the game is to add
// to the profile.
struct BRMessageBankDailySpin
{
};
struct BRResponseBankDailySpinPrize
{
    std::string prize;      // the prize's name in the published list
    std::string type;       // "Medallions" or "Energy"
    int64_t quantity = 0;   // how many
    int64_t spunMs = 0;     // the service's time of this spin
    int64_t nextSpinMs = 0; // and of the next
};
struct BRResponseBankDailySpin
{
    BRResponseBankDailySpinPrize spin;
};

namespace BRJSON
{
void Serialise(const BRMessageBankDailySpin& record, JSONObject& object);
bool TryParse(BRResponseBankDailySpin& record, const JSONObject& object);
bool TryParse(BRResponseBankDailySpinPrize& record, const JSONObject& object);
void Serialise(const BRMessageBankMatchStake& record, JSONObject& object);
void Serialise(const BRMessageBankMatchSettle& record, JSONObject& object);
bool TryParse(BRResponseBankMatchStake& record, const JSONObject& object);
bool TryParse(BRResponseBankMatchStakePurse& record, const JSONObject& object);
bool TryParse(BRResponseBankMatchSettle& record, const JSONObject& object);
bool TryParse(BRResponseBankMatchSettlePurse& record, const JSONObject& object);
void Serialise(const BRMessageBankBalances& record, JSONObject& object);
void Serialise(const BRMessageBankUpdate& record, JSONObject& object);
void Serialise(const BRMessageBankGlobalBalances& record, JSONObject& object);
void Serialise(const BRMessageBankGlobalUpdate& record, JSONObject& object);

bool TryParse(BRResponseBankBalances& record, const JSONObject& object);
bool TryParse(BRResponseBankBalancesWallets& record, const JSONObject& object);
bool TryParse(BRResponseBankBalancesWallet& record, const JSONObject& object);
bool TryParse(BRResponseBankUpdate& record, const JSONObject& object);
bool TryParse(BRResponseBankGlobalBalances& record, const JSONObject& object);
bool TryParse(BRResponseBankGlobalBalancesWallet& record, const JSONObject& object);
bool TryParse(BRResponseBankGlobalUpdate& record, const JSONObject& object);
bool TryParse(BRResponseBankGlobalUpdateWallet& record, const JSONObject& object);
} // namespace BRJSON
