#include "Game/Screens/Generic/Menu/MainMenuBuilder.h"

#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include <algorithm>
#include <ctime>
#include <string>
#include "Framework/NewFramework/BaseApplication/App.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteChangeButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Graphics/Sprites/AnimationSystem.h"
#include "Framework/NewFramework/Math/Maths.h"
#include "Framework/NewFramework/Math/Transitions/TransitionHelper.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Platform/WebPopupInterface.h"
#include "Framework/NewFramework/Utilities/RichPresence/RichPresence.h"
#include "Game/Managers/GiftingManager.h"
#include "Game/Screens/Generic/Menu/ChallengePopUp.h"
#include "Game/Screens/Generic/Menu/EveryplayPopup.h"
#include "Game/Screens/Generic/Menu/Guilds/GuildInfoSubScreen.h"
#include "Game/Settings/TournamentSettings.h"
#include "Game/Kesh5Game.h"
#include "Game/Factories/RoomDataList.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/PremiumItemsManager.h"
#include "Game/Application/Startup/MainMenuLinearTasks.h"
#include "Game/Objects/Profile/PlayerStatsAvatar.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Objects/UserInterface/Spinner.h"
#include "Game/Objects/UserInterface/StoreButton.h"
#include "Game/Objects/UserInterface/UIHelpers.h"
#include "Game/Screens/Generic/Menu/Account/SignInPopup.h"
#include "Game/Screens/Generic/Menu/AlertScreen.h"
#include "Game/Screens/Generic/Menu/ConfirmationScreen.h"
#include "Game/Screens/Generic/Menu/LocalGameStart.h"
#include "Game/Screens/Generic/Menu/MainMenuCloudButton.h"
#include "Game/Screens/Generic/Menu/MainMenuSideButtons.h"
#include "Game/Screens/Generic/Menu/MainMenuSlide.h"
#include "Game/Screens/Generic/Menu/MainMenuPlacing.h"
#include "Game/Screens/Generic/Menu/MainMenuNotifications.h"
#include "Game/Screens/Generic/Menu/MainMenuStartup.h"
#include "Game/Screens/Generic/Menu/MainMenuChallengeButton.h"
#include "Game/Screens/Generic/Menu/MainMenuClouds.h"
#include "Game/Screens/Generic/Menu/Account/MenuCloudSaveReactions.h"
#include "Game/Screens/Generic/Menu/Store/StoreScreen.h"
#include "Game/Screens/Generic/Menu/Store/TowersShopScreen.h"
#include "Game/Screens/Generic/Menu/Store/DecalShopScreen.h"
#include "Game/Screens/Generic/Menu/BattleCards/BattleCardDeckScreen.h"
#include "Game/Screens/ScreenAnchors.h"

namespace
{
const char* const kSceneFolder = "Assets/JSON/UILayout/Main Menu/";

using MainMenuPlacing::HalfExtent;
using MainMenuPlacing::HalfH;
using MainMenuPlacing::HalfW;
using MainMenuPlacing::kLabelFont;
using MainMenuPlacing::kSmallFont;
using MainMenuPlacing::LayoutH;
using MainMenuPlacing::LayoutW;
using MainMenuPlacing::PlaceAt;
} // namespace

void CMainMenuBuilder::BuildBackground()
{
    const float w = static_cast<float>(LayoutW());
    const float h = static_cast<float>(LayoutH());
    auto loadCompound = [this](const char* folder, const std::string& file, bool keepMissing) -> SCompoundSprite*
    {
        return m_Context.Systems().m_pTextureManager
                   ? m_Context.Systems().m_pTextureManager->LoadCompound(folder, file, keepMissing)
                   : nullptr;
    };

    // The sky.
    m_Context.m_Widgets.m_pBackgroundRoot = new CBasePositionableObject();
    m_Context.m_Widgets.m_pBackgroundRoot->SetParent(&m_Context.m_Widgets.m_Root);
    m_Context.m_Widgets.m_pSky =
        new CCompoundSprite(CVec2(HalfW(), HalfH()), loadCompound(kSceneFolder, "shared_bg_sky.json", true),
                            m_Context.Systems().m_pEventManager);
    m_Context.m_Widgets.m_pSky->SetParent(m_Context.m_Widgets.m_pBackgroundRoot);
    CAnimationSystem::AnimateLooping_r(m_Context.m_Widgets.m_pSky);

    // Five clouds on a wheel whose pivot lies far below the screen.
    m_Context.m_pClouds->Build(m_Context.m_Widgets.m_pBackgroundRoot, m_Context.Systems().m_pTextureManager);

    // The sign-in indicator, hidden.
    m_Context.m_Widgets.m_pSigningInHolder = new CBasePositionableObject();
    m_Context.m_Widgets.m_pSigningInHolder->SetParent(m_Context.m_Widgets.m_pBackgroundRoot);
    m_Context.m_Widgets.m_pSigningInHolder->SetXY(HalfW(), HalfH() + 30.0f);
    m_Context.m_Widgets.m_pSigningInHolder->m_bVisible = false;
    auto* spinner =
        new CSpinner(m_Context.Systems().m_pTextureManager
                         ? m_Context.Systems().m_pTextureManager->GetSpriteInfoPtr("lobby_screen", "loading_wheel")
                         : nullptr);
    spinner->SetParent(m_Context.m_Widgets.m_pSigningInHolder);
    m_Context.m_Widgets.m_pSigningInText = new CTextObject(
        CVec2(0.0f, 30.0f),
        m_Context.Systems().m_pFontManager ? m_Context.Systems().m_pFontManager->GetFont(kLabelFont) : nullptr,
        "Signing In...");
    m_Context.m_Widgets.m_pSigningInText->SetParent(m_Context.m_Widgets.m_pSigningInHolder);

    // The information bar behind the main buttons.
    const CGlobalVariables* display = CGlobalVariables::Instance();
    const float visibleW = static_cast<float>(std::max(LayoutW(), display->fullWidth.load()));
    const float wide = h * display->layoutAspectRatio;
    const float barWidth = wide > visibleW ? wide : visibleW;
    m_Context.m_Widgets.m_pInfoBar = new CCompoundSprite(CVec2(), loadCompound(kSceneFolder, "info_bar_bg.json", true),
                                                         m_Context.Systems().m_pEventManager);
    const SSpriteInfo* curve =
        m_Context.Systems().m_pTextureManager
            ? m_Context.Systems().m_pTextureManager->GetSpriteInfoPtr("shared_sheet", "info_bar_bg_curve")
            : nullptr;
    const float curveW = curve ? CSprite(CVec2(), curve, false).GetW() : 0.0f;
    if (curveW > 0.0f)
        m_Context.m_Widgets.m_pInfoBar->SetScaleX(barWidth / (2.0f * curveW));
    m_Context.m_Widgets.m_pInfoBar->SetParent(m_Context.m_Widgets.m_pBackgroundRoot);
    m_Context.m_Widgets.m_pInfoBar->SetXY(HalfW(),
                                          display->uiParadigm == UIParadigm_Tablet ? HalfH() - 27.0f : HalfH() + 5.0f);

    // The foreground scenery, its animated parts looping.
    m_Context.m_Widgets.m_pForeground =
        new CCompoundSprite(CVec2(HalfW(), HalfH()), loadCompound(kSceneFolder, "shared_bg_foreground.json", true),
                            m_Context.Systems().m_pEventManager);
    m_Context.m_Widgets.m_pForeground->SetScaleX(1.02f);
    m_Context.m_Widgets.m_pForeground->SetParent(m_Context.m_Widgets.m_pBackgroundRoot);
    for (const CBasePositionableObject& child : m_Context.m_Widgets.m_pForeground->GetChildren())
    {
        if (auto* part = dynamic_cast<CCompoundSprite*>(const_cast<CBasePositionableObject*>(&child)))
            CAnimationSystem::AnimateLooping_r(part);
    }

    // The dark overlay, hidden.
    m_Context.m_Widgets.m_pDarkOverlay =
        new CCompoundSprite(CVec2(HalfW(), HalfH()), loadCompound(kSceneFolder, "shared_bg_dark_overlay.json", true),
                            m_Context.Systems().m_pEventManager);
    m_Context.m_Widgets.m_pDarkOverlay->SetParent(m_Context.m_Widgets.m_pBackgroundRoot);
    m_Context.m_Widgets.m_pDarkOverlay->m_bVisible = false;

    // The edge layers start off-screen.
    auto makeLayer = [this](float x, float y)
    {
        auto* layer = new CBasePositionableObject();
        layer->SetParent(m_Context.m_Widgets.m_pBackgroundRoot);
        layer->SetXY(x, y);
        return layer;
    };
    m_Context.m_Widgets.m_pBottomLayer = makeLayer(0.0f, h);
    m_Context.m_Widgets.m_pQuitLayer = makeLayer(-w, 0.0f);
    for (int i = 0; i < 6; ++i)
        m_Context.m_Widgets.m_apSideLayers[i] = makeLayer(i < 2 ? -w : w, 0.0f);
}

void CMainMenuBuilder::BuildBottomBar(float /*barWidth*/)
{
    const CGlobalVariables* display = CGlobalVariables::Instance();
    m_Context.m_Screen.UpdateCloudConnectButton();

    // The store.
    const bool narrowPhone =
        display->uiParadigm == UIParadigm_Phone &&
        static_cast<float>(LayoutW()) / display->layoutScale < static_cast<float>(display->wideLayoutWidth);
    SSpriteInfo* storeFrame =
        m_Context.Systems().m_pTextureManager
            ? m_Context.Systems().m_pTextureManager->GetSpriteInfoPtr(
                  "shared_sheet", narrowPhone ? "tutorial_store_button_small" : "tutorial_store_button")
            : nullptr;
    m_Context.m_Widgets.m_pStoreButton = new CStoreButton(m_Context.m_pGamePointers, m_Context.Systems().m_pInput,
                                                          "Store", CVec2(), storeFrame, "TAP", true);
    m_Context.m_Widgets.m_pStoreButton->RegisterListener(
        SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, &m_Context.m_Screen});
    m_Context.m_Widgets.m_pStoreButton->SetParent(m_Context.m_Widgets.m_pBottomLayer);
    const CVec2 storeHalf = HalfExtent(m_Context.m_Widgets.m_pStoreButton);
    ScreenAnchors::Store = AnchoredPosition(AnchoredPosition::Right | AnchoredPosition::Bottom,
                                            CVec2(-2.0f - storeHalf.x, -2.0f - storeHalf.y));
    PlaceAt(m_Context.m_Widgets.m_pStoreButton, ScreenAnchors::Store);
    m_Context.m_Widgets.m_pStoreButton->Update(true);

    // Settings and the change log, side by side at the left.
    auto makeBarButton = [this](const std::string& name, const char* icon, CVec2 iconAt)
    {
        auto* button = new CSpriteChangeButton(
            m_Context.Systems().m_pInput, name, CVec2(),
            m_Context.Systems().m_pTextureManager
                ? m_Context.Systems().m_pTextureManager->GetSpriteInfoPtr("shared_sheet", "sound_white_bg_box")
                : nullptr,
            "TAP", true);
        button->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, &m_Context.m_Screen});
        button->SetParent(m_Context.m_Widgets.m_pBottomLayer);
        auto* sprite = new CSprite(iconAt,
                                   m_Context.Systems().m_pTextureManager
                                       ? m_Context.Systems().m_pTextureManager->GetSpriteInfoPtr("shared_sheet", icon)
                                       : nullptr,
                                   false);
        sprite->SetParent(button);
        return button;
    };
    const float barY = static_cast<float>(LayoutH()) - 73.0f;
    m_Context.m_Widgets.m_pSettingsButton = makeBarButton("Settings", "settings_icon", CVec2());
    const float settingsHalfW = HalfExtent(m_Context.m_Widgets.m_pSettingsButton).x;
    ScreenAnchors::Settings = AnchoredPosition(AnchoredPosition::Left, CVec2(settingsHalfW + 6.0f, barY));
    PlaceAt(m_Context.m_Widgets.m_pSettingsButton, ScreenAnchors::Settings);
    m_Context.m_Widgets.m_pChangeLogButton = makeBarButton("ChangeLog", "patch_notes_icon", CVec2(1.0f, -2.0f));
    ScreenAnchors::ChangeLog = AnchoredPosition(
        AnchoredPosition::Left,
        CVec2(2.0f * settingsHalfW + HalfExtent(m_Context.m_Widgets.m_pChangeLogButton).x + 12.0f, barY));
    PlaceAt(m_Context.m_Widgets.m_pChangeLogButton, ScreenAnchors::ChangeLog);
}

void CMainMenuBuilder::BuildMainButtons()
{
    const CGlobalVariables* display = CGlobalVariables::Instance();

    // Metrics of the paradigm.
    float y = 0.0f;
    float gap = 0.0f;
    float scale = 0.0f;
    if (display->uiParadigm == UIParadigm_Tablet)
    {
        y = HalfH() - 5.0f;
        gap = 3.0f;
        scale = 0.9f;
    }
    else
    {
        y = HalfH() - 13.0f;
        const bool widePhone =
            display->uiParadigm == UIParadigm_Phone &&
            static_cast<float>(LayoutW()) / display->layoutScale >= static_cast<float>(display->wideLayoutWidth);
        scale = widePhone ? 0.8f : 0.75f;
    }

    // The five buttons, alternating left and right.
    m_Context.m_Widgets.m_MainButtonInfos = {
        {"QuickPlay", "QUICK PLAY", "play_icon", 1.0f},
        {"Tournaments", "TOURNAMENTS", "tournament_icon", 0.6f},
        {"PlayWithFriends", "PLAY WITH FRIENDS", "play_with_friends_icon", 1.0f},
        {"Lumo", "LUMO", "lumo_icon", 1.0f},
        {"PowersTowersQuibsMenu", "POWERS & TOWERS", "towers_powers_icon", 1.0f},
    };
    bool left = true;
    for (SMainMenuButtonInfo& info : m_Context.m_Widgets.m_MainButtonInfos)
    {
        // The compound of the side; the arena pair may be missing, the main-menu pair falls
        // back to an empty compound.
        SCompoundSprite* compound = m_Context.m_Screen.LoadMainButtonCompound(info.sName, left);
        if (!compound)
        {
            BR_ASSERT(false, StringHelper::Format("Skipping button %s because its compound could not be found",
                                                  info.sName.c_str())
                                 .c_str());
            continue;
        }

        // The holder the button slides with.
        auto* holder = new CBasePositionableObject();
        holder->SetParent(m_Context.m_Widgets.m_pBackgroundRoot);
        holder->SetScale(scale, scale);
        holder->SetXY(left ? HalfW() - 25.0f : HalfW() + 25.0f, y);

        // The button.
        auto* button = new CFlashingButton(m_Context.Systems().m_pInput, info.sName, CVec2(), compound, true, "TAP");
        button->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, &m_Context.m_Screen});
        button->SetParent(holder);
        button->SetButtonAreaMargin(RectStruct{0.0f, 0.0f, 10.0f, 15.0f});

        // Icon and shine.
        const CVec2 iconAt = left ? CVec2(-91.5f, -1.0f) : CVec2(89.0f, -1.0f);
        auto* icon = new CSprite(
            iconAt, m_Context.Systems().m_pTextureManager->GetSpriteInfoPtr("lobby_screen", info.sIcon), false);
        icon->SetScale(info.fIconScale, info.fIconScale);
        icon->SetParent(button);
        auto* shine = new CSprite(
            iconAt, m_Context.Systems().m_pTextureManager->GetSpriteInfoPtr("lobby_screen", "button_tab_shine"), false);
        shine->SetParent(button);

        // The label.
        auto* label = new CTextObject(
            CVec2(MATHS::roundf(HalfW() - holder->GetX()), -5.0f),
            m_Context.Systems().m_pFontManager ? m_Context.Systems().m_pFontManager->GetFont(kLabelFont) : nullptr,
            info.sText);
        label->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_BOTTOM);
        label->SetParent(button);
        // The label stands on the screen's centre line, off the button's own: a long one shrinks so
        // that it stays on the button.
        UIHelpers::FitLabelInButton(label);
        // While an open season runs, the tournaments button says so under its label.
        if (info.sName == "Tournaments" && m_Context.OpenSeason())
        {
            label->SetY(-9.0f);
            auto* open = new CTextObject(
                CVec2(0.0f, 16.0f),
                m_Context.Systems().m_pFontManager ? m_Context.Systems().m_pFontManager->GetFont(kSmallFont) : nullptr,
                "BR OPEN ACTIVE");
            open->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_BOTTOM);
            open->SetParent(label);
        }

        // The slide tween: 0 in place, 1 off-screen.
        info.pHolder = holder;
        info.pButton = button;
        info.pIcon = icon;
        info.pText = label;
        m_Context.m_pSlide->AddButton(holder);

        // The next row, on the other side.
        left = !left;
        y += button->GetHalfSize().y + gap;
    }
    // A skipped button leaves its record without objects; the rest keep their order.
    m_Context.m_Widgets.m_MainButtonInfos.erase(
        std::remove_if(m_Context.m_Widgets.m_MainButtonInfos.begin(), m_Context.m_Widgets.m_MainButtonInfos.end(),
                       [](const SMainMenuButtonInfo& info) { return info.pButton == nullptr; }),
        m_Context.m_Widgets.m_MainButtonInfos.end());

    // New-item markers, hidden.
    if (const SMainMenuButtonInfo* lumo = m_Context.m_Screen.GetMainButtonInfo("Lumo"))
        m_Context.m_Widgets.m_pLumoNotification = m_Context.MakeNotificationMarker(lumo->pButton, CVec2(-90.0f, -1.0f));
    if (const SMainMenuButtonInfo* powers = m_Context.m_Screen.GetMainButtonInfo("PowersTowersQuibsMenu"))
    {
        m_Context.m_Widgets.m_pPowersTowersNewItems =
            m_Context.MakeNotificationMarker(powers->pButton, CVec2(-90.0f, -1.0f));
        m_Context.m_Widgets.m_pPowersTowersNewDecal = m_Context.MakeNotificationMarker(powers->pButton, CVec2());
        m_Context.m_Widgets.m_pPowersTowersNewDecal->SetXY(
            powers->pButton->GetHalfSize().x - m_Context.m_Widgets.m_pPowersTowersNewDecal->GetHalfSize().x - 6.0f,
            -2.0f);
    }

    // Every slide waits.
    m_Context.m_pSlide->PauseButtons();
}
