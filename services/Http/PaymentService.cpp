#include "Http/PaymentService.h"

#include <algorithm>
#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <random>
#include <vector>

#include <httplib.h>

#include "Http/ApiServer.h"
#include "Http/ServiceDatabase.h"
#include "Http/ServiceReplies.h"

namespace
{
constexpr const char* kOrderKind = "payment_order";
// Steam's individual accounts: the 64-bit id is this base plus the 32-bit account number, which
// is the identity the double joins to an account.
constexpr uint64_t kSteamIndividualBase = 76561197960265728ull;

// A plain decimal number within 64 bits; false for anything else (signs, spaces, letters).
bool ReadDecimal(const std::string& text, uint64_t& value)
{
    if (text.empty() || text.size() > 20 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

// The price as the player reads it: "$4.99" in dollars, "4.99 SEK" in a currency without a sign here.
std::string Localized(int64_t hundredths, const std::string& currency)
{
    char amount[32];
    std::snprintf(amount, sizeof(amount), "%" PRId64 ".%02" PRId64, hundredths / 100, hundredths % 100);
    return currency == "USD" ? std::string("$") + amount : std::string(amount) + " " + currency;
}

std::string TierName(int64_t hundredths)
{
    return "tier_" + std::to_string(hundredths);
}
} // namespace

CPaymentService::CPaymentService(CUserStore& users, CServiceDatabase& database, std::function<int64_t()> nowMs)
    : m_users(users), m_database(database), m_nowMs(std::move(nowMs))
{
}

void CPaymentService::Register(CApiServer& server)
{
    server.AddSessionOperation("/payment/steam/iaps", [this](const nlohmann::json& request, const std::string& session)
                               { return ListProducts(request, session); });
    server.AddSessionOperation("/payment/steam/start", [this](const nlohmann::json& request, const std::string& session)
                               { return StartOrder(request, session); });
    server.AddSessionOperation("/payment/steam/end", [this](const nlohmann::json& request, const std::string& session)
                               { return EndOrder(request, session); });
    if (!server.HasTestControls())
        return;
    server.Server().Get("/_double/payment/orders",
                        [this](const httplib::Request& request, httplib::Response& response)
                        {
                            const std::string holder = request.get_param_value("holder");
                            response.set_content(OrdersOf(holder).dump(), "application/json");
                        });
}

void CPaymentService::Load()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_orders.clear();
    for (const auto& [orderID, text] : m_database.Records(kOrderKind))
    {
        const nlohmann::json record = nlohmann::json::parse(text, nullptr, false);
        SOrder order;
        if (!record.is_object() || !ServiceReply::ReadText(record, "buyer", order.buyer) ||
            !ServiceReply::ReadText(record, "steamid", order.steamID) ||
            !ServiceReply::ReadText(record, "itemid", order.itemID) ||
            !ServiceReply::ReadInteger(record, "price", order.price) ||
            !ServiceReply::ReadText(record, "currency", order.currency) ||
            !ServiceReply::ReadInteger(record, "startedMs", order.startedMs) ||
            !ServiceReply::ReadInteger(record, "endedMs", order.endedMs))
        {
            std::fprintf(stderr, "kesh5-services: skipped the unreadable payment order %s\n", orderID.c_str());
            continue;
        }
        m_lastStartedMs = std::max(m_lastStartedMs, order.startedMs);
        m_orders[orderID] = std::move(order);
    }
}

bool CPaymentService::SetCatalogue(const nlohmann::json& catalogue, std::string& error)
{
    std::string currency;
    if (!catalogue.is_object() || !ServiceReply::ReadText(catalogue, "currency", currency) || currency.size() != 3 ||
        !std::all_of(currency.begin(), currency.end(), [](char c) { return c >= 'A' && c <= 'Z'; }))
    {
        error = "the catalogue needs a three-letter \"currency\"";
        return false;
    }
    auto products = catalogue.find("products");
    if (products == catalogue.end() || !products->is_object())
    {
        error = "the catalogue needs an object \"products\"";
        return false;
    }
    std::map<std::string, int64_t> prices;
    for (const auto& [productID, price] : products->items())
    {
        if (productID.empty() || productID.size() > kMaxIdLength || !price.is_number_integer() ||
            price.get<int64_t>() <= 0 || price.get<int64_t>() > 100000000)
        {
            error = "the product \"" + productID + "\" needs a positive whole price in hundredths";
            return false;
        }
        prices[productID] = price.get<int64_t>();
    }
    // Medallions are the game's currency, kept in the player's profile: an order credits none here.
    if (catalogue.contains("medallions"))
    {
        error = "the catalogue may not name \"medallions\": the game grants a product's medallions in the profile";
        return false;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_currency = currency;
    m_prices = std::move(prices);
    return true;
}

bool CPaymentService::ReadBuyer(const nlohmann::json& request, const std::string& session, std::string& buyer,
                                std::string& steamID, SUserReply& refusal)
{
    // 1. The sender is whoever the session belongs to.
    buyer = m_users.SessionUserID(session);
    if (buyer.empty())
    {
        refusal = ServiceReply::NeedsSession();
        return false;
    }
    // 2. The Steam id named must be the one joined to that account.
    uint64_t id = 0;
    if (!ServiceReply::ReadText(request, "steamid", steamID) || !ReadDecimal(steamID, id))
    {
        refusal = ServiceReply::BadRequest("The request needs a \"steamid\" in decimal");
        return false;
    }
    const bool individual = id >= kSteamIndividualBase && id - kSteamIndividualBase <= UINT32_MAX;
    if (!individual || m_users.SteamUserID(std::to_string(id - kSteamIndividualBase)) != buyer)
    {
        refusal = ServiceReply::Refuse("ERR_PERMISSION_DENIED", "This Steam account is not the session's");
        return false;
    }
    return true;
}

SUserReply CPaymentService::ListProducts(const nlohmann::json& request, const std::string& session)
{
    std::string buyer;
    std::string steamID;
    SUserReply refusal;
    if (!ReadBuyer(request, session, buyer, steamID, refusal))
        return refusal;

    std::lock_guard<std::mutex> lock(m_mutex);
    nlohmann::json iaps = nlohmann::json::object();
    nlohmann::json tiers = nlohmann::json::object();
    for (const auto& [productID, price] : m_prices)
    {
        iaps[productID] = {{"tier", TierName(price)}};
        tiers[TierName(price)] = {{"raw", price}, {"localized", Localized(price, m_currency)}};
    }
    return ServiceReply::Ok({{"currency", m_currency}, {"iaps", iaps}, {"tiers", tiers}});
}

std::string CPaymentService::NewOrderIDLocked()
{
    static thread_local std::mt19937_64 generator{std::random_device{}()};
    // Never 0, never one already given.
    std::string orderID;
    do
    {
        orderID = std::to_string(generator() | 1u);
    } while (m_orders.count(orderID) != 0);
    return orderID;
}

SUserReply CPaymentService::StartOrder(const nlohmann::json& request, const std::string& session)
{
    // 1. The player and its Steam id.
    std::string buyer;
    std::string steamID;
    SUserReply refusal;
    if (!ReadBuyer(request, session, buyer, steamID, refusal))
        return refusal;

    // 2. The request's texts, each within its cap.
    std::string language;
    std::string itemID;
    std::string description;
    if (!ServiceReply::ReadText(request, "language", language) || !ServiceReply::ReadText(request, "itemid", itemID) ||
        !ServiceReply::ReadText(request, "description", description))
        return ServiceReply::BadRequest("The order needs a language, an itemid and a description");
    if (language.size() > kMaxLanguageLength || itemID.empty() || itemID.size() > kMaxIdLength ||
        description.size() > kMaxDescriptionLength)
        return ServiceReply::BadRequest("The order's texts are empty or too long");

    // 3. Only a product the catalogue sells, at the catalogue's price.
    std::lock_guard<std::mutex> lock(m_mutex);
    auto price = m_prices.find(itemID);
    if (price == m_prices.end())
        return ServiceReply::Refuse("ERR_PAYMENT_UNKNOWN_ITEM", "No such product is sold");

    // 4. A player keeps a few orders open at most: the oldest open one goes first.
    std::vector<std::pair<int64_t, std::string>> open;
    for (const auto& [orderID, order] : m_orders)
    {
        if (order.buyer == buyer && order.endedMs == 0)
            open.emplace_back(order.startedMs, orderID);
    }
    std::sort(open.begin(), open.end());
    CServiceWrite write;
    std::vector<std::string> dropped;
    for (size_t i = 0; open.size() - i >= kMaxOpenOrders; ++i)
    {
        write.Erase(kOrderKind, open[i].second);
        dropped.push_back(open[i].second);
    }

    // 5. The order, kept before it is answered.
    const std::string orderID = NewOrderIDLocked();
    const int64_t startedMs = std::max(m_nowMs(), m_lastStartedMs + 1);
    SOrder order{buyer, steamID, itemID, price->second, m_currency, startedMs, 0};
    write.Put(kOrderKind, orderID, OrderRecord(orderID, order).dump());
    if (!m_database.Commit(write))
        return ServiceReply::Refuse("ERR_INTERNAL", "The order could not be kept", "Try again later");
    for (const std::string& gone : dropped)
        m_orders.erase(gone);
    m_orders[orderID] = std::move(order);
    m_lastStartedMs = startedMs;
    return ServiceReply::Ok({{"success", true}, {"orderid", orderID}});
}

SUserReply CPaymentService::EndOrder(const nlohmann::json& request, const std::string& session)
{
    // 1. The sender.
    const std::string buyer = m_users.SessionUserID(session);
    if (buyer.empty())
        return ServiceReply::NeedsSession();

    // 2. The order and the product it is for.
    std::string orderID;
    std::string itemID;
    uint64_t number = 0;
    if (!ServiceReply::ReadText(request, "orderid", orderID) || !ServiceReply::ReadText(request, "itemid", itemID))
        return ServiceReply::BadRequest("The end needs an orderid and an itemid");
    if (!ReadDecimal(orderID, number))
        return ServiceReply::BadRequest("The orderid is not an order number");

    // 3. Only an order this player started, for that product.
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_orders.find(orderID);
    if (found == m_orders.end())
        return ServiceReply::Refuse("ERR_PAYMENT_ORDER_NOT_FOUND", "No such order");
    SOrder& order = found->second;
    if (order.buyer != buyer)
        return ServiceReply::Refuse("ERR_PERMISSION_DENIED", "The order is another player's");
    if (order.itemID != itemID)
        return ServiceReply::BadRequest("The order was started for another product");

    // 4. Ended once: a repeat answers the same and records nothing.
    if (order.endedMs != 0)
        return ServiceReply::Ok({{"success", true}, {"orderid", orderID}});
    SOrder ended = order;
    ended.endedMs = std::max<int64_t>(1, m_nowMs());
    CServiceWrite write;
    write.Put(kOrderKind, orderID, OrderRecord(orderID, ended).dump());
    if (!m_database.Commit(write))
        return ServiceReply::Refuse("ERR_INTERNAL", "The order could not be ended", "Try again later");
    order = ended;
    return ServiceReply::Ok({{"success", true}, {"orderid", orderID}});
}

nlohmann::json CPaymentService::OrderRecord(const std::string& orderID, const SOrder& order)
{
    return {{"orderid", orderID},           {"buyer", order.buyer},    {"steamid", order.steamID},
            {"itemid", order.itemID},       {"price", order.price},    {"currency", order.currency},
            {"startedMs", order.startedMs}, {"endedMs", order.endedMs}};
}

bool CPaymentService::HasPaidFor(const std::string& brapiID, const std::vector<std::string>& products)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return std::any_of(m_orders.begin(), m_orders.end(),
                       [&](const auto& entry)
                       {
                           const SOrder& order = entry.second;
                           return order.buyer == brapiID && order.endedMs != 0 &&
                                  std::find(products.begin(), products.end(), order.itemID) != products.end();
                       });
}

nlohmann::json CPaymentService::OrdersOf(const std::string& brapiID)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::pair<int64_t, nlohmann::json>> orders;
    for (const auto& [orderID, order] : m_orders)
    {
        if (order.buyer == brapiID)
            orders.emplace_back(order.startedMs, OrderRecord(orderID, order));
    }
    std::stable_sort(orders.begin(), orders.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    nlohmann::json list = nlohmann::json::array();
    for (auto& [startedMs, record] : orders)
        list.push_back(std::move(record));
    return list;
}
