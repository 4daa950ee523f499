#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Framework/NewFramework/IAP/StoreInterface.h"
#include "Framework/NewFramework/Platform/Steam/SteamworksAPI.h"

struct BRError;

// The answer of the payment service's price request.
struct SSteamIAPData
{
    struct STier
    {
        int64_t raw = 0; // in minor units of the currency
        std::string localized;
    };
    std::string currency;
    std::map<std::string, std::string> itemTiers; // product id → tier name
    std::map<std::string, STier> tiers;
};

// The online payment requests the Steam store makes. Each answer comes on the main thread with
// an error that is null on success.
class ISteamPaymentService
{
public:
    struct SPurchaseStart
    {
        std::string steamId;
        std::string language;
        std::string itemId;
        std::string description;
    };
    using DataAnswer = std::function<void(const BRError* error, const SSteamIAPData& data)>;
    using OrderAnswer = std::function<void(const BRError* error, bool success, const std::string& orderId)>;

    virtual ~ISteamPaymentService() = default;
    virtual void RequestSteamIAPData(const std::string& steamId, DataAnswer answer) = 0;
    virtual void SteamIAPPurchaseStart(const SPurchaseStart& start, OrderAnswer answer) = 0;
    virtual void SteamIAPPurchaseEnd(const std::string& orderId, const std::string& itemId, OrderAnswer answer) = 0;
};

// Fetches one content price page; the answer says whether the request succeeded, and the body.
using SteamPriceFetcher =
    std::function<void(const std::string& path, const std::string& requestId,
                       std::function<void(const std::string& requestId, bool succeeded, const std::string& body)>)>;

// The store on Steam. In-game items are Steam microtransactions priced and settled through the
// payment service; downloadable content ("DLC_<app id>") is priced from the Steam store's web
// page data, bought in the overlay store and granted when Steam reports it installed. Main
// thread only: the retry of a failed price request counts frame time in Process.
class SteamStoreInterface : public CStoreInterface
{
public:
    static constexpr float kRetrySeconds = 10.0f;
    // What the player is told when no Steam client is there to sell an add-on.
    static constexpr const char* kContentUnavailableTitle = "Not Available";
    static constexpr const char* kContentUnavailableMessage =
        "Add-ons are bought in the Steam store, which is not available here.";

    explicit SteamStoreInterface(CApp* app);
    ~SteamStoreInterface() override;

    // The payment service and the price fetcher (not owned / copied); null leaves every request
    // failing at once.
    void SetPaymentService(ISteamPaymentService* service) { m_pPayments = service; }
    void SetPriceFetcher(SteamPriceFetcher fetcher) { m_priceFetcher = std::move(fetcher); }

    bool RestorePurchaseSupported() const override;
    // Counts down a pending retry of the product data.
    void Process(float seconds) override;

    // The content entries still to price, served from the back.
    struct SContentEntry
    {
        uint32_t appId = 0;
        int32_t triesLeft = 0;
    };
    const std::vector<SContentEntry>& GetContentQueue() const { return m_contentQueue; }
    bool IsRetryPending() const { return m_fRetryIn >= 0.0f; }

    // Formats a price given in hundredths of the currency unit: "4.99".
    static std::string FormatMinorUnits(int64_t minorUnits);

protected:
    void _InitStoreInterface() override;
    void _UpdateProductData() override;
    bool _BuyProduct(const SProductInfo& product, const std::string& payload) override;
    void _RestorePurchases() override;

    void _ProcessDLCProductData();
    void _GotProductData(const std::string& requestId, bool succeeded, const std::string& body);
    void _ProductDataNowReady();
    void _DLCPurchaseComplete(uint32_t appId);

private:
    void OnProductData(const BRError* error, const SSteamIAPData& data);
    void OnAuthorization(const MicroTxnAuthorizationResponse_t& payload);

    std::vector<SContentEntry> m_contentQueue;
    ISteamPaymentService* m_pPayments = nullptr;
    SteamPriceFetcher m_priceFetcher;
    std::unique_ptr<SteamCallbackFunctor<DlcInstalled_t>> m_pDlcInstalled;
    std::unique_ptr<SteamCallbackFunctor<MicroTxnAuthorizationResponse_t>> m_pAuthorization;
    // The purchase awaiting the player's authorisation; cleared once answered.
    struct SPendingPurchase
    {
        std::string orderId;
        SProductInfo product;
    };
    std::unique_ptr<SPendingPurchase> m_pPending;
    std::set<uint32_t> m_grantedContent; // content reported bought this run
    float m_fRetryIn = -1.0f;            // seconds to the next product-data request; -1: none
    std::shared_ptr<bool> m_pAlive;      // answers arriving after destruction see it false
};
