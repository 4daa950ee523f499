#pragma once

#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessageBank.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleCall.h"

// The bank service module: the balances of an account holder's named wallets and of the one
// global wallet, read and updated. The service decides what an update may do: a change the
// holder cannot afford comes back as an error, whatever the game checked first. Each operation
// calls back on the main thread, in a later frame. Main thread only.
class BRModuleBank : public BRModule
{
public:
    template <class Response> using Callback = BRModuleCallback<Response>;

    int GetBalances(BRMessageBankBalances& message, Callback<BRResponseBankBalances> callback);
    int Update(BRMessageBankUpdate& message, Callback<BRResponseBankUpdate> callback);
    int GetBalancesGlobal(BRMessageBankGlobalBalances& message, Callback<BRResponseBankGlobalBalances> callback);
    // Stakes a match's entry fee; the pot is paid by the service once the result is agreed.
    int StakeMatch(BRMessageBankMatchStake& message, Callback<BRResponseBankMatchStake> callback);
    // Reports how the match ended for this player.
    int SettleMatch(BRMessageBankMatchSettle& message, Callback<BRResponseBankMatchSettle> callback);
    // Spins the daily prize wheel; the service draws the prize, or refuses a spin not yet due.
    int SpinDaily(BRMessageBankDailySpin& message, Callback<BRResponseBankDailySpin> callback);
    int UpdateGlobal(BRMessageBankGlobalUpdate& message, Callback<BRResponseBankGlobalUpdate> callback);
};
