#include <memory>

#include "Game/Objects/UserInterface/UIHelpers.h"
#include "Game/Screens/Generic/Menu/Powers/PowersTowersQuibsMenuScreen.h"

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Graphics/Sprites/AnimationSystem.h"
#include "Framework/NewFramework/Graphics/Sprites/SpriteInfo.h"
#include "Framework/NewFramework/Math/Maths.h"
#include "Framework/NewFramework/Math/Transitions/Transitions.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Events/HideEarnEnergyEvent.h"
#include "Game/Events/HideEarnMedallionsEvent.h"
#include "Game/Events/ShowEarnEnergyEvent.h"
#include "Game/Events/ShowEarnMedallionsEvent.h"
#include "Game/Events/ShowTitleEvent.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Tournaments/TournamentSeasonData.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Objects/UserInterface/StoreButton.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Objects/UserInterface/PopupLayouts.h"
#include "Game/Screens/Generic/Menu/Store/DecalShopScreen.h"
#include "Game/Screens/Generic/Menu/Store/StoreScreen.h"
#include "Game/Screens/Generic/Menu/Store/TowersShopScreen.h"
#include "Game/Screens/ScreenAnchors.h"
#include "Game/Screens/Screens.h"

namespace
{
const char* const kHubFolder = "Assets/JSON/UILayout/Main Menu/";
const char* const kHubLabelFont = "vudadure_30_yellow_grey_stroke";
const char* const kHubBadgeFont = "vudadure_36";
const char* const kHubSheet = "lobby_screen";
const char* const kHubReturnSubMenu = "PowersTowersQuibsMenu";
constexpr float kHubLabelMaxWidth = 160.0f;
constexpr float kHubSlideSeconds = 0.2f;
// A player with this much energy does not need the overlay's earn-energy button.
constexpr uint64_t kHubEnoughEnergy = 5;

struct SHubButtonDetails
{
    std::string name;
    std::string label;
    std::string icons; // sprite names separated by ";"
    float iconScale = 1.0f;
    std::string leftLayout;
    std::string rightLayout;
    bool keepMissingLayout = true; // the main-menu layouts always give a compound, if empty
};

int32_t HubLayoutWidth()
{
    return CGlobalVariables::Instance()->screenWidth.load();
}

int32_t HubLayoutHeight()
{
    return CGlobalVariables::Instance()->screenHeight.load();
}

// The screen the main menu opens for a close target; empty for none.
std::string HubTargetScreen(const std::string& target)
{
    if (target == "Store")
        return "StoreScreen";
    if (target == "Powers")
        return "PowersManagementScreen";
    if (target == "Towers")
        return "TowersShopScreen";
    if (target == "Quibs")
        return "DecalShopScreen";
    return "";
}
} // namespace

CPowersTowersQuibsMenuScreen::CPowersTowersQuibsMenuScreen(CGameSystemPointers* pointers)
    : CRootedScreen("PowersTowersQuibsMenuScreen", pointers)
{
}

CPowersTowersQuibsMenuScreen::~CPowersTowersQuibsMenuScreen()
{
    m_Root.DeleteChildren();
}

bool CPowersTowersQuibsMenuScreen::ShouldUseSmallButtons(CApp* /*app*/)
{
    const CGlobalVariables* display = CGlobalVariables::Instance();
    // The whole window when it is known, else the design area.
    float w = static_cast<float>(display->fullWidth.load());
    float h = static_cast<float>(display->fullHeight.load());
    if (w <= 0.0f || h <= 0.0f)
    {
        w = static_cast<float>(display->screenWidth.load());
        h = static_cast<float>(display->screenHeight.load());
    }
    if (h > 0.0f && w / h < 1.43125f)
        return true;
    if (display->uiParadigm == UIParadigm_Tablet)
        return false;
    if (display->uiParadigm != UIParadigm_Phone)
        return true;
    return static_cast<float>(display->screenWidth.load()) / display->layoutScale <
           static_cast<float>(display->wideLayoutWidth);
}

CMainMenuScreen* CPowersTowersQuibsMenuScreen::GetMainMenu() const
{
    return dynamic_cast<CMainMenuScreen*>(GetParent());
}

void CPowersTowersQuibsMenuScreen::Init(IScreenData* data)
{
    // The main menu's groups slide with the hub.
    CQuibsBaseScreen::Init(data);
    if (CMainMenuScreen* menu = GetMainMenu())
    {
        m_pDailySpinGroup = menu->GetDailySpinButtonGroup();
        m_pClansGroup = menu->GetClansButtonGroup();
        m_pClansGroup->SetY(50.0f);
        m_pDailySpinGroup->SetY(-13.0f);
    }

    // Assets.
    StartUsingAsset(CAssetBag::ASSET_FONT, kHubLabelFont);
    StartUsingAsset(CAssetBag::ASSET_FONT, "vudadure_22_black_stroke");
    StartUsingAsset(CAssetBag::ASSET_TEXTURE, "shared_sheet");
    StartUsingAsset(CAssetBag::ASSET_TEXTURE, kHubSheet);
    if (m_pGamePointers && m_pGamePointers->m_pTournamentSeasonData)
    {
        const TournamentSeason::CSeasonData& season = m_pGamePointers->m_pTournamentSeasonData->GetCurrentSeason();
        if (season.IsValid())
            StartUsingAsset(CAssetBag::ASSET_TEXTURE, season.GetThemeTexture());
    }

    // Resizes.
    CObserver<ScreenResizedEvent>::Subscribe(m_pEventManager);

    // The paradigm's scale, gap and first row.
    const CGlobalVariables* display = CGlobalVariables::Instance();
    const int32_t w = HubLayoutWidth();
    const int32_t h = HubLayoutHeight();
    float y = static_cast<float>(h / 2 - 5);
    if (display->uiParadigm == UIParadigm_Tablet)
    {
        m_fButtonScale = 0.9f;
        m_fButtonGap = 3.0f;
    }
    else
    {
        y -= 8.0f;
        m_fButtonScale = 0.75f;
        m_fButtonGap = 0.0f;
        if (display->uiParadigm == UIParadigm_Phone &&
            static_cast<float>(w) / display->layoutScale >= static_cast<float>(display->wideLayoutWidth))
            m_fButtonScale = 0.8f;
    }

    // The category buttons, zig-zagging down from the left of the centre line.
    const SHubButtonDetails details[] = {
        {"Towers", "TOWERS", "towers_icon", 1.0f, "main_menu_button_left.json", "main_menu_button_right.json", true},
        {"Powers", "POWERS", "powers_icon", 1.0f, "arena_button_left.json", "arena_button_right.json", false},
        {"Quibs", "QUIBS & DECALS", "quib_decals_icon", 1.0f, "main_menu_button_left.json",
         "main_menu_button_right.json", true},
    };
    bool left = true;
    float xOffset = -25.0f;
    for (const SHubButtonDetails& detail : details)
    {
        // The compound of the side.
        SCompoundSprite* compound =
            m_pTextureManager ? m_pTextureManager->LoadCompound(
                                    kHubFolder, left ? detail.leftLayout : detail.rightLayout, detail.keepMissingLayout)
                              : nullptr;
        if (!compound)
        {
            BR_ASSERT(false, StringHelper::Format("Skipping button %s because its compound could not be found",
                                                  detail.name.c_str())
                                 .c_str());
            continue;
        }

        // The button.
        CFlashingButton* button = CreateButton(
            detail.name, detail.label, compound, m_fButtonScale,
            CVec2(MATHS::roundf(static_cast<float>(w) / 2.0f + xOffset), MATHS::roundf(y)), false, nullptr);

        // Icons, then the shine over them.
        const CVec2 iconAt = left ? CVec2(-91.5f, -1.0f) : CVec2(89.0f, -1.0f);
        if (!detail.icons.empty())
        {
            std::vector<std::string> icons;
            StringHelper::Split(detail.icons, ";", icons);
            for (const std::string& icon : icons)
            {
                auto* sprite = new CSprite(iconAt, m_pTextureManager->GetSpriteInfoPtr(kHubSheet, icon), false);
                sprite->SetScale(detail.iconScale, detail.iconScale);
                sprite->SetParent(button);
            }
            auto* shine =
                new CSprite(iconAt, m_pTextureManager->GetSpriteInfoPtr(kHubSheet, "button_tab_shine"), false);
            shine->SetParent(button);
        }

        // The badge of new items on "POWERS".
        CPlayerProfileV1* profile = m_pGamePointers ? m_pGamePointers->m_pPlayerProfile : nullptr;
        if (detail.name == "Powers" && profile && profile->HasNewItemsToView())
        {
            SCompoundSprite* glow =
                m_pTextureManager->LoadCompound("Assets/JSON/UILayout/", "notification_animation.json", true);
            m_pNotificationAnimation = new CCompoundSprite(CVec2(90.0f, -1.0f), glow, m_pEventManager);
            m_pNotificationAnimation->SetParent(button);
            CAnimationSystem::AnimateLooping_r(m_pNotificationAnimation);
            m_pNotificationAnimation->m_bVisible = true;

            const float halfW = button->GetHalfSize().x;
            const float halfH = button->GetHalfSize().y;
            m_pNotificationCircle =
                new CSprite(CVec2(MATHS::roundf(halfW * button->GetScale().x - 10.0f),
                                  MATHS::roundf(5.0f - halfH * button->GetScale().y)),
                            m_pTextureManager->GetSpriteInfoPtr(kHubSheet, "notification_circle"), false);
            m_pNotificationCircle->SetParent(button);
            m_pNotificationText = PopupLayouts::MakeText(
                m_pFontManager ? m_pFontManager->GetFont(kHubBadgeFont) : nullptr,
                StringHelper::Format("%lu", static_cast<unsigned long>(profile->GetNewItemsToViewCount())),
                CVec2(-3.0f, -1.0f), SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, m_pNotificationCircle);
        }

        // The next row, on the other side.
        y += button->GetHalfSize().y * button->GetScale().y + m_fButtonGap;
        xOffset = -xOffset;
        left = !left;
    }

    // The back button in the bottom-left corner.
    SCompoundSprite* backLayout =
        m_pTextureManager ? m_pTextureManager->LoadCompound(kHubFolder, "back_button.json", true) : nullptr;
    m_pBackButton = CreateButton("Back", "BACK", backLayout, 1.0f, CVec2(), true, nullptr);
    ScreenAnchors::Back = AnchoredPosition(AnchoredPosition::Bottom | AnchoredPosition::Left,
                                           CVec2(m_pBackButton->GetHalfSize().x * m_pBackButton->GetScale().x + 3.0f,
                                                 2.0f - m_pBackButton->GetHalfSize().y * m_pBackButton->GetScale().y));
    m_pBackButton->SetXY(ScreenAnchors::Back.m_x, ScreenAnchors::Back.m_y);
    m_pBackContainer = new CBasePositionableObject();
    m_pBackContainer->SetParent(&m_Root);
    m_pBackButton->SetParent(m_pBackContainer);

    // The store button in the bottom-right corner.
    m_bSmallButtons = ShouldUseSmallButtons(m_pApp);
    m_pStoreContainer = new CBasePositionableObject();
    m_pStoreContainer->SetParent(&m_Root);
    m_pStoreContainer->SetY(static_cast<float>(h));
    CreateStoreButton(m_pStoreContainer);

    // Everything waits off-screen, paused, until Show.
    for (const SSlideEntry& entry : m_Slides)
    {
        if (m_pTransitions)
            m_pTransitions->Pause(entry.transition);
    }
    const float drop = m_Slides.size() == 2 ? static_cast<float>(static_cast<int32_t>(m_fButtonGap) / 2) : 0.0f;
    for (size_t i = 0; i < m_Slides.size(); ++i)
    {
        CBasePositionableObject* container = m_Slides[i].container;
        container->MoveY(drop);
        const float halfW = static_cast<float>(w / 2);
        container->SetX(i == 1 ? halfW + static_cast<float>(w) + 25.0f : halfW - 25.0f - static_cast<float>(w));
    }

    // One still frame, and the title over the hub.
    Process(SGameTime());
    CEventManager::SendEvent(m_pEventManager, std::make_unique<CShowTitleEvent>());
}

CFlashingButton* CPowersTowersQuibsMenuScreen::CreateButton(const std::string& name, const std::string& label,
                                                            SCompoundSprite* compound, float scale, CVec2 position,
                                                            bool isBack, CTextObject** labelOut)
{
    // A category button has a container of its own.
    CBasePositionableObject* container = nullptr;
    if (!isBack)
    {
        container = new CBasePositionableObject();
        container->SetParent(&m_Root);
        container->SetScale(scale, scale);
        container->SetXY(position);
    }

    // The button.
    auto* button = new CFlashingButton(m_pInput, name, CVec2(), compound, true, "TAP");
    button->SetParent(container ? container : &m_Root);
    button->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
    button->SetButtonAreaMargin(RectStruct{0.0f, 0.0f, 10.0f, 15.0f});

    // The label, no wider than 160.
    const float w = static_cast<float>(HubLayoutWidth());
    const CVec2 labelAt = isBack ? CVec2(MATHS::roundf(22.0f), MATHS::roundf(5.0f))
                                 : CVec2(MATHS::roundf(w / 2.0f - container->GetX()), MATHS::roundf(-5.0f));
    CTextObject* text = PopupLayouts::MakeText(m_pFontManager ? m_pFontManager->GetFont(kHubLabelFont) : nullptr, label,
                                               labelAt, SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_BOTTOM, button);
    if (isBack)
        UIHelpers::FitLabelInButton(text);
    text->RefreshVertices();
    if (text->GetW() > kHubLabelMaxWidth)
    {
        const float fit = kHubLabelMaxWidth / text->GetW();
        text->SetScale(fit, fit);
    }

    // A category button's slide, from off-screen (1) to its place (0).
    if (!isBack)
    {
        const int32_t id = m_pTransitions
                               ? m_pTransitions->CreateTransition(1.0f, 0.0f, TRANSITION_STEP_TIME, kHubSlideSeconds,
                                                                  TRANSITION_QUAD_IN, 0, true)
                               : -1;
        m_Slides.push_back({id, container});
        m_CategoryButtons.push_back(button);
        m_CategoryLabels.push_back(text);
    }

    // The label, when asked.
    if (labelOut)
        *labelOut = text;
    return button;
}

void CPowersTowersQuibsMenuScreen::CreateStoreButton(CBasePositionableObject* parent)
{
    SSpriteInfo* frame =
        m_pTextureManager
            ? m_pTextureManager->GetSpriteInfoPtr("shared_sheet", m_bSmallButtons ? "tutorial_store_button_small"
                                                                                  : "tutorial_store_button")
            : nullptr;
    m_pStoreButton = new CStoreButton(m_pGamePointers, m_pInput, "Store", CVec2(), frame, "TAP", true);
    m_pStoreButton->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
    m_pStoreButton->SetParent(parent);
    ScreenAnchors::Store =
        AnchoredPosition(AnchoredPosition::Bottom | AnchoredPosition::Right,
                         CVec2(MATHS::roundf(-2.0f - m_pStoreButton->GetHalfSize().x * m_pStoreButton->GetScale().x),
                               MATHS::roundf(-2.0f - m_pStoreButton->GetHalfSize().y * m_pStoreButton->GetScale().y)));
    m_pStoreButton->SetXY(ScreenAnchors::Store.m_x, ScreenAnchors::Store.m_y);
    m_pStoreButton->Update(false);
}

void CPowersTowersQuibsMenuScreen::Uninit()
{
    CQuibsBaseScreen::Uninit();
    CObserver<ScreenResizedEvent>::Unsubscribe(CObserver<ScreenResizedEvent>::GetSubscribedManager());
    m_Root.DeleteChildren();
    m_pBackButton = nullptr;
    m_pStoreButton = nullptr;
    m_pPendingButton = nullptr;
    m_pBackContainer = nullptr;
    m_pStoreContainer = nullptr;
    m_pNotificationAnimation = nullptr;
    m_pNotificationCircle = nullptr;
    m_pNotificationText = nullptr;
    m_CategoryButtons.clear();
    m_CategoryLabels.clear();
    if (m_pTransitions)
    {
        for (const SSlideEntry& entry : m_Slides)
            m_pTransitions->DeleteTransition(entry.transition);
    }
    m_Slides.clear();
}

void CPowersTowersQuibsMenuScreen::Show()
{
    CQuibsBaseScreen::Show();
    if (m_pTransitions)
    {
        for (const SSlideEntry& entry : m_Slides)
            m_pTransitions->Resume(entry.transition);
    }
    CEventManager::SendEvent(m_pEventManager, std::make_unique<CShowEarnEnergyEvent>());
    CEventManager::SendEvent(m_pEventManager, std::make_unique<CShowEarnMedallionsEvent>());
}

bool CPowersTowersQuibsMenuScreen::AllSlidesEnded() const
{
    for (const SSlideEntry& entry : m_Slides)
    {
        if (m_pTransitions && !m_pTransitions->IsEnded(entry.transition))
            return false;
    }
    return true;
}

void CPowersTowersQuibsMenuScreen::PlaceSlides()
{
    const int32_t w = HubLayoutWidth();
    const int32_t h = HubLayoutHeight();
    auto value = [this](const SSlideEntry& entry)
    { return m_pTransitions ? m_pTransitions->GetCurrentValue(entry.transition) : 0.0f; };

    // The category buttons come in from alternate sides.
    for (size_t i = 0; i < m_Slides.size(); ++i)
    {
        const float v = value(m_Slides[i]);
        const float side = (i + 1) % 2 == 1 ? -1.0f : 1.0f;
        m_Slides[i].container->SetX((v * static_cast<float>(w) + 25.0f) * side + static_cast<float>(w / 2));
    }

    // The corners and the main menu's groups follow the last slide.
    const float v = m_Slides.empty() ? 0.0f : value(m_Slides.back());
    if (m_pBackContainer)
        m_pBackContainer->SetX(MATHS::lerp(0.0f, -static_cast<float>(w), v));
    if (m_pStoreContainer)
        m_pStoreContainer->SetY(MATHS::lerp(0.0f, static_cast<float>(h), v));
    for (CBasePositionableObject* group : {m_pDailySpinGroup, m_pClansGroup})
    {
        if (group)
            group->SetX(MATHS::lerp(0.0f, static_cast<float>(w), v));
    }
}

void CPowersTowersQuibsMenuScreen::Process(const SGameTime& time)
{
    // Nothing more once the hub has asked to be unloaded.
    if (GetState() == SCREEN_UNLOAD_REQUESTED)
        return;

    // The hub's nodes.
    m_Root.Process_r(time);

    // Sliding in or out.
    if (m_eHubState == eHub_Opening || m_eHubState == eHub_Closing)
    {
        PlaceSlides();
        if (!AllSlidesEnded())
            return;
        if (m_eHubState == eHub_Opening)
            m_eHubState = eHub_Ready;
        else
            FinishClose();
        return;
    }

    // A pressed button acts once its flash has ended.
    if (m_eHubState != eHub_Ready || !m_pPendingButton || m_pPendingButton->IsFlashing())
        return;
    const std::string name = m_pPendingButton->GetName();
    m_pPendingButton = nullptr;
    if (name == "Powers")
    {
        CloseToScreen("Powers", nullptr);
    }
    else if (name == "Towers")
    {
        auto* shop = new STowersShopScreenData();
        shop->m_sReturnSubMenu = kHubReturnSubMenu;
        shop->m_bFlag = true;
        CloseToScreen("Towers", shop);
    }
    else if (name == "Quibs")
    {
        auto* shop = new SDecalShopScreenData();
        shop->m_sReturnSubMenu = kHubReturnSubMenu;
        CloseToScreen("Quibs", shop);
    }
    else if (name == "Back")
    {
        CloseToMenu();
    }
}

void CPowersTowersQuibsMenuScreen::FinishClose()
{
    CMainMenuScreen* menu = GetMainMenu();
    const std::string screenName = HubTargetScreen(m_sCloseTarget);
    if (!screenName.empty())
    {
        // The opened screen reads the pending data in its Init; the hub then lets it go.
        CQuibsBaseScreen* screen =
            menu ? GetScreenForParadigm(screenName, CGlobalVariables::Instance()->uiParadigm, m_pGamePointers)
                 : nullptr;
        if (screen)
        {
            menu->Load(screen, m_pPendingScreenData.get(), -1.0f, 0);
            menu->ChangeState(CMainMenuScreen::eMM_LeaveSubMenu);
        }
        else if (menu)
        {
            // Nothing to open: the menu goes back to its top level rather than wait for a screen.
            menu->ChangeState(CMainMenuScreen::eMM_ShowMenu);
        }
        else
        {
            LOG_ERROR("PowersTowersQuibsMenuScreen cannot open %s without the main menu", screenName.c_str());
        }
        m_pPendingScreenData.reset();
    }
    else if (m_sCloseTarget == "Back")
    {
        if (menu)
            menu->ChangeState(CMainMenuScreen::eMM_ShowMenu);
        CPlayerProfileV1* profile = m_pGamePointers ? m_pGamePointers->m_pPlayerProfile : nullptr;
        if (profile && profile->m_uEnergy >= kHubEnoughEnergy)
            CEventManager::SendEvent(m_pEventManager, std::make_unique<CHideEarnEnergyEvent>());
        CEventManager::SendEvent(m_pEventManager, std::make_unique<CHideEarnMedallionsEvent>());
    }
    m_sPendingScreenName.clear();
    Unload(this);
}

void CPowersTowersQuibsMenuScreen::Input(const SGameTime& time)
{
    if (m_eHubState != eHub_Ready || m_pPendingButton)
        return;
    InputAll(time);
}

bool CPowersTowersQuibsMenuScreen::HandleBackButton()
{
    if (m_eHubState != eHub_Ready || m_pPendingButton)
        return false;
    if (CMainMenuScreen* menu = GetMainMenu(); menu && menu->GetPopupsOpen())
        return false;
    CloseToMenu();
    return true;
}

void CPowersTowersQuibsMenuScreen::ButtonPressed(CBaseButton* button, SButtonCB& /*cb*/)
{
    if (auto* flashing = dynamic_cast<CFlashingButton*>(button))
    {
        m_sCloseTarget = flashing->GetName();
        m_pPendingButton = flashing;
        return;
    }
    if (button && button->GetName() == "Store")
    {
        auto* store = new SStoreScreenData();
        if (!CloseToScreen("StoreScreen", store))
            delete store;
    }
}

void CPowersTowersQuibsMenuScreen::CloseTo(const std::string& name)
{
    m_sCloseTarget = name;
    if (m_pTransitions)
    {
        for (const SSlideEntry& entry : m_Slides)
        {
            STransition* slide = m_pTransitions->GetTransition(entry.transition);
            if (slide && !slide->cores.empty())
            {
                slide->cores.front()->start = 0.0f;
                slide->cores.front()->end = 1.0f;
            }
            m_pTransitions->Reset(entry.transition);
            m_pTransitions->ProcessTransition(0.0f, entry.transition);
        }
    }
    m_eHubState = eHub_Closing;
}

void CPowersTowersQuibsMenuScreen::CloseToMenu()
{
    CloseTo("Back");
}

void CPowersTowersQuibsMenuScreen::Close()
{
    CloseTo("");
}

bool CPowersTowersQuibsMenuScreen::CloseToScreen(const std::string& name, IScreenData* data)
{
    if (m_eHubState != eHub_Ready)
        return false;
    if (name != "StoreScreen" && name != "Towers" && name != "Quibs" && name != "Powers")
        return false;
    m_sPendingScreenName = name;
    m_pPendingScreenData.reset(data);
    if (name == "StoreScreen")
    {
        if (auto* store = dynamic_cast<SStoreScreenData*>(data))
        {
            store->m_sReturnScreen.clear();
            store->m_sReturnSubMenu = kHubReturnSubMenu;
        }
        CloseTo("Store");
    }
    else
    {
        CloseTo(name);
    }
    return true;
}

void CPowersTowersQuibsMenuScreen::HandleEvent(ScreenResizedEvent* /*event*/, bool& /*handled*/)
{
    if (m_pBackButton)
        m_pBackButton->SetXY(ScreenAnchors::Back.m_x, ScreenAnchors::Back.m_y);
    const bool small = ShouldUseSmallButtons(m_pApp);
    if (small != m_bSmallButtons && m_pStoreButton)
    {
        m_bSmallButtons = small;
        CBasePositionableObject* parent = m_pStoreButton->GetParent();
        m_pStoreButton->DeleteChildren();
        delete m_pStoreButton;
        m_pStoreButton = nullptr;
        CreateStoreButton(parent);
    }
    m_bSmallButtons = small;
    if (m_pStoreButton)
        m_pStoreButton->SetXY(ScreenAnchors::Store.m_x, ScreenAnchors::Store.m_y);
}

namespace
{
const CScreenRegistration kPowersTowersQuibsMenuScreenRegistration("PowersTowersQuibsMenuScreen",
                                                                   MakeScreen<CPowersTowersQuibsMenuScreen>);
} // namespace
