#include "Game/Screens/Generic/Menu/GettingIntoGame/PlayWithFriendsScreen.h"

#include <cmath>
#include <memory>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Management/AssetBag.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Math/Transitions/Transitions.h"
#include "Framework/NewFramework/Math/Types/AnchoredPosition.h"
#include "Game/Events/HideEarnEnergyEvent.h"
#include "Game/Events/HideEarnMedallionsEvent.h"
#include "Game/Events/ShowEarnEnergyEvent.h"
#include "Game/Events/ShowEarnMedallionsEvent.h"
#include "Game/Events/ShowTitleEvent.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Objects/UserInterface/StoreButton.h"
#include "Game/Objects/UserInterface/UIHelpers.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Screens/Generic/Menu/MenuScreenData.h"
#include "Game/Objects/UserInterface/PopupLayouts.h"
#include "Game/Screens/Generic/Menu/Powers/PowersTowersQuibsMenuScreen.h"
#include "Game/Screens/Generic/Menu/Store/StoreScreen.h"
#include "Game/Screens/ScreenAnchors.h"
#include "Game/Screens/Screens.h"

namespace
{
constexpr const char* kFriendsLabelFont = "vudadure_30_yellow_grey_stroke";
constexpr unsigned long long kFriendsEnergyThatHidesEarnButton = 5;

// The screen size as whole points.
int FriendsScreenWidth()
{
    return CGlobalVariables::Instance()->screenWidth.load();
}
int FriendsScreenHeight()
{
    return CGlobalVariables::Instance()->screenHeight.load();
}
} // namespace

CPlayWithFriendsScreen::CPlayWithFriendsScreen(CGameSystemPointers* pointers)
    : CMenuModeScreen("PlayWithFriendsScreen", pointers, true)
{
}

float CPlayWithFriendsScreen::ButtonSpacing()
{
    const CGlobalVariables* display = CGlobalVariables::Instance();
    const float layoutScale = display->layoutScale > 0.0f ? display->layoutScale : 1.0f;
    const bool narrow =
        static_cast<float>(display->screenWidth.load()) / layoutScale < static_cast<float>(display->wideLayoutWidth);
    if (display->uiParadigm != UIParadigm_Tablet && (display->uiParadigm != UIParadigm_Phone || narrow))
        return 36.0f;
    return 40.0f;
}

void CPlayWithFriendsScreen::Init(IScreenData* data)
{
    // 1. The base.
    CQuibsBaseScreen::Init(data);
    const int w = FriendsScreenWidth();
    const int h = FriendsScreenHeight();

    // 2. The main menu's daily-spin and clan buttons ride along.
    if (auto* menu = dynamic_cast<CMainMenuScreen*>(GetParent()))
    {
        m_pDailySpinHolder = menu->GetDailySpinButtonGroup();
        m_pClanHolder = menu->GetClansButtonGroup();
        for (CBasePositionableObject* holder : {m_pDailySpinHolder, m_pClanHolder})
        {
            if (holder != nullptr)
                holder->SetY(50.0f);
        }
    }

    // 3. Assets and resizes.
    StartUsingAsset(CAssetBag::ASSET_FONT, kFriendsLabelFont);
    StartUsingAsset(CAssetBag::ASSET_FONT, "vudadure_22_black_stroke");
    StartUsingAsset(CAssetBag::ASSET_TEXTURE, "shared_sheet");
    StartUsingAsset(CAssetBag::ASSET_TEXTURE, "lobby_screen");
    CObserver<ScreenResizedEvent>::Subscribe(m_pEventManager);

    // 4.-5. The two large buttons, the back button.
    const float spacing = ButtonSpacing();
    CreateButton("CreateMatch", "CREATE BATTLE", "create_battle_button.json",
                 CVec2(std::round(static_cast<float>(w / 2) - 25.0f), std::round(static_cast<float>(h / 2) - 5.0f)),
                 false);
    CreateButton(
        "JoinMatch", "JOIN BATTLE", "join_battle_button.json",
        CVec2(std::round(static_cast<float>(w / 2) + 25.0f), std::round(static_cast<float>(h / 2) - 5.0f + spacing)),
        false);
    m_pBackButton = CreateButton("Back", "BACK", "back_button.json", CVec2(), true);

    // 6. The back button anchored to the bottom left, in a holder that slides left.
    const float bw = m_pBackButton->GetW() * m_pBackButton->GetScale().x;
    const float bh = m_pBackButton->GetH() * m_pBackButton->GetScale().y;
    ScreenAnchors::Back =
        AnchoredPosition(AnchoredPosition::Left | AnchoredPosition::Bottom, CVec2(bw * 0.5f + 3.0f, 2.0f - bh * 0.5f));
    m_pBackHolder = m_Root.AddChild(std::make_unique<CBasePositionableObject>());
    m_Root.RemoveChild(m_pBackButton);
    m_pBackHolder->AddChild(m_pBackButton);
    m_pBackButton->SetXY(static_cast<float>(ScreenAnchors::Back.m_x), static_cast<float>(ScreenAnchors::Back.m_y));

    // 7. The store button in a holder that slides down.
    m_bSmallButtons = CPowersTowersQuibsMenuScreen::ShouldUseSmallButtons(m_pApp);
    m_pStoreHolder = m_Root.AddChild(std::make_unique<CBasePositionableObject>());
    m_pStoreHolder->SetY(static_cast<float>(h));
    m_pStoreButton = CreateStoreButton(m_pStoreHolder);

    // 8. The slide waits for Show.
    if (m_pTransitions != nullptr)
    {
        for (const auto& slide : m_vSlides)
            m_pTransitions->Pause(slide.first);
    }

    // 9. Odd buttons start off the left edge, even ones off the right, shifted down together.
    const float shift = m_vSlides.size() == 2 ? spacing * 0.5f : 0.0f;
    for (size_t k = 1; k <= m_vSlides.size(); ++k)
    {
        CBasePositionableObject* node = m_vSlides[k - 1].second;
        const float x = k % 2 == 1 ? static_cast<float>(w / 2) - 25.0f - static_cast<float>(w)
                                   : static_cast<float>(w / 2) + static_cast<float>(w) + 25.0f;
        node->SetXY(x, node->GetXY().y + shift);
    }

    // 10.-11. Everything at its starting place, then the title.
    SGameTime zero;
    Process(zero);
    if (m_pEventManager != nullptr)
        m_pEventManager->SendEvent(std::make_unique<CShowTitleEvent>());
}

CFlashingButton* CPlayWithFriendsScreen::CreateButton(const std::string& name, const std::string& label,
                                                      const std::string& layout, CVec2 position, bool isBack)
{
    // 1. The button.
    SCompoundSprite* compound = m_pTextureManager != nullptr
                                    ? m_pTextureManager->LoadCompound(PopupLayouts::kMainMenuFolder, layout, false)
                                    : nullptr;
    auto* button = m_Root.AddChild(std::make_unique<CFlashingButton>(m_pInput, name, position, compound, true, "TAP"));
    button->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
    button->SetButtonAreaMargin({0.0f, 0.0f, 10.0f, 15.0f});

    // 2. The label, on the screen's centre line for the large buttons.
    std::shared_ptr<CFont> font = m_pFontManager != nullptr ? m_pFontManager->GetFont(kFriendsLabelFont) : nullptr;
    const CVec2 at =
        isBack ? CVec2(22.0f, 5.0f)
               : CVec2(std::round(static_cast<float>(FriendsScreenWidth() / 2) - position.x), std::round(-5.0f));
    CTextObject* text =
        PopupLayouts::MakeText(font, label, at, SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_BOTTOM, button);
    if (isBack)
    {
        // Beside the arrow our "BACK" is wider than the frame leaves it: it shrinks onto the frame.
        UIHelpers::FitLabelInButton(text);
        return button;
    }

    // 3. The slide from 1 (outside) to 0 (in place).
    AddModeButton(button, button);
    return button;
}

CStoreButton* CPlayWithFriendsScreen::CreateStoreButton(CBasePositionableObject* holder)
{
    SSpriteInfo* frame =
        m_pTextureManager != nullptr
            ? m_pTextureManager->GetSpriteInfoPtr("shared_sheet", m_bSmallButtons ? "tutorial_store_button_small"
                                                                                  : "tutorial_store_button")
            : nullptr;
    auto* store = new CStoreButton(m_pGamePointers, m_pInput, "Store", CVec2(), frame, "TAP", true);
    store->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
    store->SetParent(holder);
    ScreenAnchors::Store = AnchoredPosition(AnchoredPosition::Bottom | AnchoredPosition::Right,
                                            CVec2(std::round(-2.0f - store->GetHalfSize().x * store->GetScale().x),
                                                  std::round(-2.0f - store->GetHalfSize().y * store->GetScale().y)));
    store->SetXY(static_cast<float>(ScreenAnchors::Store.m_x), static_cast<float>(ScreenAnchors::Store.m_y));
    store->Update(true);
    return store;
}

void CPlayWithFriendsScreen::Uninit()
{
    m_pStoreButton = nullptr;
    m_pStoreHolder = nullptr;
    CMenuModeScreen::Uninit();
}

void CPlayWithFriendsScreen::Process(const SGameTime& time)
{
    // A screen that has handed over to the next one waits for its parent to unload it.
    if (m_bLeft)
        return;
    CMenuModeScreen::Process(time);
}

float CPlayWithFriendsScreen::SlideWidth() const
{
    return static_cast<float>(FriendsScreenWidth());
}

float CPlayWithFriendsScreen::SlideCentre() const
{
    return static_cast<float>(FriendsScreenWidth() / 2);
}

void CPlayWithFriendsScreen::PlaceBesideSlides(float last)
{
    const float w = SlideWidth();
    if (m_pBackHolder != nullptr)
        m_pBackHolder->SetX(-w * last);
    if (m_pStoreHolder != nullptr)
        m_pStoreHolder->SetY(static_cast<float>(FriendsScreenHeight()) * last);
    for (CBasePositionableObject* holder : {m_pDailySpinHolder, m_pClanHolder})
    {
        if (holder != nullptr)
            holder->SetX(w * last);
    }
}

void CPlayWithFriendsScreen::ActOnPendingButton(const std::string& name)
{
    if (name == "CreateMatch")
    {
        auto* select = new SSelectPlayScreenData();
        select->bPrivateMatch = true;
        if (!CloseToScreen("SelectPlayScreen", select))
            delete select;
    }
    else if (name == "JoinMatch")
    {
        // The popup opens over this screen, which stays.
        OpenScreen(GetParent() != nullptr ? GetParent() : this, "JoinPrivateMatchPopup", nullptr, -10.0f);
    }
    else if (name == "Back")
        CloseToMenu();
}

void CPlayWithFriendsScreen::ActOnCloseTarget()
{
    CBaseScreen* parent = GetParent();
    auto* menu = dynamic_cast<CMainMenuScreen*>(parent);
    if (m_sCloseTarget == "SelectPlayScreen" || m_sCloseTarget == "Store")
    {
        const bool store = m_sCloseTarget == "Store";
        if (parent != nullptr)
            OpenScreen(parent, store ? "StoreScreen" : "SelectPlayScreen", m_pPendingScreenData.get(), -1.0f);
        m_pPendingScreenData.reset();
        if (menu != nullptr)
            menu->ChangeState(store ? CMainMenuScreen::eMM_LeaveSubMenu : CMainMenuScreen::eMM_SubMenu);
    }
    else if (m_sCloseTarget == "Back")
    {
        if (menu != nullptr)
            menu->ChangeState(CMainMenuScreen::eMM_ShowMenu);
        const CPlayerProfileV1* profile = m_pGamePointers != nullptr ? m_pGamePointers->m_pPlayerProfile : nullptr;
        if (m_pEventManager != nullptr)
        {
            if (profile != nullptr && profile->m_uEnergy >= kFriendsEnergyThatHidesEarnButton)
                m_pEventManager->SendEvent(std::make_unique<CHideEarnEnergyEvent>());
            m_pEventManager->SendEvent(std::make_unique<CHideEarnMedallionsEvent>());
        }
    }
    m_bLeft = true;
    if (parent != nullptr)
        parent->Unload(this);
}

bool CPlayWithFriendsScreen::CloseToScreen(const std::string& name, IScreenData* data)
{
    if (m_eState != STATE_READY)
        return false;
    if (name == "StoreScreen")
    {
        m_sPendingScreenName = name;
        m_pPendingScreenData.reset(data);
        if (auto* store = dynamic_cast<SStoreScreenData*>(data))
        {
            store->m_sReturnScreen.clear();
            store->m_sReturnSubMenu = "PlayWithFriendsScreen";
        }
        CloseTo("Store");
        return true;
    }
    if (name == "SelectPlayScreen")
    {
        m_sPendingScreenName = name;
        m_pPendingScreenData.reset(data);
        CloseTo("SelectPlayScreen");
        return true;
    }
    return false;
}

bool CPlayWithFriendsScreen::IsBackHeld()
{
    // The battle-code popup keeps the player here until it closes.
    CBaseScreen* top = this;
    while (top->GetParent() != nullptr)
        top = top->GetParent();
    return top->GetScreenRecursive("JoinPrivateMatchPopup") != nullptr || MenuPopupsOpen();
}

void CPlayWithFriendsScreen::ButtonPressed(CBaseButton* button, SButtonCB& /*cb*/)
{
    if (button == nullptr)
        return;
    if (TakeModePress(button))
        return;
    if (button->GetName() == "Store")
    {
        auto* store = new SStoreScreenData();
        if (!CloseToScreen("StoreScreen", store))
            delete store;
    }
}

void CPlayWithFriendsScreen::HandleEvent(ScreenResizedEvent* /*event*/, bool& /*handled*/)
{
    if (m_pBackButton != nullptr)
        m_pBackButton->SetXY(static_cast<float>(ScreenAnchors::Back.m_x), static_cast<float>(ScreenAnchors::Back.m_y));
    const bool small = CPowersTowersQuibsMenuScreen::ShouldUseSmallButtons(m_pApp);
    if (small != m_bSmallButtons && m_pStoreButton != nullptr && m_pStoreHolder != nullptr)
    {
        m_bSmallButtons = small;
        m_pStoreButton->DeleteChildren();
        delete m_pStoreButton;
        m_pStoreButton = CreateStoreButton(m_pStoreHolder);
    }
    if (m_pStoreButton != nullptr)
        m_pStoreButton->SetXY(static_cast<float>(ScreenAnchors::Store.m_x),
                              static_cast<float>(ScreenAnchors::Store.m_y));
}

namespace
{
const CScreenRegistration kPlayWithFriendsScreenRegistration("PlayWithFriendsScreen",
                                                             MakeScreen<CPlayWithFriendsScreen>);
} // namespace
