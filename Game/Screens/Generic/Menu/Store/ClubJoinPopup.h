#pragma once

#include <string>
#include <vector>

#include "Framework/NewFramework/IAP/StoreInterfaceDelegate.h"
#include "Game/Screens/Generic/Menu/Store/CatalogueOffer.h"
#include "Game/Screens/PopupScreenBase.h"

class CTextObject;
struct SClubJoinPopupData;

// The club membership offer ("ClubJoinPopup"): its price (the old one struck out beside the new
// one while the sale product is on sale), what the club brings, and "BuyNow", which buys it
// through the platform's store. It closes by itself once the profile holds the membership.
class CClubJoinPopup : public CPopupScreenBase,
                       public CStoreInterfaceDelegate,
                       public CScreenDataReceiver<SClubJoinPopupData>
{
public:
    static constexpr const char* kDefaultHeadline = "JOIN NOW TO PLAY CLUB ROOMS";

    explicit CClubJoinPopup(CGameSystemPointers* pointers);
    ~CClubJoinPopup() override;

    void Init(IScreenData* data) override;
    void Uninit() override;
    // The slide and the nodes; grants waiting purchases; closes once the membership is held.
    void Process(const SGameTime& time) override;
    // The buttons, only while open and not busy.
    void Input(const SGameTime& time) override;
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;
    // "BuyNow" buys while the store is online; any other button closes.
    void HandleButton(const std::string& name);

    // The catalogue's record of the offer, priced by the store when it knows the product.
    SCatalogueOffer GetOfferItemDetails(const std::string& productId) const;

    // --- Store delegate ---
    void TransactionStarted(std::string productId) override;
    void TransactionCanceled(std::string productId) override;
    void TransactionFailed(const STransactionFailure& failure) override;
    void ProductPurchased(std::string productId) override;
    void RestoreFailed() override;
    void RestoreCompleted() override;

    // --- Queries ---
    const SCatalogueOffer& GetOffer() const { return m_Offer; }
    bool IsOnSale() const { return m_bOnSale; }
    // The texts on "BuyNow": one price, or "Was : …" and "Now : …" on sale.
    const std::vector<std::string>& GetPriceTexts() const { return m_PriceTexts; }
    const std::string& GetHeadline() const { return m_sHeadline; }
    const std::vector<std::string>& GetFeatureLines() const { return m_FeatureLines; }
    bool HasSaleBanner() const { return m_pSaleBanner != nullptr; }
    bool IsBusy() const;

private:
    void ShowBusy(bool busy);

    SCatalogueOffer m_Offer;
    bool m_bOnSale = false;
    std::string m_sHeadline;
    std::vector<std::string> m_PriceTexts;
    std::vector<std::string> m_FeatureLines;
    CBasePositionableObject* m_pSaleBanner = nullptr;  // under the root
    CBasePositionableObject* m_pBusyOverlay = nullptr; // under the root
};
