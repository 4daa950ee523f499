#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Http/UserStore.h"

class CApiServer;
class CServiceDatabase;

// Steam microtransactions: "/payment/steam/iaps" lists the price of every product sold,
// "/payment/steam/start" opens an order for one product, "/payment/steam/end" ends an order the
// player approved in Steam. The sender is always the session's player, and the Steam id a request
// names must be the one joined to that player's account. An order belongs to the player who
// started it; only that player ends it, for the product it was started for. Ending is idempotent
// by order id: the first end records the order as paid (kind "payment_order", with the time), a
// repeat answers the same and records nothing. The goods are the game's to grant on that answer.
// A player holds at most kMaxOpenOrders orders not yet ended; the oldest is dropped beyond it.
// What a player bought is kept apart from its orders (kind "payment_purchase", the products by
// account), so an ended order is a receipt only: the latest kMaxEndedOrders of a player are kept
// (a repeated end of one of them answers the same), the older go.
//
// The price list is the catalogue given at start (`--store-catalogue`): {"currency": "USD",
// "products": {"<product id>": <price in hundredths>, …}}; without one nothing is sold. The goods,
// medallions among them, are granted by the game in the player's profile, which is their one
// ledger: the bank here holds none of them, and a catalogue naming "medallions" is refused.
// Control route, only for tests: GET "/_double/payment/orders?holder=ID" lists a player's orders.
// Any thread.
class CPaymentService
{
public:
    static constexpr size_t kMaxOpenOrders = 16;
    static constexpr size_t kMaxEndedOrders = 16;
    // Every account's orders within its shares: a total no player's orders reach alone.
    static constexpr size_t kMaxOrders = CUserStore::kMaxUsers * (kMaxOpenOrders + kMaxEndedOrders);
    static constexpr size_t kMaxIdLength = 128;
    static constexpr size_t kMaxDescriptionLength = 256;
    static constexpr size_t kMaxLanguageLength = 64;

    CPaymentService(CUserStore& users, CServiceDatabase& database, std::function<int64_t()> nowMs);
    void Register(CApiServer& server);
    // Lowers the most orders kept in all (never raises it; 0 keeps it).
    void SetMaxOrders(size_t total);
    // Takes the orders from the database.
    void Load();
    // The products sold and their prices; false, with the reason and nothing changed, when the
    // catalogue does not read.
    bool SetCatalogue(const nlohmann::json& catalogue, std::string& error);

    SUserReply ListProducts(const nlohmann::json& request, const std::string& session);
    SUserReply StartOrder(const nlohmann::json& request, const std::string& session);
    SUserReply EndOrder(const nlohmann::json& request, const std::string& session);
    // The player's orders as kept, oldest first.
    nlohmann::json OrdersOf(const std::string& brapiID);
    // Whether the player has a paid (ended) order of one of the products.
    bool HasPaidFor(const std::string& brapiID, const std::vector<std::string>& products);

private:
    struct SOrder
    {
        std::string buyer; // the account that started it
        std::string steamID;
        std::string itemID;
        int64_t price = 0;
        std::string currency;
        int64_t startedMs = 0;
        int64_t endedMs = 0; // 0 while not ended
    };
    static nlohmann::json OrderRecord(const std::string& orderID, const SOrder& order);
    // The session's player, when the request's "steamid" is the Steam id joined to its account;
    // otherwise the refusal.
    bool ReadBuyer(const nlohmann::json& request, const std::string& session, std::string& buyer, std::string& steamID,
                   SUserReply& refusal);
    // A new order id: a decimal 64-bit number, as Steam numbers its orders; m_mutex held.
    std::string NewOrderIDLocked();
    // Keeps or forgets an order with its place in the buyer's list.
    void KeepLocked(const std::string& orderID, SOrder order);
    void ForgetLocked(const std::string& orderID);
    // The buyer's ended orders older than its latest `keep`.
    std::vector<std::string> EndedBeyondShareLocked(const std::string& buyer, size_t keep) const;
    static std::string PurchaseRecord(const std::set<std::string>& items);

    CUserStore& m_users;
    CServiceDatabase& m_database;
    std::function<int64_t()> m_nowMs;
    std::mutex m_mutex;                      // guards everything below
    std::string m_currency;                  // of the catalogue
    std::map<std::string, int64_t> m_prices; // by product id, in hundredths
    std::map<std::string, SOrder> m_orders;  // by order id
    // Each buyer's orders by start time, and the products it has bought.
    std::map<std::string, std::set<std::pair<int64_t, std::string>>> m_ordersOf;
    std::map<std::string, std::set<std::string>> m_purchased;
    size_t m_maxOrders = kMaxOrders;
    int64_t m_lastStartedMs = 0; // orders start at distinct times, so age orders them
};
