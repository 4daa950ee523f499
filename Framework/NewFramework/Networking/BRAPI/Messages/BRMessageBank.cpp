#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessageBank.h"

#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessageReading.h"

namespace BRJSON
{
void Serialise(const BRMessageBankBalances& record, JSONObject& object)
{
    object["accountHolder"] = record.accountHolder;
    object["wallets"] = Reading::TextArray(record.wallets);
}

void Serialise(const BRMessageBankUpdate& record, JSONObject& object)
{
    object["accountHolder"] = record.accountHolder;
    object["wallets"] = record.wallets;
}

void Serialise(const BRMessageBankGlobalBalances&, JSONObject&) {}

void Serialise(const BRMessageBankGlobalUpdate& record, JSONObject& object)
{
    object["currencies"] = record.currencies;
}

bool TryParse(BRResponseBankBalances& record, const JSONObject& object)
{
    return Reading::Read([&] { return Reading::ReadNested(record.wallets, object, "wallets", TryParse); });
}

bool TryParse(BRResponseBankBalancesWallets& record, const JSONObject& object)
{
    return Reading::Read(
        [&]
        {
            // Members in name order; each wallet is kept whether or not its own read completed.
            for (const auto& [name, value] : object)
            {
                if (!value.is_object())
                    Reading::ThrowNotObject(value);
                BRResponseBankBalancesWallet wallet;
                TryParse(wallet, value.get_ref<const JSONObject&>());
                record.wallets[name] = std::move(wallet);
            }
            return true;
        });
}

bool TryParse(BRResponseBankBalancesWallet& record, const JSONObject& object)
{
    return Reading::Read(
        [&]
        {
            record.brapiID = GetString(object, "brapiID");
            record.walletName = GetString(object, "walletName");
            record.currencies = Reading::ReadWholeObject(object, "currencies");
            return true;
        });
}

bool TryParse(BRResponseBankUpdate& record, const JSONObject& object)
{
    return Reading::Read(
        [&]
        {
            record.wallets = GetBool(object, "wallets");
            return true;
        });
}

bool TryParse(BRResponseBankGlobalBalances& record, const JSONObject& object)
{
    return Reading::Read([&] { return Reading::ReadNested(record.wallet, object, "wallet", TryParse); });
}

bool TryParse(BRResponseBankGlobalBalancesWallet& record, const JSONObject& object)
{
    return Reading::Read(
        [&]
        {
            record.currencies = Reading::ReadWholeObject(object, "currencies");
            return true;
        });
}

bool TryParse(BRResponseBankGlobalUpdate& record, const JSONObject& object)
{
    return Reading::Read([&] { return Reading::ReadNested(record.wallet, object, "wallet", TryParse); });
}

bool TryParse(BRResponseBankGlobalUpdateWallet& record, const JSONObject& object)
{
    return Reading::Read(
        [&]
        {
            record.currencies = Reading::ReadWholeObject(object, "currencies");
            return true;
        });
}

void Serialise(const BRMessageBankDailySpin& /*record*/, JSONObject& object)
{
    // The session says whose spin it is: the request carries nothing.
    object.clear();
}

bool TryParse(BRResponseBankDailySpinPrize& record, const JSONObject& object)
{
    return Reading::Read(
        [&]
        {
            record.prize = GetString(object, "prize");
            record.type = GetString(object, "type");
            record.quantity = GetInt(object, "quantity");
            record.spunMs = GetInt(object, "spunMs");
            record.nextSpinMs = GetInt(object, "nextSpinMs");
            return true;
        });
}

bool TryParse(BRResponseBankDailySpin& record, const JSONObject& object)
{
    return Reading::Read([&] { return Reading::ReadNested(record.spin, object, "spin", TryParse); });
}

void Serialise(const BRMessageBankMatchStake& record, JSONObject& object)
{
    object["matchID"] = record.matchID;
    object["game"] = record.game;
    object["room"] = record.room;
}

void Serialise(const BRMessageBankMatchSettle& record, JSONObject& object)
{
    object["matchID"] = record.matchID;
    object["game"] = record.game;
    object["outcome"] = record.outcome;
}

bool TryParse(BRResponseBankMatchStakePurse& record, const JSONObject& object)
{
    return Reading::Read(
        [&]
        {
            record.staked = GetInt(object, "staked");
            record.balance = GetInt(object, "balance");
            return true;
        });
}

bool TryParse(BRResponseBankMatchStake& record, const JSONObject& object)
{
    return Reading::Read([&] { return Reading::ReadNested(record.purse, object, "purse", TryParse); });
}

bool TryParse(BRResponseBankMatchSettlePurse& record, const JSONObject& object)
{
    return Reading::Read(
        [&]
        {
            record.settled = GetBool(object, "settled");
            record.paid = GetInt(object, "paid");
            record.balance = GetInt(object, "balance");
            return true;
        });
}

bool TryParse(BRResponseBankMatchSettle& record, const JSONObject& object)
{
    return Reading::Read([&] { return Reading::ReadNested(record.purse, object, "purse", TryParse); });
}
} // namespace BRJSON
