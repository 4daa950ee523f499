#include "Game/Screens/Generic/Menu/Store/ClubJoinPopup.h"

#include <cmath>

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
#include "Game/Kesh5Game.h"
#include "Game/Managers/PremiumItemsManager.h"
#include "Game/Objects/Profile/Guilds/GuildSettings.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/UserInterface/Spinner.h"
#include "Game/Screens/Generic/Menu/GettingIntoGame/RoomSelectScreen.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyPopupData.h"
#include "Game/Screens/Generic/Menu/Store/ShopMoneyPurchase.h"
#include "Game/Screens/Screens.h"

namespace
{
constexpr const char* kClubLayoutFolder = "Assets/JSON/UILayout/";
constexpr const char* kClubButtonFont = "vudadure_30_yellow_grey_stroke";
constexpr const char* kClubLineFont = "vudadure_24";
constexpr const char* kClubEntryId = "ClubRoomEntry";
constexpr const char* kClubEntrySaleId = "ClubRoomEntrySale";
} // namespace

CClubJoinPopup::CClubJoinPopup(CGameSystemPointers* pointers) : CPopupScreenBase("ClubJoinPopup", pointers)
{
    SetScreenProperty(SCREEN_BLOCKS_INPUT, true);
}

CClubJoinPopup::~CClubJoinPopup()
{
    if (m_pStoreInterface != nullptr)
        m_pStoreInterface->RemoveDelegate(this);
}

SCatalogueOffer CClubJoinPopup::GetOfferItemDetails(const std::string& productId) const
{
    return SCatalogueOffer::Read(m_pFileIO, m_pStoreInterface, productId);
}

void CClubJoinPopup::Init(IScreenData* data)
{
    // 1. The offer: the sale product while it is on sale.
    const CPremiumItemsManager* catalogue =
        m_pGamePointers != nullptr ? m_pGamePointers->m_pPremiumItemsManager : nullptr;
    m_bOnSale = catalogue != nullptr && catalogue->IsItemOnSale(kClubEntrySaleId);
    m_Offer = GetOfferItemDetails(m_bOnSale ? kClubEntrySaleId : kClubEntryId);
    // 2. The popup base.
    CPopupScreenBase::Init(data);
    for (const char* font : {"vudadure_30_grey_stroke", kClubLineFont, kClubButtonFont})
        StartUsingAsset(CAssetBag::ASSET_FONT, font);
    for (const char* sheet : {"rule_icons", "lobby_screen", "starter_pack_sheet"})
        StartUsingAsset(CAssetBag::ASSET_TEXTURE, sheet);
    CTextureManager* textures = m_pGamePointers != nullptr ? m_pGamePointers->m_pTextureManager : nullptr;
    auto frame = [textures](const char* name)
    { return textures != nullptr ? textures->GetSpriteInfoPtr("lobby_screen", name) : nullptr; };
    CBasePositionableObject* root = m_pRoot.get();
    // 3. The panel.
    auto* panel = root->AddChild(std::make_unique<CCompoundSprite>(
        CVec2(0.0f, -30.0f),
        textures != nullptr ? textures->LoadCompound(kClubLayoutFolder, "join_club_popup_NoAds.json", true) : nullptr,
        nullptr));
    // The popup's places count from the panel's middle to its edges: the headline hangs below its
    // top and the buttons sit on its lower edge, so the measure is half the panel's height.
    const float panelHeight = panel->GetH() * panel->GetScale().y * 0.5f;
    const float panelWidth = panel->GetW() * panel->GetScale().x;
    // 4. "Later" and "BuyNow".
    auto button =
        [&](const char* name, const char* normal, const char* pressed, float side, const char* text, float textY)
    {
        auto* made = root->AddChild(std::make_unique<CSpriteChangeButton>(m_pInput, name, CVec2(), frame(normal),
                                                                          frame(pressed), nullptr, "TAP", true));
        made->RegisterListener({.uTouchMask = TOUCH_FLAG_ALL, .uModes = BUTTON_MODE_CLICK, .pDelegate = this});
        made->SetXY(side * (made->GetW() * made->GetScale().x + 10.0f) - 45.0f, panelHeight - 52.0f);
        made->AddChild(std::make_unique<CTextObject>(CVec2(0.0f, textY), FindFont(kClubButtonFont), text));
        return made;
    };
    button("Later", "unlock_button_square", "unlock_button_square_pressed", -1.0f, "CANCEL", -7.0f);
    CSpriteChangeButton* buy =
        button("BuyNow", "unlock_button_large", "unlock_button_large_pressed", 1.0f, "JOIN THE CLUB", -14.0f);
    // 5. The price, struck out beside the sale price while on sale.
    m_PriceTexts.clear();
    if (m_bOnSale)
    {
        const SCatalogueOffer normal = GetOfferItemDetails(kClubEntryId);
        m_PriceTexts.push_back(StringHelper::Format("Was : %s", normal.m_Cost.c_str()));
        auto* was = buy->AddChild(
            std::make_unique<CTextObject>(CVec2(-5.0f, 4.0f), FindFont(kClubButtonFont), m_PriceTexts.back()));
        was->SetAlignmentX(SPRITE_ALIGNMENT_RIGHT);
        was->SetScale(0.75f, 0.75f);
        was->AddChild(std::make_unique<CSprite>(CVec2(-15.0f, 5.0f), frame("crossed_out"), false));
        m_PriceTexts.push_back(StringHelper::Format("Now : %s", m_Offer.m_Cost.c_str()));
        auto* now = buy->AddChild(
            std::make_unique<CTextObject>(CVec2(5.0f, 4.0f), FindFont(kClubButtonFont), m_PriceTexts.back()));
        now->SetAlignmentX(SPRITE_ALIGNMENT_LEFT);
        now->SetScale(0.75f, 0.75f);
    }
    else
    {
        m_PriceTexts.push_back(m_Offer.m_Cost);
        buy->AddChild(std::make_unique<CTextObject>(CVec2(0.0f, 4.0f), FindFont(kClubButtonFont), m_Offer.m_Cost));
    }
    // 6. The sale banner.
    m_pSaleBanner = nullptr;
    if (m_bOnSale)
    {
        auto* banner = root->AddChild(std::make_unique<CCompoundSprite>(
            CVec2(0.0f, 4.0f - panelHeight),
            textures != nullptr ? textures->LoadCompound(kClubLayoutFolder, "sale_banner_popup.json", true) : nullptr,
            nullptr));
        banner->AddChild(
            std::make_unique<CTextObject>(CVec2(), FindFont(kClubLineFont), "LIMITED TIME SPECIAL OFFER!"));
        m_pSaleBanner = banner;
    }
    // 7. The headline.
    const auto* club = ReceivedData(data);
    m_sHeadline = club != nullptr && !club->headline.empty() ? club->headline : kDefaultHeadline;
    auto* headline = panel->AddChild(
        std::make_unique<CTextObject>(CVec2(0.0f, 45.0f - panelHeight), FindFont(kClubButtonFont), m_sHeadline));
    headline->SetAlignmentY(SPRITE_ALIGNMENT_TOP);
    headline->SetScale(1.2f, 1.2f);
    // 8. What the club brings.
    const auto* game = m_pGamePointers != nullptr ? dynamic_cast<const CKesh5Game*>(m_pGamePointers->m_pApp) : nullptr;
    const uint64_t medallions =
        game != nullptr ? game->GetCalculatedMedallionsIncreaseForPurchase("keshvornix_clubroom") : 0;
    m_FeatureLines = {"New Maps!",
                      "Special and CRAZY game modes",
                      "Create your own tournaments!",
                      "Past cards: 50% head start",
                      "x2 medallions from store & spin",
                      StringHelper::Format("%d Medallions", static_cast<int>(medallions))};
    if (NGuild::SSettings::bClubAccessRequiredToCreateGuild)
        m_FeatureLines.push_back("Enables Clan creation");
    SSpriteInfo* star = textures != nullptr ? textures->GetSpriteInfoPtr("rule_icons", "rules_star") : nullptr;
    const float firstLine = std::trunc(90.0f - panelHeight);
    for (size_t i = 0; i < m_FeatureLines.size(); ++i)
    {
        const float y = firstLine + 18.0f * static_cast<float>(i);
        auto* icon = panel->AddChild(std::make_unique<CSprite>(CVec2(), star, false));
        icon->SetScale(0.65f, 0.65f);
        icon->SetXY(icon->GetW() * 0.65f - 45.0f, y);
        auto* line = panel->AddChild(std::make_unique<CTextObject>(CVec2(icon->GetW() * 1.1f - 45.0f, y),
                                                                   FindFont(kClubLineFont), m_FeatureLines[i]));
        line->SetAlignmentX(SPRITE_ALIGNMENT_LEFT);
        line->SetScale(0.8f, 0.8f);
    }
    (void)panelWidth;
    // 9. The busy overlay.
    const auto* globals = CGlobalVariables::Instance();
    m_pBusyOverlay = root->AddChild(std::make_unique<CBasePositionableObject>());
    m_pBusyOverlay->m_bVisible = false;
    auto* shade = m_pBusyOverlay->AddChild(
        std::make_unique<CColouredQuad>(CVec2(), CVec2(static_cast<float>(globals->screenWidth.load()),
                                                       static_cast<float>(globals->screenHeight.load()))));
    shade->SetColour(0, 0, 0, 150, COLOURED_CORNER_ALL);
    m_pBusyOverlay->AddChild(std::make_unique<CSpinner>(frame("loading_wheel")));
    // 10. The store's answers come here. The opener keeps its data.
    if (m_pStoreInterface != nullptr)
        m_pStoreInterface->AddDelegate(this);
}

void CClubJoinPopup::Uninit()
{
    if (m_pStoreInterface != nullptr)
        m_pStoreInterface->RemoveDelegate(this);
    m_pSaleBanner = nullptr;
    m_pBusyOverlay = nullptr;
    CPopupScreenBase::Uninit();
}

bool CClubJoinPopup::IsBusy() const
{
    return m_pBusyOverlay != nullptr && m_pBusyOverlay->m_bVisible;
}

void CClubJoinPopup::ShowBusy(bool busy)
{
    if (m_pBusyOverlay != nullptr)
        m_pBusyOverlay->m_bVisible = busy;
}

void CClubJoinPopup::Process(const SGameTime& time)
{
    // 1. The slide, then the nodes.
    CPopupScreenBase::Process(time);
    if (m_pRoot)
        m_pRoot->Process_r(time);
    // 2. Purchases the store reported are granted.
    CPlayerProfileV1* profile = m_pGamePointers != nullptr ? m_pGamePointers->m_pPlayerProfile : nullptr;
    if (auto* game = m_pGamePointers != nullptr ? dynamic_cast<CKesh5Game*>(m_pGamePointers->m_pApp) : nullptr;
        game != nullptr && profile != nullptr)
        game->ProcessQueuedPurchases();
    // 3. Once open, a member needs no offer, and the rooms behind it drop their club offers.
    if (m_eSubState == SUBSTATE_SHOWN && profile != nullptr && profile->IsFeaturePurchased(kClubEntryId))
    {
        ChangeState(SUBSTATE_HIDING);
        CBaseScreen* root = this;
        while (root->GetParent() != nullptr)
            root = root->GetParent();
        if (auto* rooms = dynamic_cast<CRoomSelectScreen*>(root->GetScreenRecursive("RoomSelectScreen")))
            rooms->ClubPurchaseComplete();
    }
}

void CClubJoinPopup::Input(const SGameTime& time)
{
    if (m_eSubState != SUBSTATE_SHOWN || IsBusy())
        return;
    InputAll(time);
}

bool CClubJoinPopup::HandleBackButton()
{
    if (m_eSubState != SUBSTATE_SHOWN || IsBusy())
        return false;
    ChangeState(SUBSTATE_HIDING);
    return true;
}

void CClubJoinPopup::ButtonPressed(CBaseButton* button, SButtonCB& /*cb*/)
{
    if (button == nullptr)
        return;
    HandleButton(button->GetName());
}

void CClubJoinPopup::HandleButton(const std::string& name)
{
    if (name == "BuyNow")
    {
        // 1. Only while the store is online; otherwise the player is told so.
        if (const SKesh5Product* row = FindProductByName(m_Offer.m_ProductID))
            ShopMoneyPurchase::Start(m_pStoreInterface,
                                     m_pGamePointers != nullptr ? m_pGamePointers->m_pPlayerProfile : nullptr,
                                     row->platformId, GetName());
    }
    else
        ChangeState(SUBSTATE_HIDING);
    // 3. The press is used up.
    if (m_pInput != nullptr)
        m_pInput->ResetInput();
}

void CClubJoinPopup::TransactionStarted(std::string /*productId*/)
{
    ShowBusy(true);
}

void CClubJoinPopup::TransactionCanceled(std::string /*productId*/)
{
    ShowBusy(false);
}

void CClubJoinPopup::TransactionFailed(const STransactionFailure& /*failure*/)
{
    ShowBusy(false);
}

void CClubJoinPopup::ProductPurchased(std::string /*productId*/)
{
    ShowBusy(false);
}

void CClubJoinPopup::RestoreFailed()
{
    ShowBusy(false);
}

void CClubJoinPopup::RestoreCompleted()
{
    ShowBusy(false);
}

namespace
{
const CScreenRegistration kClubJoinPopupRegistration("ClubJoinPopup", MakeScreen<CClubJoinPopup>);
} // namespace
