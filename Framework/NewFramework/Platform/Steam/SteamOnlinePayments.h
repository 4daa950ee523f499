#pragma once

#include "Framework/NewFramework/Platform/Steam/SteamStoreInterface.h"

// The Steam store's payment requests sent to the online services' payment module
// ("/payment/steam/iaps", "/payment/steam/start", "/payment/steam/end"), reached through the
// online-services manager at each call. An order is confirmed only when the reply names it: a
// reply that does not read, or that ends another order, is a failure.
// Main thread only.
class CSteamOnlinePayments : public ISteamPaymentService
{
public:
    void RequestSteamIAPData(const std::string& steamId, DataAnswer answer) override;
    void SteamIAPPurchaseStart(const SPurchaseStart& start, OrderAnswer answer) override;
    void SteamIAPPurchaseEnd(const std::string& orderId, const std::string& itemId, OrderAnswer answer) override;
};
