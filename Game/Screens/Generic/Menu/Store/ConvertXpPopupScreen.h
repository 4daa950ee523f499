#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "Framework/NewFramework/BaseApplication/ScreenData.h"
#include "Framework/NewFramework/IAP/StoreInterfaceDelegate.h"
#include "Game/Managers/PremiumItemsManager.h"
#include "Game/Screens/PopupScreenBase.h"

class CPoppingObject;
class CSliderControl;
class CTextObject;
class CValueDisplay;

// The category whose power experience would be converted.
struct ConvertXpPopupScreenData : public IScreenData
{
    explicit ConvertXpPopupScreenData(uint64_t category = 0) : category(category) {}
    uint64_t category = 0;
};

// The converter of a category's power experience into universal experience
// ("ConvertXpPopupScreen"). The player picks an amount; "Convert" records the wanted conversion
// and buys the conversion product whose band covers it. The game's purchase fulfilment converts;
// the popup closes when the platform's store reports that purchase.
class ConvertXpPopupScreen : public CPopupScreenBase,
                             public CStoreInterfaceDelegate,
                             public CScreenDataReceiver<ConvertXpPopupScreenData>
{
public:
    // The conversion products: the largest amount each covers, and its catalogue id.
    struct SBand
    {
        int64_t amount;
        const char* productId;
    };
    static constexpr SBand kBands[] = {
        {500, "Powers_Xp_Convert_500"},   {1000, "Powers_Xp_Convert_1000"}, {2000, "Powers_Xp_Convert_2000"},
        {3000, "Powers_Xp_Convert_3000"}, {4000, "Powers_Xp_Convert_4000"}, {6000, "Powers_Xp_Convert_6000"},
    };
    static constexpr int64_t kLargestConversion = 6000;

    explicit ConvertXpPopupScreen(CGameSystemPointers* pointers);
    ~ConvertXpPopupScreen() override;

    void Init(IScreenData* data) override;
    // Slides in, or straight out again for a category without experience.
    void Show() override;
    void Uninit() override {}
    // The buttons, then the slider, only while shown.
    void Input(const SGameTime& time) override;
    // The slide, the nodes, then the amount and its price.
    void Process(const SGameTime& time) override;
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;
    // "Close", "decrement", "increment" or "Convert".
    void HandleButton(const std::string& name);

    // The band item of the smallest amount not below the amount; null when none covers it.
    const SItemCostData* GetBandedItemData(int64_t amount) const;

    // --- Store delegate ---
    void TransactionCanceled(std::string productId) override;
    void TransactionFailed(const STransactionFailure& failure) override;
    void ProductPurchased(std::string productId) override;

    // --- Queries ---
    uint64_t GetCategory() const { return m_uiCategory; }
    int64_t GetAvailableXP() const { return m_iAvailableXP; }
    // The slider's value, to the nearest whole number.
    int64_t GetAmount() const;
    CSliderControl* GetSlider() const { return m_pSlider; }
    const std::string& GetPriceText() const;
    const std::string& GetPendingProduct() const { return m_sPendingProduct; }
    bool IsSpinnerShown() const;

private:
    uint64_t m_uiCategory = 0;
    int64_t m_iAvailableXP = 0;
    CValueDisplay* m_pValueDisplay = nullptr; // under the root
    CSliderControl* m_pSlider = nullptr;      // under the root
    CPoppingObject* m_pConvertNode = nullptr; // under the root
    CPoppingObject* m_pSpinnerNode = nullptr; // under the root
    CTextObject* m_pPriceLabel = nullptr;     // under the convert node
    std::map<int64_t, SItemCostData> m_Bands;
    std::string m_sPendingProduct;
};
