#include "Game/Screens/Generic/Menu/Store/MedallionBuyPopup.h"

#include <cmath>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Graphics/Management/AssetBag.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredQuad.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteChangeButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Graphics/Sprites/AnimationSystem.h"
#include "Framework/NewFramework/IAP/StoreInterface.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Data/Kesh5ProductList.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Managers/PremiumItemsManager.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Objects/UserInterface/Spinner.h"
#include "Game/Objects/UserInterface/UIHelpers.h"
#include "Game/Screens/Generic/Menu/Store/CatalogueOffer.h"
#include "Game/Screens/Generic/Menu/Store/ShopMoneyPurchase.h"
#include "Game/Screens/Screens.h"

namespace
{
constexpr const char* kMedallionCardFolder = "Assets/JSON/UILayout/Towers and Quibs/";
constexpr const char* kMedallionIconFolder = "Assets/JSON/UILayout/Store/";
constexpr const char* kMedallionMenuFolder = "Assets/JSON/UILayout/Main Menu/";
constexpr const char* kMedallionLargeFont = "vudadure_30_yellow_grey_stroke";
constexpr const char* kMedallionTextFont = "vudadure_24";
} // namespace

CMedallionBuyPopup::CMedallionBuyPopup(CGameSystemPointers* pointers) : CPopupScreenBase("MedallionBuyPopup", pointers)
{
    SetScreenProperty(SCREEN_BLOCKS_INPUT, true);
}

CMedallionBuyPopup::~CMedallionBuyPopup()
{
    if (m_pStoreInterface != nullptr)
        m_pStoreInterface->RemoveDelegate(this);
}

void CMedallionBuyPopup::Init(IScreenData* data)
{
    // 1. The popup base and the product.
    CPopupScreenBase::Init(data);
    if (const auto* popup = ReceivedData(data))
        m_ProductID = popup->m_ProductID;
    // 2. What it draws with.
    for (const char* font : {kMedallionLargeFont, "vudadure_30_grey_stroke", kMedallionTextFont})
        StartUsingAsset(CAssetBag::ASSET_FONT, font);
    for (const char* sheet : {"lobby_screen", "shop_currency"})
        StartUsingAsset(CAssetBag::ASSET_TEXTURE, sheet);
    CTextureManager* textures = m_pGamePointers != nullptr ? m_pGamePointers->m_pTextureManager : nullptr;
    auto layout = [textures](const char* folder, const std::string& file)
    { return textures != nullptr && !file.empty() ? textures->LoadCompound(folder, file, true) : nullptr; };
    auto frame = [textures](const char* sheet, const char* name)
    { return textures != nullptr ? textures->GetSpriteInfoPtr(sheet, name) : nullptr; };
    // 3. The product's texts from the catalogue file.
    const SCatalogueOffer offer = SCatalogueOffer::Read(m_pFileIO, m_pStoreInterface, m_ProductID);
    // 4. The card, its glow, the picture and the medal.
    CBasePositionableObject* root = m_pRoot.get();
    auto* card = root->AddChild(std::make_unique<CCompoundSprite>(
        CVec2(), layout(kMedallionCardFolder, "blue_card_front_to_back.json"), nullptr));
    auto* glow = card->AddChild(std::make_unique<CCompoundSprite>(
        CVec2(0.0f, -55.0f), layout(kMedallionCardFolder, "towers_bg_glow_complete.json"), nullptr));
    auto* picture =
        glow->AddChild(std::make_unique<CCompoundSprite>(CVec2(), layout(kMedallionIconFolder, offer.m_Icon), nullptr));
    picture->SetTime(0.0001f);
    CAnimationSystem::AnimateLooping_r(picture);
    auto* medal = glow->AddChild(std::make_unique<CSprite>(CVec2(), frame("shared_sheet", "medal_icon"), false));
    medal->SetXY(std::round(60.0f - medal->GetW() * medal->GetScale().x),
                 std::round(40.0f - medal->GetH() * medal->GetScale().y));
    // 5. The name.
    m_sName = offer.m_Name;
    card->AddChild(std::make_unique<CTextObject>(CVec2(0.0f, 15.0f), FindFont(kMedallionLargeFont), m_sName));
    // 6. "Buy".
    auto* buy = card->AddChild(std::make_unique<CSpriteChangeButton>(
        m_pInput, "Buy", CVec2(0.0f, 70.0f), frame("lobby_screen", "unlock_button_large"),
        frame("lobby_screen", "unlock_button_large_pressed"), nullptr, "TAP", true));
    buy->SetScale(0.9f, 0.9f);
    buy->RegisterListener({.uTouchMask = TOUCH_FLAG_ALL, .uModes = BUTTON_MODE_CLICK, .pDelegate = this});
    // 7. The price as the store's labels show it: the store's text after its currency's sign,
    // written once; the catalogue's cost when the store has no price.
    m_sPrice = offer.PriceText(m_pGamePointers);
    buy->AddChild(std::make_unique<CTextObject>(CVec2(0.0f, -14.0f), FindFont(kMedallionLargeFont), m_sPrice));
    // 8. The description, its price written in as the label shows it.
    m_sDescription = offer.DescriptionWithPrice(m_sPrice);
    auto* description = buy->AddChild(std::make_unique<CTextObject>(
        CVec2(0.0f, buy->GetH() * buy->GetScale().y - 17.0f), FindFont(kMedallionTextFont), m_sDescription));
    description->SetScale(0.8f, 0.8f);
    // 9. "Back" at the top-left corner.
    const auto* globals = CGlobalVariables::Instance();
    const float halfWidth = static_cast<float>(globals->screenWidth.load()) * 0.5f;
    const float halfHeight = static_cast<float>(globals->screenHeight.load()) * 0.5f;
    auto* back = root->AddChild(std::make_unique<CFlashingButton>(
        m_pInput, "Back", CVec2(), layout(kMedallionMenuFolder, "back_button.json"), true, "TAP"));
    back->SetXY(std::round(back->GetW() * back->GetScale().x - halfWidth + 5.0f),
                std::round(halfHeight - back->GetH() * back->GetScale().y + 2.0f));
    back->RegisterListener({.uTouchMask = TOUCH_FLAG_ALL, .uModes = BUTTON_MODE_CLICK, .pDelegate = this});
    auto* backLabel =
        back->AddChild(std::make_unique<CTextObject>(CVec2(20.0f, 5.0f), FindFont(kMedallionLargeFont), "BACK"));
    backLabel->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_BOTTOM);
    UIHelpers::FitLabelInButton(backLabel);
    // 10. The loading overlay.
    m_pLoadingOverlay = root->AddChild(std::make_unique<CBasePositionableObject>());
    m_pLoadingOverlay->m_bVisible = false;
    auto* shade = m_pLoadingOverlay->AddChild(
        std::make_unique<CColouredQuad>(CVec2(), CVec2(halfWidth * 2.0f, halfHeight * 2.0f)));
    shade->SetColour(0, 0, 0, 150, COLOURED_CORNER_ALL);
    m_pLoadingOverlay->AddChild(std::make_unique<CSpinner>(frame("lobby_screen", "loading_wheel")));
    // 11. The store's answers come here.
    if (m_pStoreInterface != nullptr)
        m_pStoreInterface->AddDelegate(this);
}

void CMedallionBuyPopup::Uninit()
{
    if (m_pStoreInterface != nullptr)
        m_pStoreInterface->RemoveDelegate(this);
    m_pLoadingOverlay = nullptr;
    m_pPendingButton = nullptr;
    CPopupScreenBase::Uninit();
}

void CMedallionBuyPopup::Process(const SGameTime& time)
{
    CPopupScreenBase::Process(time);
    // The close waits for a second of shown time after the purchase.
    if (m_Purchased && m_eSubState == SUBSTATE_SHOWN)
    {
        m_CloseTimer -= time.fDeltaTime;
        if (m_CloseTimer <= 0.0f)
            ChangeState(SUBSTATE_HIDING);
    }
    if (CBaseButton* button = TakeButtonAfterFlash(m_pPendingButton))
        HandleButton(button->GetName());
    if (m_pRoot)
        m_pRoot->Process_r(time);
}

void CMedallionBuyPopup::Input(const SGameTime& time)
{
    if (m_eSubState != SUBSTATE_SHOWN || m_pPendingButton != nullptr || m_TransactionInProgress || m_Purchased)
        return;
    if (m_pLoadingOverlay != nullptr && m_pLoadingOverlay->m_bVisible)
    {
        if (m_pInput != nullptr)
            m_pInput->ResetInput();
        return;
    }
    InputAll(time);
}

bool CMedallionBuyPopup::HandleBackButton()
{
    ChangeState(SUBSTATE_HIDING);
    return true;
}

void CMedallionBuyPopup::ButtonPressed(CBaseButton* button, SButtonCB& /*cb*/)
{
    if (button == nullptr)
        return;
    if (dynamic_cast<CFlashingButton*>(button) != nullptr)
        m_pPendingButton = button;
    else
        HandleButton(button->GetName());
}

void CMedallionBuyPopup::HandleButton(const std::string& name)
{
    if (name == "Back")
    {
        ChangeState(SUBSTATE_HIDING);
        return;
    }
    if (name != "Buy")
        return;
    REZodedudad::Instance()->SetKey("Buy.productId", m_ProductID);
    // A product the game's table does not sell cannot be bought; the popup stays closable.
    const SKesh5Product* row = FindProductByName(m_ProductID);
    if (row == nullptr)
        return;
    // Only while the store is online; otherwise the player is told so. The store may answer
    // within the call, so the purchase is marked before it.
    const std::string pendingBefore = m_sPendingProduct;
    m_sPendingProduct = row->platformId;
    if (!ShopMoneyPurchase::Start(m_pStoreInterface,
                                  m_pGamePointers != nullptr ? m_pGamePointers->m_pPlayerProfile : nullptr,
                                  row->platformId, GetName()))
    {
        m_sPendingProduct = pendingBefore;
        return;
    }
    m_TransactionInProgress = true;
}

void CMedallionBuyPopup::TransactionStarted(std::string /*productId*/)
{
    m_TransactionInProgress = true;
    if (m_pLoadingOverlay != nullptr)
        m_pLoadingOverlay->m_bVisible = true;
}

void CMedallionBuyPopup::TransactionCanceled(std::string /*productId*/)
{
    m_TransactionInProgress = false;
    m_sPendingProduct.clear();
    if (m_pLoadingOverlay != nullptr)
        m_pLoadingOverlay->m_bVisible = false;
}

void CMedallionBuyPopup::TransactionFailed(const STransactionFailure& failure)
{
    TransactionCanceled(failure.m_sProductId);
}

void CMedallionBuyPopup::ProductPurchased(std::string productId)
{
    // Only the purchase started here closes the popup.
    if (m_sPendingProduct.empty() || productId != m_sPendingProduct)
        return;
    m_sPendingProduct.clear();
    m_TransactionInProgress = false;
    m_Purchased = true;
    if (m_pLoadingOverlay != nullptr)
        m_pLoadingOverlay->m_bVisible = false;
}

namespace
{
const CScreenRegistration kMedallionBuyPopupRegistration("MedallionBuyPopup", MakeScreen<CMedallionBuyPopup>);
} // namespace
