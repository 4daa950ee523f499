#include "Framework/NewFramework/Platform/Steam/SteamStoreInterface.h"

#include <algorithm>
#include <charconv>
#include <cinttypes>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/IAP/StoreInterfaceDelegate.h"
#include "Framework/NewFramework/Networking/BRAPI/BRError.h"
#include "Framework/NewFramework/Platform/Steam/SteamInterface.h"
#include "Framework/NewFramework/Platform/Steam/SteamOnlinePayments.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"

namespace
{
constexpr const char* kContentPrefix = "DLC_";

bool IsContent(const std::string& platformId)
{
    return platformId.compare(0, 4, kContentPrefix) == 0;
}

// The application id after "DLC_"; false unless it is a plain decimal number within 32 bits.
bool ContentAppId(const std::string& platformId, uint32_t& appId)
{
    return IsContent(platformId) && CSteamInterface::ParseAccountId(platformId.substr(4), appId) && appId != 0;
}

std::string LocalSteamId()
{
    ISteamUser* user = SteamLayer().User();
    return StringHelper::Format("%" PRIu64, user ? user->GetSteamID() : uint64_t(0));
}

STransactionFailure Failure(const std::string& productId, int kind, const std::string& reason,
                            const BRError* error = nullptr)
{
    STransactionFailure failure;
    failure.m_sProductId = productId;
    failure.m_iKind = kind;
    failure.m_sMessage = error ? error->m_sReason : reason;
    if (error)
    {
        failure.m_sErrorType = error->m_sTypeText;
        failure.m_sFix = error->m_sFix;
    }
    return failure;
}
} // namespace

CStoreInterface* CreateStoreInterface(CApp* app)
{
    // The online services' payment module prices and settles the microtransactions; it holds no
    // state of its own, so one serves every store.
    static CSteamOnlinePayments payments;
    auto* store = new SteamStoreInterface(app);
    store->SetPaymentService(&payments);
    return store;
}

SteamStoreInterface::SteamStoreInterface(CApp* app) : CStoreInterface(app), m_pAlive(std::make_shared<bool>(true))
{
    m_bStoreSupported = true;
}

SteamStoreInterface::~SteamStoreInterface()
{
    *m_pAlive = false;
}

std::string SteamStoreInterface::FormatMinorUnits(int64_t minorUnits)
{
    // Whole units and hundredths from the integer, so no float rounding reaches the price.
    const bool negative = minorUnits < 0;
    const uint64_t magnitude = negative ? uint64_t(0) - static_cast<uint64_t>(minorUnits) : uint64_t(minorUnits);
    return StringHelper::Format("%s%" PRIu64 ".%02" PRIu64, negative ? "-" : "", magnitude / 100, magnitude % 100);
}

void SteamStoreInterface::_InitStoreInterface()
{
    m_bPlatformReady = CSteamInterface::IsSteamRunning() || CSteamInterface::API_Init();
    m_pDlcInstalled = std::make_unique<SteamCallbackFunctor<DlcInstalled_t>>(
        [this](const DlcInstalled_t& payload)
        {
            if (payload.m_nAppID != 0)
                _DLCPurchaseComplete(payload.m_nAppID);
        });
}

void SteamStoreInterface::Process(float seconds)
{
    if (m_fRetryIn < 0.0f)
        return;
    m_fRetryIn -= seconds;
    if (m_fRetryIn <= 0.0f)
    {
        m_fRetryIn = -1.0f;
        _UpdateProductData();
    }
}

void SteamStoreInterface::_UpdateProductData()
{
    // 1. Nothing before the platform is ready.
    if (!m_bPlatformReady)
        return;
    m_fRetryIn = -1.0f;
    // 2. Ask the payment service for the prices.
    if (!m_pPayments)
    {
        // Nothing to ask, now or later: the product data stays not ready.
        LOG_WARNING("Steam store has no payment service");
        return;
    }
    std::weak_ptr<bool> alive = m_pAlive;
    m_pPayments->RequestSteamIAPData(LocalSteamId(),
                                     [this, alive](const BRError* error, const SSteamIAPData& data)
                                     {
                                         if (auto live = alive.lock(); live && *live)
                                             OnProductData(error, data);
                                     });
}

void SteamStoreInterface::OnProductData(const BRError* error, const SSteamIAPData& data)
{
    // 3. On an error, ask again after a while on the frame clock.
    if (error)
    {
        m_fRetryIn = kRetrySeconds;
        return;
    }
    // 4. The server's prices, in ascending order of product id.
    for (const auto& [productId, tierName] : data.itemTiers)
    {
        SProductInfo* product = FindProduct(productId);
        if (!product)
            continue;
        product->m_sCurrencyCode = data.currency;
        auto tier = data.tiers.find(tierName);
        if (tier == data.tiers.end())
        {
            BR_ASSERT(false, StringHelper::Format("Couldn't find raw price for %s (%s)", tierName.c_str(),
                                                  data.currency.c_str())
                                 .c_str());
            continue;
        }
        product->m_sPriceValue = StringHelper::Format("%" PRId64, tier->second.raw);
        product->m_sPrice = tier->second.localized;
    }
    // 5. Content still without a currency is priced from the store's web data.
    for (const SProductInfo& product : m_products)
    {
        uint32_t appId = 0;
        if (!product.m_sCurrencyCode.empty() || !ContentAppId(product.m_sProductId, appId))
            continue;
        const bool queued = std::any_of(m_contentQueue.begin(), m_contentQueue.end(),
                                        [appId](const SContentEntry& entry) { return entry.appId == appId; });
        if (!queued)
            m_contentQueue.push_back(SContentEntry{appId, 2});
    }
    // 6. Done, or one content request at a time.
    if (m_contentQueue.empty())
        _ProductDataNowReady();
    else
        _ProcessDLCProductData();
}

void SteamStoreInterface::_ProcessDLCProductData()
{
    while (true)
    {
        // 1. The client must know at least as much content as the game expects.
        ISteamApps* apps = SteamLayer().Apps();
        const int count = apps ? apps->GetDLCCount() : 0;
        if (count < 0 || static_cast<size_t>(count) < m_contentQueue.size())
        {
            LOG_ERROR("Steam returning less DLCs than game is expecting");
            return;
        }
        if (m_contentQueue.empty())
        {
            _ProductDataNowReady();
            return;
        }
        // 2. An entry out of tries is dropped.
        SContentEntry& entry = m_contentQueue.back();
        if (entry.triesLeft <= 0)
        {
            LOG_ERROR("Attempting to DL DLC data too many times");
            m_contentQueue.pop_back();
            continue;
        }
        // 3. The request.
        ISteamUtils* utils = SteamLayer().Utils();
        const char* country = utils ? utils->GetIPCountry() : "";
        const std::string path =
            StringHelper::Format("/api/appdetails?appids=%u&cc=%s", entry.appId, country ? country : "");
        const std::string requestId = StringHelper::Format("%u", entry.appId);
        --entry.triesLeft;
        std::weak_ptr<bool> alive = m_pAlive;
        auto answer = [this, alive](const std::string& id, bool succeeded, const std::string& body)
        {
            if (auto live = alive.lock(); live && *live)
                _GotProductData(id, succeeded, body);
        };
        if (!m_priceFetcher)
        {
            answer(requestId, false, "");
            return;
        }
        m_priceFetcher(path, requestId, answer);
        return;
    }
}

void SteamStoreInterface::_GotProductData(const std::string& requestId, bool succeeded, const std::string& body)
{
    // 1. The entry the answer belongs to.
    uint32_t appId = 0;
    CSteamInterface::ParseAccountId(requestId, appId);
    auto entry = std::find_if(m_contentQueue.begin(), m_contentQueue.end(),
                              [appId](const SContentEntry& e) { return e.appId == appId; });
    if (entry == m_contentQueue.end())
    {
        LOG_ERROR("DLC Vector modified after price search - don't do that");
        return;
    }
    if (succeeded)
    {
        // 2. Only the keys the store reads, each only when present and of its kind.
        const nlohmann::json root = nlohmann::json::parse(body, nullptr, false);
        const std::string key = StringHelper::Format("%u", appId);
        SProductInfo* product = FindProduct(StringHelper::Format("DLC_%u", appId));
        if (product && root.is_object() && root.contains(key) && root[key].is_object() && root[key].contains("data") &&
            root[key]["data"].is_object() && root[key]["data"].contains("price_overview") &&
            root[key]["data"]["price_overview"].is_object())
        {
            const nlohmann::json& price = root[key]["data"]["price_overview"];
            if (price.contains("currency") && price["currency"].is_string())
                product->m_sCurrencyCode = price["currency"].get<std::string>();
            if (price.contains("final") && price["final"].is_number_integer())
            {
                const int64_t final = price["final"].get<int64_t>();
                const std::string value = FormatMinorUnits(final);
                const std::string symbol = fw_get_currency_string_by_code(product->m_sCurrencyCode);
                product->m_sPriceValue = value;
                product->m_sPrice = symbol.empty() ? value + " " + product->m_sCurrencyCode : symbol + value;
            }
        }
        m_contentQueue.erase(entry);
    }
    else if (entry->triesLeft <= 0)
    {
        // 3. A failed request stays for its second try.
        m_contentQueue.erase(entry);
    }
    // 4. Done, or the next request.
    if (m_contentQueue.empty())
        _ProductDataNowReady();
    else
        _ProcessDLCProductData();
}

void SteamStoreInterface::_ProductDataNowReady()
{
    m_bProductDataReady = true;
    CallDelegate_RequestProductDataComplete();
}

bool SteamStoreInterface::_BuyProduct(const SProductInfo& product, const std::string& /*payload*/)
{
    // 1. Not before the product data.
    if (!m_bProductDataReady)
    {
        CallDelegate_TransactionFailed(Failure(product.m_sGenericId, 1, "Store interface is not ready"));
        return false;
    }
    // 2. The purchase-start message.
    ISteamApps* apps = SteamLayer().Apps();
    ISteamPaymentService::SPurchaseStart start;
    start.steamId = LocalSteamId();
    const char* language = apps ? apps->GetCurrentGameLanguage() : nullptr;
    start.language = language ? language : "";
    start.itemId = product.m_sProductId;
    start.description = product.m_sTitle.empty() ? product.m_sProductId : product.m_sTitle;

    // 3. Content is bought in the overlay store; Steam reports it installed.
    uint32_t appId = 0;
    if (IsContent(product.m_sProductId))
    {
        // Without a Steam client (the local account has none) no store would ever answer the press.
        ISteamFriends* friends = SteamLayer().Friends();
        if (!ContentAppId(product.m_sProductId, appId) || !friends || !SteamLayer().IsSteamRunning())
        {
            ShowMessage(kContentUnavailableTitle, kContentUnavailableMessage);
            CallDelegate_TransactionFailed(Failure(product.m_sGenericId, 2, "Content cannot be bought here"));
            return false;
        }
        friends->ActivateGameOverlayToStore(appId, 2);
        return true;
    }

    // 4. Microtransactions start at the payment service.
    if (!m_pPayments)
    {
        CallDelegate_TransactionFailed(Failure(product.m_sGenericId, 2, "Microtransaction could not be initiated"));
        return false;
    }
    std::weak_ptr<bool> alive = m_pAlive;
    const SProductInfo chosen = product;
    m_pPayments->SteamIAPPurchaseStart(
        start,
        [this, alive, chosen](const BRError* error, bool success, const std::string& orderId)
        {
            if (auto live = alive.lock(); !live || !*live)
                return;
            if (error)
            {
                CallDelegate_TransactionFailed(Failure(chosen.m_sGenericId, 2, "", error));
                return;
            }
            if (!success || orderId.empty())
            {
                CallDelegate_TransactionFailed(
                    Failure(chosen.m_sGenericId, 2, "Microtransaction could not be initiated"));
                return;
            }
            // Steam answers with the order's number, so an order named otherwise is never answered.
            uint64_t orderNumber = 0;
            const auto [end, parseError] =
                std::from_chars(orderId.data(), orderId.data() + orderId.size(), orderNumber);
            if (parseError != std::errc() || end != orderId.data() + orderId.size())
            {
                LOG_ERROR("The payment service opened order \"%s\", which is no order number", orderId.c_str());
                CallDelegate_TransactionFailed(
                    Failure(chosen.m_sGenericId, 2, "Microtransaction could not be initiated"));
                return;
            }
            // Steam now asks the player in its overlay; only this order's answer is taken.
            m_pPending = std::make_unique<SPendingPurchase>(SPendingPurchase{orderId, chosen});
            m_pAuthorization = std::make_unique<SteamCallbackFunctor<MicroTxnAuthorizationResponse_t>>(
                [this](const MicroTxnAuthorizationResponse_t& payload) { OnAuthorization(payload); });
            SteamLayer().MicroTxnStarted(orderNumber, chosen.m_sProductId,
                                         chosen.m_sTitle.empty() ? chosen.m_sProductId : chosen.m_sTitle);
        });
    CallDelegate_TransactionStarted(product.m_sGenericId);
    return true;
}

void SteamStoreInterface::OnAuthorization(const MicroTxnAuthorizationResponse_t& payload)
{
    // 5. Only the order this client started, and only once.
    if (!m_pPending || StringHelper::Format("%" PRIu64, payload.m_ulOrderID) != m_pPending->orderId)
    {
        LOG_ERROR("Ignoring a Steam authorisation for an order this client did not start");
        return;
    }
    const SPendingPurchase pending = *m_pPending;
    m_pPending.reset();
    if (!payload.m_bAuthorized)
    {
        CallDelegate_TransactionCanceled(pending.product.m_sGenericId);
        return;
    }
    if (!m_pPayments)
        return;
    std::weak_ptr<bool> alive = m_pAlive;
    const std::string genericId = pending.product.m_sGenericId;
    const std::string orderId = pending.orderId;
    m_pPayments->SteamIAPPurchaseEnd(
        pending.orderId, pending.product.m_sProductId,
        [this, alive, genericId, orderId](const BRError* error, bool success, const std::string& endedOrderId)
        {
            if (auto live = alive.lock(); !live || !*live)
                return;
            // Only the service's word that this very order is paid grants anything.
            if (error)
                CallDelegate_TransactionFailed(Failure(genericId, 2, "", error));
            else if (success && endedOrderId == orderId)
                CallDelegate_ProductPurchased(genericId, orderId);
            else
                CallDelegate_TransactionFailed(Failure(genericId, 8, "Microtransaction could not be finalized"));
        });
}

void SteamStoreInterface::_DLCPurchaseComplete(uint32_t appId)
{
    // Granted once per run, however often Steam or a restore reports it.
    if (!m_grantedContent.insert(appId).second)
        return;
    if (GetProductInfo(StringHelper::Format("DLC_%u", appId)))
        CallDelegate_ProductPurchased(StringHelper::Format("DLC_%u", appId));
}

bool SteamStoreInterface::RestorePurchaseSupported() const
{
    ISteamApps* apps = SteamLayer().Apps();
    return apps && apps->GetDLCCount() > 0;
}

void SteamStoreInterface::_RestorePurchases()
{
    ISteamApps* apps = SteamLayer().Apps();
    if (!apps)
        return;
    for (int index = 0; index < apps->GetDLCCount(); ++index)
    {
        AppId_t appId = 0;
        bool available = false;
        char name[255] = {};
        if (apps->BGetDLCDataByIndex(index, &appId, &available, name, static_cast<int>(sizeof(name))) &&
            apps->BIsDlcInstalled(appId))
            _DLCPurchaseComplete(appId);
    }
}
