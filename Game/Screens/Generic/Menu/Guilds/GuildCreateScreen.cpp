#include "Game/Screens/Generic/Menu/Guilds/GuildCreateScreen.h"

#include <algorithm>
#include <cctype>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Analytics/REZodedudadData.h"
#include "Framework/NewFramework/BaseApplication/App.h"
#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Management/AssetBag.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredButton.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredQuad.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/NineSlice.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteChangeButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/IAP/StoreInterface.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Utilities/ProfanityFilter.h"
#include "Framework/NewFramework/Networking/BRAPI/SignedInUser.h"
#include "Game/Data/Kesh5ProductList.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Application/GlobalGameValues.h"
#include "Game/Kesh5Game.h"
#include "Game/Objects/Chat/ChatSystemManager.h"
#include "Game/Objects/Guilds/Guild.h"
#include "Game/Objects/Guilds/GuildStorage.h"
#include "Game/Objects/Guilds/GuildSymbol.h"
#include "Game/Objects/Profile/Guilds/GuildSettings.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/UserInterface/AnchoredObject.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Objects/UserInterface/Spinner.h"
#include "Game/Objects/UserInterface/UIHelpers.h"
#include "Game/Objects/UserInterface/ValueDisplay.h"
#include "Game/Screens/Generic/Menu/AlertScreen.h"
#include "Game/Screens/Generic/Menu/BattleCards/CardPopupParts.h"
#include "Game/Screens/Generic/Menu/Guilds/GuildScreenParts.h"
#include "Game/Screens/Generic/Menu/Guilds/GuildInfoSubScreen.h"
#include "Game/Screens/Generic/Menu/Guilds/GuildSymbolCreatorScreen.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyPopupData.h"
#include "Game/Screens/Screens.h"

namespace
{
constexpr const char* kCreateClansFolder = "Assets/JSON/UILayout/Clans/";
constexpr const char* kCreateMenuFolder = "Assets/JSON/UILayout/Main Menu/";
constexpr const char* kCreateTitleFont = "vudadure_30_black_stroke";
constexpr const char* kCreateLabelFont = "vudadure_20_black_stroke";
constexpr const char* kCreateButtonFont = "vudadure_30_yellow_grey_stroke";
constexpr const char* kCreateFeature = "ClanCreation";
constexpr const char* kCreateFailed = "Clan creation failed.";
constexpr const char* kCreateNamePlaceholder = "Enter a clan name";

bool CreateNameIsBlank(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

const std::string& CreateTextOf(const CTextObject* text)
{
    static const std::string none;
    return text != nullptr ? text->GetText() : none;
}

void CreateSetTextOf(CTextObject* text, const std::string& value)
{
    if (text != nullptr)
        text->SetText(value);
}
} // namespace

CGuildCreateScreen::CGuildCreateScreen(CGameSystemPointers* pointers)
    : CPopupScreenBase("GuildCreateScreen", pointers), m_eStatus(NGuild::EStatus::OPEN)
{
    // A back press stops at this popup.
    SetScreenProperty(SCREEN_BLOCKS_INPUT, true);
    m_fBackdropAlpha = 200.0f;
    m_GuildInfo.sMetadata.Symbol.Randomise(Profile());
}

CGuildCreateScreen::~CGuildCreateScreen()
{
    if (m_pStoreInterface != nullptr)
        m_pStoreInterface->RemoveDelegate(this);
    CObserver<NGuild::CCheckGuildNameResultEvent>::Unsubscribe(m_pEventManager);
    CObserver<NGuild::CCreateGuildResultEvent>::Unsubscribe(m_pEventManager);
    CObserver<NGuild::CLocalGuildInfoModifiedEvent>::Unsubscribe(m_pEventManager);
    CObserver<NGuild::CGetMemberGuildEvent>::Unsubscribe(m_pEventManager);
}

// --- Layout ---

void CGuildCreateScreen::Init(IScreenData* data)
{
    // 1. The popup base and what the screen draws with; screen data is not used.
    CPopupScreenBase::Init(data);
    for (const char* font : {kCreateTitleFont, kCreateLabelFont, kCreateLabelFont, kCreateButtonFont})
        StartUsingAsset(CAssetBag::ASSET_FONT, font);
    for (const char* sheet : {"lobby_screen", "clans_sheet", "clan_symbol"})
        StartUsingAsset(CAssetBag::ASSET_TEXTURE, sheet);
    CTextureManager* textures = m_pGamePointers != nullptr ? m_pGamePointers->m_pTextureManager : nullptr;
    auto frame = [textures](const char* sheet, const char* name)
    { return textures != nullptr ? textures->GetSpriteInfoPtr(sheet, name) : nullptr; };
    auto layout = [textures](const char* folder, const char* file)
    { return textures != nullptr ? textures->LoadCompound(folder, file, true) : nullptr; };

    // 2. The store's price, when the store knows the product.
    const SKesh5Product* product = FindProductByName(kCreateFeature);
    const SProductInfo* info = product != nullptr && m_pStoreInterface != nullptr
                                   ? m_pStoreInterface->GetProductInfo(product->platformId)
                                   : nullptr;
    m_bStoreOffered = info != nullptr && !info->m_sPrice.empty();
    m_sStorePrice = m_bStoreOffered ? info->m_sPrice : std::string();

    // 3. Already bought.
    CPlayerProfileV1* profile = Profile();
    const bool purchased = profile != nullptr && profile->IsFeaturePurchased(kCreateFeature);

    // 4. The panel.
    m_pRootNode = m_pRoot->AddChild(std::make_unique<CBasePositionableObject>());
    auto* panel = m_pRootNode->AddChild(
        std::make_unique<CCompoundSprite>(CVec2(), layout(kCreateClansFolder, "clans_popup.json"), nullptr));
    const float panelW = std::max(panel->GetW(), 360.0f);
    const float panelH = std::max(panel->GetH(), 240.0f);
    const float top = -panelH / 2.0f;
    const float bottom = panelH / 2.0f;

    // 5. The title banner: the middle piece as wide as the title, the ends against it.
    auto* title = new CTextObject(CVec2(0.0f, top), FindFont(kCreateTitleFont), "CREATE CLAN");
    title->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    auto* mid = new CSprite(CVec2(0.0f, top), frame("clans_sheet", "clans_top_banner_mid"), false);
    const float midW = mid->GetW() > 0.0f ? mid->GetW() : 1.0f;
    mid->SetScaleX((title->GetW() + 20.0f) / midW);
    const float halfBanner = (title->GetW() + 20.0f) / 2.0f;
    auto* left = new CSprite(CVec2(), frame("clans_sheet", "clans_top_banner_end"), false);
    left->SetXY(-halfBanner - left->GetW() / 2.0f, top);
    auto* right = new CSprite(CVec2(), frame("clans_sheet", "clans_top_banner_end"), false);
    right->SetXY(halfBanner + right->GetW() / 2.0f, top);
    right->SetScaleX(-1.0f);
    for (CBasePositionableObject* piece :
         {static_cast<CBasePositionableObject*>(mid), static_cast<CBasePositionableObject*>(left),
          static_cast<CBasePositionableObject*>(right), static_cast<CBasePositionableObject*>(title)})
        panel->AddChild(piece);

    // 6. The rows: name, status and symbol.
    const std::shared_ptr<CFont> labelFont = FindFont(kCreateLabelFont);
    const float labelX = -panelW / 2.0f + 20.0f;
    const float fieldX = labelX + 110.0f;
    auto label = [&](const char* text, float y) {
        UIHelpers::AddText(labelFont, text, CVec2(labelX, y), 1.0f, SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE,
                           panel);
    };
    const float nameY = top + 45.0f;
    label("Clan Name:", nameY);
    panel->AddChild(UIHelpers::CreateInset(CVec2(fieldX + 100.0f, nameY), CVec2(200.0f, 20.0f), textures,
                                           "lobby_screen", "recess_blue"));
    auto* nameEdit = panel->AddChild(std::make_unique<CColouredButton>(
        m_pInput, "Name_Edit", CVec2(fieldX + 100.0f, nameY), CVec2(200.0f, 20.0f), false));
    nameEdit->SetColour(200, 200, 200, 0, COLOURED_CORNER_ALL);
    nameEdit->RegisterListener({.uTouchMask = TOUCH_FLAG_ALL, .uModes = BUTTON_MODE_CLICK, .pDelegate = this});
    m_pNameText = UIHelpers::AddText(labelFont, kCreateNamePlaceholder, CVec2(fieldX + 5.0f, nameY), 1.0f,
                                     SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE, panel);
    UpdateNameText(m_sName);
    m_pMessageText = UIHelpers::AddText(labelFont, "", CVec2(fieldX + 100.0f, nameY + 20.0f), 1.0f,
                                        SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, panel);
    if (m_pMessageText != nullptr)
        m_pMessageText->SetColour(g_UIRedText, 0);

    const float statusY = nameY + 45.0f;
    label("Clan Status:", statusY);
    m_pOpenBox = new CSpriteButton(m_pInput, "Status_Open", CVec2(fieldX + 10.0f, statusY),
                                   frame("clans_sheet", "clans_tick_box_on"), false);
    m_pFilteredBox = new CSpriteButton(m_pInput, "Status_Filtered", CVec2(fieldX + 110.0f, statusY),
                                       frame("clans_sheet", "clans_tick_box_off"), false);
    for (CSpriteButton* box : {m_pOpenBox, m_pFilteredBox})
    {
        box->RegisterListener({.uTouchMask = TOUCH_FLAG_ALL, .uModes = BUTTON_MODE_CLICK, .pDelegate = this});
        panel->AddChild(box);
    }
    UIHelpers::AddText(labelFont, "Open", CVec2(fieldX + 25.0f, statusY), 1.0f, SPRITE_ALIGNMENT_LEFT,
                       SPRITE_ALIGNMENT_CENTRE, panel);
    UIHelpers::AddText(labelFont, "By Request", CVec2(fieldX + 125.0f, statusY), 1.0f, SPRITE_ALIGNMENT_LEFT,
                       SPRITE_ALIGNMENT_CENTRE, panel);

    const float symbolY = statusY + 55.0f;
    label("Clan Symbol:", symbolY);
    m_pSymbolButton = panel->AddChild(std::make_unique<CColouredButton>(
        m_pInput, "Symbol", CVec2(fieldX + 35.0f, symbolY), CVec2(70.0f, 70.0f), true));
    m_pSymbolButton->SetColour(255, 255, 255, 255, COLOURED_CORNER_ALL);
    m_pSymbolButton->RegisterListener({.uTouchMask = TOUCH_FLAG_ALL, .uModes = BUTTON_MODE_CLICK, .pDelegate = this});
    RebuildSymbol();

    // 7. The create buttons: medallions unless already bought, the store when it knows the price.
    auto createButton = [&](const char* name, float x)
    {
        auto* button = panel->AddChild(std::make_unique<CSpriteChangeButton>(
            m_pInput, name, CVec2(x, bottom), frame("clans_sheet", "clans_bottom_button"),
            frame("clans_sheet", "clans_bottom_button_pressed"), nullptr, "TAP", true));
        button->SetScale(1.5f, 1.5f);
        button->RegisterListener({.uTouchMask = TOUCH_FLAG_ALL, .uModes = BUTTON_MODE_CLICK, .pDelegate = this});
        return button;
    };
    const std::shared_ptr<CFont> buttonFont = FindFont(kCreateButtonFont);
    if (!purchased)
    {
        CSpriteChangeButton* medallions = createButton("Create_Medallions", m_bStoreOffered ? -75.0f : 0.0f);
        UIHelpers::AddText(buttonFont, "CREATE CLAN", CVec2(0.0f, -6.0f), 0.67f, SPRITE_ALIGNMENT_CENTRE,
                           SPRITE_ALIGNMENT_CENTRE, medallions);
        m_pPriceDisplay = medallions->AddChild(std::make_unique<CValueDisplay>(
            static_cast<long long>(NGuild::SSettings::uiCostToCreateGuild), labelFont, m_pGamePointers,
            SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, CValueDisplay::VALUE_DISPLAY_MEDALLIONS, "", "", false));
        m_pPriceDisplay->SetXY(0.0f, 6.0f);
        m_pPriceDisplay->SetScale(0.77f, 0.77f);
        if (profile != nullptr && profile->Medallions < NGuild::SSettings::uiCostToCreateGuild)
            m_pPriceDisplay->SetTextColour(g_UIRedText);
    }
    if (m_bStoreOffered)
    {
        CSpriteChangeButton* store = createButton("Create_IAP", purchased ? 0.0f : 75.0f);
        UIHelpers::AddText(buttonFont, "CREATE CLAN", CVec2(0.0f, purchased ? 0.0f : -6.0f), 0.67f,
                           SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, store);
        if (!purchased)
            UIHelpers::AddText(buttonFont, m_sStorePrice, CVec2(0.0f, 7.0f), 0.6f, SPRITE_ALIGNMENT_CENTRE,
                               SPRITE_ALIGNMENT_CENTRE, store);
    }

    // 8. "Back" in the lower left corner, on the screen's corner rather than the centred popup's.
    auto* backAnchor = new CAnchoredObject(6, CVec2(45.0f, -25.0f));
    auto* back = backAnchor->AddChild(std::make_unique<CFlashingButton>(
        m_pInput, "Back", CVec2(), layout(kCreateMenuFolder, "back_button.json"), true, "TAP"));
    back->RegisterListener({.uTouchMask = TOUCH_FLAG_ALL, .uModes = BUTTON_MODE_CLICK, .pDelegate = this});
    UIHelpers::FitLabelInButton(UIHelpers::AddText(buttonFont, "BACK", CVec2(20.0f, 5.0f), 1.0f,
                                                   SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_BOTTOM, back));
    GuildScreenParts::ScreenCornerLayer(m_pRootNode)->AddChild(backAnchor);

    // 9. The processing overlay over everything, hidden.
    const auto* globals = CGlobalVariables::Instance();
    const float width = static_cast<float>(globals->screenWidth.load());
    const float height = static_cast<float>(globals->screenHeight.load());
    m_pProcessingOverlay = m_pRootNode->AddChild(std::make_unique<CBasePositionableObject>());
    m_pProcessingOverlay->m_bVisible = false;
    auto* shade = m_pProcessingOverlay->AddChild(std::make_unique<CColouredQuad>(CVec2(), CVec2(width, height)));
    shade->SetColour(0, 0, 0, 150, COLOURED_CORNER_ALL);
    m_pProcessingText = UIHelpers::AddText(labelFont, "", CVec2(0.0f, -30.0f), 1.0f, SPRITE_ALIGNMENT_CENTRE,
                                           SPRITE_ALIGNMENT_CENTRE, m_pProcessingOverlay);
    m_pProcessingOverlay->AddChild(std::make_unique<CSpinner>(frame("lobby_screen", "loading_wheel")));

    // 10. The symbol creator tells this screen when it saved.
    CObserver<NGuild::CLocalGuildInfoModifiedEvent>::Subscribe(m_pEventManager);
}

void CGuildCreateScreen::Uninit()
{
    CPopupScreenBase::Uninit();
    if (m_pStoreInterface != nullptr)
        m_pStoreInterface->RemoveDelegate(this);
    // The popup's root took its tree with it.
    m_pRootNode = nullptr;
    m_pPendingButton = nullptr;
    m_pNameText = nullptr;
    m_pOpenBox = nullptr;
    m_pFilteredBox = nullptr;
    m_pMessageText = nullptr;
    m_pProcessingText = nullptr;
    m_pProcessingOverlay = nullptr;
    m_pSymbolButton = nullptr;
    m_pSymbolNode = nullptr;
    m_pPriceDisplay = nullptr;
}

// --- Per frame ---

void CGuildCreateScreen::Process(const SGameTime& time)
{
    CPopupScreenBase::Process(time);
    if (m_pRoot != nullptr)
        m_pRoot->Process_r(time);
    if (CBaseButton* button = TakeButtonAfterFlash(m_pPendingButton))
        HandleButton(button->GetName());
    CPlayerProfileV1* profile = Profile();
    if (profile == nullptr)
        return;
    if (auto* game = m_pGamePointers != nullptr ? dynamic_cast<CKesh5Game*>(m_pGamePointers->m_pApp) : nullptr)
        game->ProcessQueuedPurchases();
    // A purchase started here that the game has granted pays for the clan now.
    if (m_eSubState == SUBSTATE_SHOWN && m_bPurchasePending && profile->IsFeaturePurchased(kCreateFeature))
    {
        m_bPurchasePending = false;
        SetProcessingPurchase(false);
        CreateClan();
    }
}

void CGuildCreateScreen::Input(const SGameTime& time)
{
    CPopupScreenBase::Input(time);
    if (m_eSubState != SUBSTATE_SHOWN || IsProcessingShown())
        return;
    InputAll(time);
}

void CGuildCreateScreen::Draw()
{
    CPopupScreenBase::Draw();
}

bool CGuildCreateScreen::HandleBackButton()
{
    if (GetScreenRecursive("TextInputScreen") != nullptr || GetScreenRecursive("GuildSymbolCreatorScreen") != nullptr)
        return false;
    ChangeState(SUBSTATE_HIDING);
    return true;
}

// --- Buttons ---

void CGuildCreateScreen::ButtonPressed(CBaseButton* button, SButtonCB& /*cb*/)
{
    if (button == nullptr)
        return;
    if (dynamic_cast<CFlashingButton*>(button) != nullptr)
        m_pPendingButton = button;
    else
        HandleButton(button->GetName());
}

void CGuildCreateScreen::HandleButton(const std::string& name)
{
    if (name == "Name_Edit")
    {
        OpenKeyboardForField();
        return;
    }
    if (name == "Status_Open" || name == "Status_Filtered")
    {
        m_eStatus = name == "Status_Open" ? NGuild::EStatus::OPEN : NGuild::EStatus::FILTERED;
        SetTickBoxes();
        return;
    }
    if (name == "Back")
    {
        ChangeState(SUBSTATE_HIDING);
        if (m_pInput != nullptr)
            m_pInput->ResetInput();
        return;
    }
    if (name == "Symbol")
    {
        SGuildSymbolCreatorData data(m_GuildInfo, m_pRootNode, nullptr, false);
        CardPopupParts::OpenScreen(m_pGamePointers, this, "GuildSymbolCreatorScreen", &data, -20);
        return;
    }
    if (name.find("Create") == std::string::npos)
        return;

    // 1. A name first.
    if (CreateNameIsBlank(m_sName))
    {
        CreateSetTextOf(m_pMessageText, "You must enter a clan name.");
        return;
    }
    // 2. One the service accepted, and not again too soon.
    const uint64_t now = static_cast<uint64_t>(std::max<int64_t>(0, BRManager::GetTimeMS()));
    if (!m_bNameAccepted || now <= NGuild::SStorage::uiLastCreateMS + NGuild::SSettings::uiCreateGuildTimeoutMS)
    {
        ShowErrorPopup(kCreateFailed, NGuild::EError::ERR_GUILD_CANNOT_CREATE_GUILD, "");
        return;
    }
    // 3. Club members only, when the settings say so.
    CPlayerProfileV1* profile = Profile();
    if (NGuild::SSettings::bClubAccessRequiredToCreateGuild &&
        (profile == nullptr || !profile->HasCurrentClubRoomMembership()))
    {
        SClubJoinPopupData club;
        club.headline = "CLUB ACCESS REQUIRED";
        CardPopupParts::OpenScreen(m_pGamePointers, this, "ClubJoinPopup", &club, -1);
        return;
    }
    // 4. Medallions: checked now, taken once the clan exists.
    if (name.find("Medallions") != std::string::npos)
    {
        const uint64_t price = NGuild::SSettings::uiCostToCreateGuild;
        if (profile == nullptr || profile->Medallions < price)
        {
            ShowErrorPopup(kCreateFailed, "You do not have enough medallions", "");
            return;
        }
        m_uiMedallionsOnSuccess = price;
        CreateClan();
        return;
    }
    // 5. The store: a bought creation, or a purchase started here.
    m_uiMedallionsOnSuccess = 0;
    if (profile != nullptr && profile->IsFeaturePurchased(kCreateFeature))
    {
        CreateClan();
        return;
    }
    const SKesh5Product* product = FindProductByName(kCreateFeature);
    if (product != nullptr && m_pStoreInterface != nullptr &&
        m_pStoreInterface->IAPAvailability() == CStoreInterface::kAvailabilityReadyOnline)
    {
        m_pStoreInterface->AddDelegate(this);
        if (profile != nullptr)
            profile->AddAttemptedPurchase(product->platformId);
        m_pStoreInterface->BuyProduct(product->platformId, GetName(), product->platformId);
        SetProcessingPurchase(true);
        m_bPurchasePending = true;
        return;
    }
    ShowErrorPopup(kCreateFailed, "Please try again later.", "");
}

void CGuildCreateScreen::SetTickBoxes()
{
    CTextureManager* textures = m_pGamePointers != nullptr ? m_pGamePointers->m_pTextureManager : nullptr;
    if (textures == nullptr)
        return;
    const bool open = m_eStatus == NGuild::EStatus::OPEN;
    if (m_pOpenBox != nullptr)
        m_pOpenBox->SetTexture(
            textures->GetSpriteInfoPtr("clans_sheet", open ? "clans_tick_box_on" : "clans_tick_box_off"), true);
    if (m_pFilteredBox != nullptr)
        m_pFilteredBox->SetTexture(
            textures->GetSpriteInfoPtr("clans_sheet", open ? "clans_tick_box_off" : "clans_tick_box_on"), true);
}

// --- Name entry ---

void CGuildCreateScreen::OpenKeyboardForField()
{
    auto* input = new CTextInputScreen();
    STextInputScreenData data(this, m_sName, "Clan name...", "Done", 1.0f, 137.0f, -1, 9, TextInputRules::None, 0,
                              false);
    data.excludedCharacters = NGuild::SSettings::IllegalSearchCharacters;
    LoadWithData(input, data, -10, 0);
}

void CGuildCreateScreen::TextInput(const std::string& text)
{
    std::shared_ptr<CFont> font = m_pNameText != nullptr ? m_pNameText->GetFont() : nullptr;
    UpdateNameText(FontHelper::GetAllowedTextForFont(text, font, {}));
}

void CGuildCreateScreen::TextInputCancel()
{
    FinishedTextInput();
}

void CGuildCreateScreen::TextInputAccept()
{
    FinishedTextInput();
}

void CGuildCreateScreen::UpdateNameText(const std::string& name)
{
    m_bNameAccepted = false;
    m_sName = name;
    CreateSetTextOf(m_pNameText, CreateNameIsBlank(name) ? std::string(kCreateNamePlaceholder) : name);
}

void CGuildCreateScreen::FinishedTextInput()
{
    if (CreateNameIsBlank(m_sName))
        return;
    CObserver<NGuild::CCheckGuildNameResultEvent>::Subscribe(m_pEventManager);
    m_uiNameRequest = 0;
    const uint32_t id = RequestNameCheck(m_sName);
    if (CObserver<NGuild::CCheckGuildNameResultEvent>::GetSubscribedManager() != nullptr)
        m_uiNameRequest = id;
}

void CGuildCreateScreen::HandleEvent(NGuild::CCheckGuildNameResultEvent* event)
{
    if (event == nullptr || (m_uiNameRequest != 0 && event->uiRequestID != m_uiNameRequest))
        return;
    if (!event->bSuccess)
    {
        CreateSetTextOf(m_pMessageText, "Error validating name - check your connection.");
        return;
    }
    // An answer about a name since replaced says nothing about the current one.
    if (!event->sGuildName.empty() && event->sGuildName != m_sName)
        return;
    const CProfanityFilterConfig* filter =
        m_pGamePointers != nullptr ? m_pGamePointers->m_pProfanityFilterConfig : nullptr;
    if (event->bProfane || (filter != nullptr && CProfanityFilter::Match(*filter, m_sName)))
        CreateSetTextOf(m_pMessageText, "This name is not permitted.");
    else if (event->bAvailable)
    {
        m_bNameAccepted = true;
        CreateSetTextOf(m_pMessageText, "");
    }
    else
        CreateSetTextOf(m_pMessageText, "This name is not available.");
    LOG_WARNING("Clan creation: the name \"%s\" is %s", m_sName.c_str(), m_bNameAccepted ? "accepted" : "refused");
    m_uiNameRequest = 0;
    CObserver<NGuild::CCheckGuildNameResultEvent>::Unsubscribe(m_pEventManager);
}

// --- Creation ---

void CGuildCreateScreen::CreateClan()
{
    CObserver<NGuild::CCreateGuildResultEvent>::Subscribe(m_pEventManager);
    m_GuildInfo.sGuildName = m_sName;
    m_GuildInfo.eStatus = m_eStatus;
    CreateSetTextOf(m_pProcessingText, "Creating clan...");
    if (m_pProcessingOverlay != nullptr)
        m_pProcessingOverlay->m_bVisible = true;
    m_uiCreateRequest = 0;
    const uint32_t id = RequestCreate(m_GuildInfo);
    // A refusal before any request was sent has been handled during the call.
    if (CObserver<NGuild::CCreateGuildResultEvent>::GetSubscribedManager() != nullptr)
        m_uiCreateRequest = id;
}

void CGuildCreateScreen::HandleEvent(NGuild::CCreateGuildResultEvent* event)
{
    if (event == nullptr || (m_uiCreateRequest != 0 && event->uiRequestID != m_uiCreateRequest))
        return;
    m_uiCreateRequest = 0;
    CObserver<NGuild::CCreateGuildResultEvent>::Unsubscribe(m_pEventManager);
    if (m_pProcessingOverlay != nullptr)
        m_pProcessingOverlay->m_bVisible = false;
    const uint64_t medallions = m_uiMedallionsOnSuccess;
    m_uiMedallionsOnSuccess = 0;
    CPlayerProfileV1* profile = Profile();

    if (!event->bSuccess)
    {
        // Nothing was taken: the price is only spent once the clan exists.
        ShowErrorPopup(kCreateFailed, event->eError, "");
        CObserver<NGuild::CGetMemberGuildEvent>::Subscribe(m_pEventManager);
        RequestMemberGuild(SignedInUserID());
        return;
    }

    // 1. The time of this creation; 2. the service's record.
    NGuild::SStorage::uiLastCreateMS = static_cast<uint64_t>(std::max<int64_t>(0, BRManager::GetTimeMS()));
    m_GuildInfo = event->sGuildInfo;
    LOG_WARNING("Clan creation: \"%s\" created as %s", m_GuildInfo.sGuildName.c_str(), m_GuildInfo.sGuildID.c_str());
    // The medallions are the profile's: spent now that the clan exists, never before.
    if (profile != nullptr && medallions > 0)
        profile->SpendMedallions(medallions, "Clan Creation");
    // 3. The profile joins and is saved.
    if (profile != nullptr)
    {
        profile->JoinGuild(m_GuildInfo.sGuildID, m_GuildInfo.sGuildName, false);
        SaveProfile();
    }
    // 4. The new clan's chat.
    if (CChatSystemManager* chat = m_pGamePointers != nullptr ? m_pGamePointers->m_pChatSystemManager : nullptr)
        chat->Reload(m_GuildInfo.sGuildID, SignedInUserID());
    // 5. The message; 6. the hub over the main menu, the clan list gone.
    CreateSetTextOf(m_pProcessingText, "Clan creation successful");
    CBaseScreen* root = this;
    while (root->GetParent() != nullptr)
        root = root->GetParent();
    CBaseScreen* menu = root->GetName() == "MainMenuScreen" ? root : root->GetScreenRecursive("MainMenuScreen");
    if (menu != nullptr)
    {
        SGuildInfoScreenData data(m_GuildInfo, false);
        CardPopupParts::OpenScreen(m_pGamePointers, menu, "GuildInfoScreen", &data, -10);
        if (CBaseScreen* list = menu->GetScreenRecursive("GuildListScreen"))
        {
            if (list->GetParent() != nullptr)
                list->GetParent()->Unload(list);
        }
    }
    // 7. One purchase pays for one clan.
    const bool paidByPurchase = profile != nullptr && profile->IsFeaturePurchased(kCreateFeature);
    if (profile != nullptr)
        profile->SetFeaturePurchased(kCreateFeature, false);
    // 8. Closed; 9. told.
    ChangeState(SUBSTATE_HIDING);
    if (m_pInput != nullptr)
        m_pInput->ResetInput();
    SendCreateAnalytics(paidByPurchase);
}

void CGuildCreateScreen::SendCreateAnalytics(bool paidByPurchase)
{
    const CPlayerProfileV1* profile = Profile();
    REZodedudadData data("createClan");
    data.AddPair("clan_id", m_GuildInfo.sGuildID);
    data.AddPair("clan_name", m_GuildInfo.sGuildName);
    data.AddPair("clan_status", NGuild::EStatus::GetDisplayString(m_GuildInfo.eStatus));
    data.AddPair("max_members", static_cast<unsigned long long>(m_GuildInfo.uiMaxMembers));
    data.AddPair("iap_purchase", paidByPurchase ? 1 : 0);
    data.AddPair("medallion_count", static_cast<unsigned long long>(profile != nullptr ? profile->Medallions : 0));
    REZodedudad::Instance()->SendDataEvent(data, true, AnalyticsEventGroups::Global, 2);
}

void CGuildCreateScreen::HandleEvent(NGuild::CGetMemberGuildEvent* event)
{
    CPlayerProfileV1* profile = Profile();
    if (event == nullptr || !event->bSuccess || profile == nullptr)
        return;
    // The profile follows the clan the service says the player is in.
    if (!event->bIsMember)
    {
        profile->LeaveGuild(profile->GetGuildID(), true);
        SaveProfile();
        return;
    }
    if (profile->Guilds.empty())
        return;
    const NGuild::SGuildInfo& clan = event->sGuildInfo;
    const SGuildJoinInfo& front = profile->Guilds.front();
    const bool filtered = clan.eStatus == NGuild::EStatus::FILTERED;
    if (front.id == clan.sGuildID)
    {
        if (front.leaveMS == 0)
            return;
        profile->JoinGuild(clan.sGuildID, clan.sGuildName, filtered);
    }
    else
    {
        profile->LeaveGuild(profile->GetGuildID(), true);
        profile->JoinGuild(clan.sGuildID, clan.sGuildName, filtered);
    }
    SaveProfile();
}

void CGuildCreateScreen::HandleEvent(NGuild::CLocalGuildInfoModifiedEvent* /*event*/)
{
    RebuildSymbol();
}

void CGuildCreateScreen::RebuildSymbol()
{
    if (m_pSymbolButton == nullptr)
        return;
    if (m_pSymbolNode != nullptr)
    {
        m_pSymbolButton->RemoveChild(m_pSymbolNode);
        m_pSymbolNode->DeleteChildren();
        delete m_pSymbolNode;
        m_pSymbolNode = nullptr;
    }
    CTextureManager* textures = m_pGamePointers != nullptr ? m_pGamePointers->m_pTextureManager : nullptr;
    m_pSymbolNode = m_GuildInfo.sMetadata.Symbol.CreateGuildSymbol(textures, NGuild::SGuildSymbol::EColour::LIGHT);
    if (m_pSymbolNode == nullptr)
        return;
    m_pSymbolNode->SetScale(0.9f, 0.9f);
    m_pSymbolButton->AddChild(m_pSymbolNode);
}

// --- Store ---

void CGuildCreateScreen::SetProcessingPurchase(bool processing)
{
    CreateSetTextOf(m_pProcessingText, processing ? "Processing purchase..." : "");
    if (m_pProcessingOverlay != nullptr)
        m_pProcessingOverlay->m_bVisible = processing;
}

void CGuildCreateScreen::TransactionStarted(std::string /*productId*/)
{
    SetProcessingPurchase(true);
}

void CGuildCreateScreen::TransactionCanceled(std::string /*productId*/)
{
    SetProcessingPurchase(false);
}

void CGuildCreateScreen::TransactionFailed(const STransactionFailure& /*failure*/)
{
    SetProcessingPurchase(false);
}

void CGuildCreateScreen::ProductPurchased(std::string /*productId*/)
{
    SetProcessingPurchase(false);
}

void CGuildCreateScreen::RestoreFailed()
{
    SetProcessingPurchase(false);
}

void CGuildCreateScreen::RestoreCompleted()
{
    SetProcessingPurchase(false);
}

void CGuildCreateScreen::VerificationFailed()
{
    SetProcessingPurchase(false);
}

// --- Errors ---

void CGuildCreateScreen::ShowErrorPopup(const std::string& title, NGuild::EError::Enum error, const std::string& extra)
{
    ShowErrorPopup(title, NGuild::EError::GetHumanReadableMessage(error), extra);
}

void CGuildCreateScreen::ShowErrorPopup(const std::string& title, const std::string& message, const std::string& extra)
{
    SAlertScreenData data(nullptr, "ERROR OCCURRED", title + "\n\n" + message);
    data.buttonNameSuffix = extra;
    CardPopupParts::OpenScreen(m_pGamePointers, this, "AlertScreen", &data, -10);
}

// --- Queries and helpers ---

const std::string& CGuildCreateScreen::GetNameText() const
{
    return CreateTextOf(m_pNameText);
}

const std::string& CGuildCreateScreen::GetMessageText() const
{
    return CreateTextOf(m_pMessageText);
}

const std::string& CGuildCreateScreen::GetProcessingText() const
{
    return CreateTextOf(m_pProcessingText);
}

bool CGuildCreateScreen::IsProcessingShown() const
{
    return m_pProcessingOverlay != nullptr && m_pProcessingOverlay->m_bVisible;
}

uint32_t CGuildCreateScreen::RequestNameCheck(const std::string& name)
{
    return NGuild::CheckGuildName(m_pEventManager, Reachability(), name);
}

uint32_t CGuildCreateScreen::RequestCreate(const NGuild::SGuildInfo& guild)
{
    return NGuild::CreateGuild(m_pEventManager, Reachability(), guild);
}

uint32_t CGuildCreateScreen::RequestMemberGuild(const std::string& userID)
{
    return NGuild::GetMemberGuild(m_pEventManager, Reachability(), userID);
}

CPlayerProfileV1* CGuildCreateScreen::Profile() const
{
    return m_pGamePointers != nullptr ? m_pGamePointers->m_pPlayerProfile : nullptr;
}

eREACH_Availability CGuildCreateScreen::Reachability() const
{
    return m_pApp != nullptr ? m_pApp->GetGoogleReachable() : static_cast<eREACH_Availability>(0);
}

void CGuildCreateScreen::SaveProfile()
{
    CPlayerProfileV1* profile = Profile();
    if (profile == nullptr)
        return;
    profile->SetUploadMethod(eUpload_Buffered);
    profile->Save(m_pFileIO, nullptr);
}

namespace
{
const CScreenRegistration kGuildCreateScreenRegistration("GuildCreateScreen", MakeScreen<CGuildCreateScreen>);
} // namespace
