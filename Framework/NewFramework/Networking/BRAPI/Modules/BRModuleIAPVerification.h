#pragma once

#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessagePayment.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleCall.h"

// The payment service module: the prices of the products sold as Steam microtransactions, and
// each purchase started and ended at the service around the player's approval in Steam. The
// service decides whether an order exists and may be ended; the game grants only on its word.
// Each operation calls back on the main thread, in a later frame. Main thread only.
class BRModuleIAPVerification : public BRModule
{
public:
    template <class Response> using Callback = BRModuleCallback<Response>;

    int RequestSteamIAPData(BRMessagePaymentSteamIaps& message, Callback<BRResponsePaymentSteamIaps> callback);
    // Starts an order for one product; the answer carries the order id Steam will approve.
    int SteamIAPPurchaseStart(BRMessagePaymentSteamStart& message, Callback<BRResponsePaymentSteamStart> callback);
    // Ends an approved order; success means the service holds it as paid.
    int SteamIAPPurchaseEnd(BRMessagePaymentSteamEnd& message, Callback<BRResponsePaymentSteamEnd> callback);
};
