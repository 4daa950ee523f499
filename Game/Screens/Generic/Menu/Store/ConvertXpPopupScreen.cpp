#include "Game/Screens/Generic/Menu/Store/ConvertXpPopupScreen.h"

#include <algorithm>
#include <cmath>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Management/AssetBag.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteChangeButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/IAP/StoreInterface.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Data/Kesh5ProductList.h"
#include "Game/Factories/PowerFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/UserInterface/PoppingObject.h"
#include "Game/Objects/UserInterface/SliderControl.h"
#include "Game/Objects/UserInterface/Spinner.h"
#include "Game/Objects/UserInterface/UIHelpers.h"
#include "Framework/NewFramework/Graphics/Objects/NineSlice.h"
#include "Game/Objects/UserInterface/ValueDisplay.h"
#include "Game/Screens/Screens.h"

namespace
{
constexpr const char* kConvertTitleFont = "vudadure_30_yellow_grey_stroke";
constexpr const char* kConvertTextFont = "vudadure_24";
constexpr const char* kConvertValueFont = "vudadure_30_grey_stroke";
constexpr float kConvertPopSeconds = 0.2f;
} // namespace

ConvertXpPopupScreen::ConvertXpPopupScreen(CGameSystemPointers* pointers)
    : CPopupScreenBase("ConvertXpPopupScreen", pointers)
{
    SetScreenProperty(SCREEN_BLOCKS_INPUT, true);
    m_fBackdropAlpha = 120.0f;
    if (m_pStoreInterface != nullptr)
        m_pStoreInterface->AddDelegate(this);
}

ConvertXpPopupScreen::~ConvertXpPopupScreen()
{
    if (m_pStoreInterface != nullptr)
        m_pStoreInterface->RemoveDelegate(this);
}

void ConvertXpPopupScreen::Init(IScreenData* data)
{
    // 1. The popup base.
    CPopupScreenBase::Init(data);
    StartUsingAsset(CAssetBag::ASSET_TEXTURE, "lobby_screen");
    for (const char* font : {kConvertTextFont, kConvertTitleFont, kConvertValueFont})
        StartUsingAsset(CAssetBag::ASSET_FONT, font);
    // 2. The category and its experience; with none the popup closes as soon as it is built.
    if (const auto* convert = ReceivedData(data))
        m_uiCategory = convert->category;
    CPlayerProfileV1* profile = m_pGamePointers != nullptr ? m_pGamePointers->m_pPlayerProfile : nullptr;
    m_iAvailableXP = profile != nullptr ? profile->PowerTrees.GetPowerXPForCategory(m_uiCategory) : 0;
    // 3. The bands the catalogue sells.
    const CPremiumItemsManager* catalogue =
        m_pGamePointers != nullptr ? m_pGamePointers->m_pPremiumItemsManager : nullptr;
    m_Bands.clear();
    for (const SBand& band : kBands)
    {
        if (catalogue != nullptr && catalogue->HasItemCostDataByProductId(band.productId))
            m_Bands[band.amount] = catalogue->GetItemCostDataByProductId(band.productId, true);
    }

    // 4. The layout, in points from the popup's centre.
    CTextureManager* textures = m_pGamePointers != nullptr ? m_pGamePointers->m_pTextureManager : nullptr;
    auto frame = [textures](const char* sheet, const char* name)
    { return textures != nullptr ? textures->GetSpriteInfoPtr(sheet, name) : nullptr; };
    CBasePositionableObject* root = m_pRoot.get();
    const CVec2 panelSize(320.0f, 160.0f);
    root->AddChild(UIHelpers::CreateBG(CVec2(0.0f, -12.0f), panelSize, textures, "shared_sheet", "notes_"));
    auto button = [&](const char* name, SSpriteInfo* face, CVec2 at, CBasePositionableObject* parent)
    {
        auto* made = parent->AddChild(std::make_unique<CSpriteChangeButton>(m_pInput, name, at, face, "TAP", true));
        made->RegisterListener({.uTouchMask = 15, .uModes = 8, .pDelegate = this});
        return made;
    };
    CSpriteChangeButton* close = button("Close", frame("lobby_screen", "small_round_button"), CVec2(), root);
    close->SetScale(1.2f, 1.2f);
    close->SetXY(std::round(-panelSize.x * 0.5f - 2.0f + close->GetW() * 0.5f), -84.0f);
    close->AddChild(std::make_unique<CSprite>(CVec2(), frame("lobby_screen", "white_close_icon"), false));
    root->AddChild(std::make_unique<CTextObject>(CVec2(0.0f, -72.0f), FindFont(kConvertTitleFont), "XP CONVERTER"));
    CPowerFactory* powers = m_pGamePointers != nullptr ? m_pGamePointers->m_pPowerFactory : nullptr;
    const std::string categoryName =
        powers != nullptr ? powers->FlagToString(CPowerFactory::eCategory_Category, m_uiCategory) : std::string();
    auto* subtitle = root->AddChild(
        std::make_unique<CTextObject>(CVec2(0.0f, -50.0f), FindFont(kConvertTextFont),
                                      StringHelper::Format("Convert %s XP into Universal XP", categoryName.c_str())));
    subtitle->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP);
    subtitle->SetScale(0.8f, 0.8f);
    m_pValueDisplay = root->AddChild(std::make_unique<CValueDisplay>(
        1, FindFont(kConvertValueFont), m_pGamePointers, SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_BOTTOM,
        static_cast<CValueDisplay::eValueDisplayType>(18), "", "", false));
    m_pValueDisplay->SetXY(0.0f, -22.0f);
    m_pSlider = root->AddChild(
        std::make_unique<CSliderControl>(m_pInput, CVec2(0.0f, 3.0f), frame("shared_sheet", "slider_bar"),
                                         frame("lobby_screen", "towers_store_button_blank"), CVec2(5.0f, 10.0f), 3.0f));
    const float trackHalf = m_pSlider->GetW() * 0.5f;
    button("decrement", frame("lobby_screen", "left_arrow_small"), CVec2(-16.0f - trackHalf, 3.0f), root);
    button("increment", frame("lobby_screen", "right_arrow_small"), CVec2(trackHalf + 16.0f, 3.0f), root);
    auto* holder = root->AddChild(std::make_unique<CBasePositionableObject>());
    holder->SetXY(0.0f, 38.0f);
    m_pConvertNode = holder->AddChild(std::make_unique<CPoppingObject>(m_pGamePointers, POPPED_IN, TRANSITION_BACK_OUT,
                                                                       TRANSITION_QUAD_OUT, kConvertPopSeconds));
    CSpriteChangeButton* convert =
        button("Convert", frame("lobby_screen", "unlock_button_small"), CVec2(), m_pConvertNode);
    m_pPriceLabel =
        convert->AddChild(std::make_unique<CTextObject>(CVec2(0.0f, -5.0f), FindFont(kConvertTitleFont), ""));
    m_pSpinnerNode = holder->AddChild(std::make_unique<CPoppingObject>(m_pGamePointers, POPPED_OUT, TRANSITION_BACK_OUT,
                                                                       TRANSITION_QUAD_OUT, kConvertPopSeconds));
    m_pSpinnerNode->AddChild(std::make_unique<CSpinner>(frame("lobby_screen", "loading_wheel")));

    // Screens receive the store once loaded: the popup listens from here on, for its whole life.
    if (m_pStoreInterface != nullptr)
        m_pStoreInterface->AddDelegate(this);
    // 5. From 1 to the experience, at most the largest conversion.
    const int64_t most = std::clamp<int64_t>(m_iAvailableXP, 1, kLargestConversion);
    m_pSlider->SetSliderValues(1.0f, static_cast<float>(most), static_cast<unsigned>(std::max<int64_t>(most - 1, 0)));
    m_pSlider->SetCurrentStep(0);
}

void ConvertXpPopupScreen::Show()
{
    CPopupScreenBase::Show();
    if (m_iAvailableXP <= 0)
        ChangeState(SUBSTATE_HIDING);
}

void ConvertXpPopupScreen::Input(const SGameTime& time)
{
    if (m_eSubState != SUBSTATE_SHOWN)
        return;
    InputAll(time);
    if (m_pSlider != nullptr)
        m_pSlider->InputAll(time);
}

void ConvertXpPopupScreen::Process(const SGameTime& time)
{
    CPopupScreenBase::Process(time);
    if (m_pRoot)
        m_pRoot->Process_r(time);
    if (m_pSlider == nullptr)
        return;
    const int64_t amount = GetAmount();
    if (m_pValueDisplay != nullptr)
        m_pValueDisplay->SetValue(amount);
    if (const SItemCostData* band = GetBandedItemData(amount); band != nullptr && m_pPriceLabel != nullptr)
        m_pPriceLabel->SetText(band->m_Cost);
}

bool ConvertXpPopupScreen::HandleBackButton()
{
    if (m_eSubState != SUBSTATE_SHOWN)
        return false;
    ChangeState(SUBSTATE_HIDING);
    return true;
}

void ConvertXpPopupScreen::ButtonPressed(CBaseButton* button, SButtonCB& /*cb*/)
{
    if (button != nullptr)
        HandleButton(button->GetName());
    if (m_pInput != nullptr)
        m_pInput->ResetInput();
}

int64_t ConvertXpPopupScreen::GetAmount() const
{
    return m_pSlider != nullptr ? static_cast<int64_t>(std::lround(m_pSlider->GetCurrentValue())) : 0;
}

const std::string& ConvertXpPopupScreen::GetPriceText() const
{
    static const std::string none;
    return m_pPriceLabel != nullptr ? m_pPriceLabel->GetText() : none;
}

bool ConvertXpPopupScreen::IsSpinnerShown() const
{
    return m_pSpinnerNode != nullptr &&
           (m_pSpinnerNode->GetPoppingState() == POPPED_IN || m_pSpinnerNode->GetPoppingState() == POPPING_IN);
}

const SItemCostData* ConvertXpPopupScreen::GetBandedItemData(int64_t amount) const
{
    const auto band = m_Bands.lower_bound(amount);
    return band != m_Bands.end() ? &band->second : nullptr;
}

void ConvertXpPopupScreen::HandleButton(const std::string& name)
{
    if (name == "Close")
    {
        ChangeState(SUBSTATE_HIDING);
        return;
    }
    if (m_pSlider == nullptr)
        return;
    if (name == "decrement")
    {
        if (m_pSlider->GetCurrentStep() > 0)
            m_pSlider->SetCurrentStep(m_pSlider->GetCurrentStep() - 1);
        return;
    }
    if (name == "increment")
    {
        m_pSlider->SetCurrentStep(m_pSlider->GetCurrentStep() + 1);
        return;
    }
    if (name != "Convert" || !m_sPendingProduct.empty())
        return;
    // 1. The button gives way to the spinner.
    m_pConvertNode->PopOut();
    m_pSpinnerNode->PopIn(0.3f);
    // 2 to 4. The amount, its band and the band's product.
    CPlayerProfileV1* profile = m_pGamePointers != nullptr ? m_pGamePointers->m_pPlayerProfile : nullptr;
    if (profile == nullptr)
        return;
    const int64_t xp = profile->PowerTrees.GetPowerXPForCategory(m_uiCategory);
    const int64_t amount = GetAmount();
    const SItemCostData* item = GetBandedItemData(amount);
    const SKesh5Product* row = item != nullptr ? FindProductByName(item->m_ProductID) : nullptr;
    if (row == nullptr)
        return;
    // 5 and 6. The wanted conversion, never more than the category holds.
    if (xp < amount)
        BR_ASSERT(false, "Mismatched conversion parameters");
    profile->PowerTrees.XPBeingConverted = std::min(xp, amount);
    profile->PowerTrees.XPBeingConvertedCategory = m_uiCategory;
    // 7 and 8. The purchase.
    profile->AddAttemptedPurchase(row->platformId);
    profile->Save(m_pFileIO, {});
    m_sPendingProduct = row->platformId;
    if (m_pStoreInterface != nullptr)
        m_pStoreInterface->BuyProduct(row->platformId, GetName(), row->platformId);
}

void ConvertXpPopupScreen::TransactionCanceled(std::string /*productId*/)
{
    // A conversion that was not bought is no longer wanted.
    CPlayerProfileV1* profile = m_pGamePointers != nullptr ? m_pGamePointers->m_pPlayerProfile : nullptr;
    if (profile != nullptr && !m_sPendingProduct.empty())
    {
        profile->PowerTrees.XPBeingConverted = 0;
        profile->PowerTrees.XPBeingConvertedCategory = 0;
        profile->Save(m_pFileIO, {});
    }
    m_sPendingProduct.clear();
    if (m_pSpinnerNode != nullptr)
        m_pSpinnerNode->PopOut();
    if (m_pConvertNode != nullptr)
        m_pConvertNode->PopIn();
}

void ConvertXpPopupScreen::TransactionFailed(const STransactionFailure& failure)
{
    TransactionCanceled(failure.m_sProductId);
}

void ConvertXpPopupScreen::ProductPurchased(std::string productId)
{
    if (m_sPendingProduct.empty() || productId != m_sPendingProduct)
        return;
    m_sPendingProduct.clear();
    if (m_pSpinnerNode != nullptr)
        m_pSpinnerNode->PopOut();
    ChangeState(SUBSTATE_HIDING);
}

namespace
{
const CScreenRegistration kConvertXpPopupScreenRegistration("ConvertXpPopupScreen", MakeScreen<ConvertXpPopupScreen>);
} // namespace
