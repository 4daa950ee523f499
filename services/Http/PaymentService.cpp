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
// What each player has bought, by account: {"items": [product ids]}; kept when its orders go.
constexpr const char* kPurchaseKind = "payment_purchase";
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

void CPaymentService::SetMaxOrders(size_t total)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (total != 0)
        m_maxOrders = std::min(total, kMaxOrders);
}

std::string CPaymentService::PurchaseRecord(const std::set<std::string>& items)
{
    return nlohmann::json{{"items", items}}.dump();
}

void CPaymentService::KeepLocked(const std::string& orderID, SOrder order)
{
    m_ordersOf[order.buyer].insert({order.startedMs, orderID});
    m_orders[orderID] = std::move(order);
}

void CPaymentService::ForgetLocked(const std::string& orderID)
{
    auto found = m_orders.find(orderID);
    if (found == m_orders.end())
        return;
    auto own = m_ordersOf.find(found->second.buyer);
    if (own != m_ordersOf.end())
    {
        own->second.erase({found->second.startedMs, orderID});
        if (own->second.empty())
            m_ordersOf.erase(own);
    }
    m_orders.erase(found);
}

std::vector<std::string> CPaymentService::EndedBeyondShareLocked(const std::string& buyer, size_t keep) const
{
    std::vector<std::pair<int64_t, std::string>> ended;
    const auto own = m_ordersOf.find(buyer);
    if (own != m_ordersOf.end())
        for (const auto& [startedMs, orderID] : own->second)
        {
            const SOrder& order = m_orders.at(orderID);
            if (order.endedMs != 0)
                ended.emplace_back(order.endedMs, orderID);
        }
    std::sort(ended.begin(), ended.end());
    std::vector<std::string> beyond;
    for (size_t i = 0; i + keep < ended.size(); ++i)
        beyond.push_back(ended[i].second);
    return beyond;
}

void CPaymentService::Load()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_orders.clear();
    m_ordersOf.clear();
    m_purchased.clear();
    for (const auto& [buyer, text] : m_database.Records(kPurchaseKind))
    {
        const nlohmann::json record = nlohmann::json::parse(text, nullptr, false);
        const auto items = record.is_object() ? record.find("items") : record.end();
        if (items == record.end() || !items->is_array())
        {
            std::fprintf(stderr, "kesh5-services: skipped the unreadable purchases of %s\n", buyer.c_str());
            continue;
        }
        for (const nlohmann::json& item : *items)
            if (item.is_string())
                m_purchased[buyer].insert(item.get<std::string>());
    }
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
        KeepLocked(orderID, std::move(order));
    }
    // An older double kept every ended order for what it bought: the purchases take it over, and
    // each player's ended orders past its share go.
    CServiceWrite write;
    std::set<std::string> buyers;
    for (const auto& [orderID, order] : m_orders)
        if (order.endedMs != 0 && m_purchased[order.buyer].insert(order.itemID).second)
            buyers.insert(order.buyer);
    for (const std::string& buyer : buyers)
        write.Put(kPurchaseKind, buyer, PurchaseRecord(m_purchased[buyer]));
    std::vector<std::string> beyond;
    for (const auto& [buyer, orders] : m_ordersOf)
        for (const std::string& orderID : EndedBeyondShareLocked(buyer, kMaxEndedOrders))
            beyond.push_back(orderID);
    for (const std::string& orderID : beyond)
        write.Erase(kOrderKind, orderID);
    if (write.IsEmpty())
        return;
    if (!m_database.Commit(write))
    {
        std::fprintf(stderr, "kesh5-services: could not keep the purchases of the ended orders\n");
        return;
    }
    for (const std::string& orderID : beyond)
        ForgetLocked(orderID);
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
    if (const auto own = m_ordersOf.find(buyer); own != m_ordersOf.end())
        for (const auto& [startedMs, orderID] : own->second)
            if (m_orders.at(orderID).endedMs == 0)
                open.emplace_back(startedMs, orderID);
    CServiceWrite write;
    std::vector<std::string> dropped;
    for (size_t i = 0; open.size() - i >= kMaxOpenOrders; ++i)
    {
        write.Erase(kOrderKind, open[i].second);
        dropped.push_back(open[i].second);
    }

    // Every player's orders are bounded, so the total is reached only with the accounts' own.
    if (m_orders.size() - dropped.size() >= m_maxOrders)
        return ServiceReply::Refuse("ERR_PAYMENT_TOO_MANY_ORDERS", "No more orders can be opened", "Try again later");

    // 5. The order, kept before it is answered.
    const std::string orderID = NewOrderIDLocked();
    const int64_t startedMs = std::max(m_nowMs(), m_lastStartedMs + 1);
    SOrder order{buyer, steamID, itemID, price->second, m_currency, startedMs, 0};
    write.Put(kOrderKind, orderID, OrderRecord(orderID, order).dump());
    if (!m_database.Commit(write))
        return ServiceReply::Refuse("ERR_INTERNAL", "The order could not be kept", "Try again later");
    for (const std::string& gone : dropped)
        ForgetLocked(gone);
    KeepLocked(orderID, std::move(order));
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
    // What was bought outlives the order: the player's oldest ended orders past its share go.
    std::set<std::string> bought = m_purchased[buyer];
    if (bought.insert(itemID).second)
        write.Put(kPurchaseKind, buyer, PurchaseRecord(bought));
    // This order is still open here: it is the newest of those kept.
    const std::vector<std::string> beyond = EndedBeyondShareLocked(buyer, kMaxEndedOrders - 1);
    for (const std::string& gone : beyond)
        write.Erase(kOrderKind, gone);
    if (!m_database.Commit(write))
        return ServiceReply::Refuse("ERR_INTERNAL", "The order could not be ended", "Try again later");
    order = ended;
    m_purchased[buyer] = std::move(bought);
    for (const std::string& gone : beyond)
        ForgetLocked(gone);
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
    const auto bought = m_purchased.find(brapiID);
    return bought != m_purchased.end() &&
           std::any_of(products.begin(), products.end(),
                       [&bought](const std::string& product) { return bought->second.count(product) != 0; });
}

nlohmann::json CPaymentService::OrdersOf(const std::string& brapiID)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    nlohmann::json list = nlohmann::json::array();
    if (const auto own = m_ordersOf.find(brapiID); own != m_ordersOf.end())
        for (const auto& [startedMs, orderID] : own->second)
            list.push_back(OrderRecord(orderID, m_orders.at(orderID)));
    return list;
}
