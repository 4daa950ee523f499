#pragma once

#include <string>

#include "Framework/NewFramework/BaseApplication/ScreenData.h"
#include "Framework/NewFramework/IAP/StoreInterfaceDelegate.h"
#include "Game/Screens/PopupScreenBase.h"

class CBaseButton;
class CTextObject;

// The product the medallion purchase popup sells.
struct SMedallionBuyPopupData : public IScreenData
{
    explicit SMedallionBuyPopupData(std::string productId = {}) : m_ProductID(std::move(productId)) {}
    std::string m_ProductID;
};

// The popup that sells one platform-store product as a card with its name, picture, description
// and price ("MedallionBuyPopup"). The game's purchase fulfilment grants what is bought; the popup
// closes one second of shown time after the store reports the purchase it started.
class CMedallionBuyPopup : public CPopupScreenBase,
                           public CStoreInterfaceDelegate,
                           public CScreenDataReceiver<SMedallionBuyPopupData>
{
public:
    static constexpr float kCloseDelay = 1.0f;

    explicit CMedallionBuyPopup(CGameSystemPointers* pointers);
    ~CMedallionBuyPopup() override;

    void Init(IScreenData* data) override;
    void Uninit() override;
    // The close timer after a purchase, a pressed button once its flash ends, then the nodes.
    void Process(const SGameTime& time) override;
    // Only shown and idle.
    void Input(const SGameTime& time) override;
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;
    // "Buy" or "Back".
    void HandleButton(const std::string& name);

    // --- Store delegate ---
    void TransactionStarted(std::string productId) override;
    void TransactionCanceled(std::string productId) override;
    void TransactionFailed(const STransactionFailure& failure) override;
    void ProductPurchased(std::string productId) override;

    // --- Queries ---
    const std::string& GetProductID() const { return m_ProductID; }
    const std::string& GetNameText() const { return m_sName; }
    const std::string& GetPriceText() const { return m_sPrice; }
    const std::string& GetDescriptionText() const { return m_sDescription; }
    bool IsTransactionInProgress() const { return m_TransactionInProgress; }
    bool IsPurchased() const { return m_Purchased; }
    float GetCloseTimer() const { return m_CloseTimer; }

private:
    std::string m_ProductID;
    CBaseButton* m_pPendingButton = nullptr;
    CBasePositionableObject* m_pLoadingOverlay = nullptr; // under the root
    bool m_TransactionInProgress = false;
    bool m_Purchased = false;
    float m_CloseTimer = kCloseDelay;
    // The platform product of the purchase started here; empty when none.
    std::string m_sPendingProduct;
    std::string m_sName;
    std::string m_sPrice;
    std::string m_sDescription;
};
