#include "Game/Screens/Generic/Menu/Account/SignInPopup.h"

#include <memory>

#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Management/AssetBag.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteChangeButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Graphics/Sprites/AnimationSystem.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Factories/WeeklyAwardsDataList.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Leaderboards/LeaderboardType.h"
#include "Game/Objects/Profile/Badges/Badges.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Objects/UserInterface/MenuPopupEvents.h"
#include "Game/Objects/UserInterface/PopupLayouts.h"
#include "Game/Screens/Screens.h"

namespace
{
constexpr const char* kTitleFont = "vudadure_30_yellow_grey_stroke";
constexpr const char* kMessageFont = "vudadure_24";
constexpr const char* kSheet = "lobby_screen";
constexpr const char* kSignInPanelFolder = "Assets/JSON/UILayout/Weekly Roundup/";
constexpr float kButtonScale = 0.75f;
constexpr float kLabelScale = 1.2f;
} // namespace

const char* const CSignInPopup::kDefaultTitle = "BACK UP YOUR PROGRESS";
const char* const CSignInPopup::kDefaultMessage =
    "Sign in to keep your towers, medallions and wins safe and play on any computer.\nSign in now and get 250 "
    "medallions!";

CSignInPopup::CSignInPopup(CGameSystemPointers* pointers) : CPopupScreenBase("SignInPopup", pointers)
{
    SetScreenProperty(SCREEN_BLOCKS_INPUT, true);
    m_fBackdropAlpha = 200.0f;
}

CSignInPopup::~CSignInPopup() = default;

void CSignInPopup::Init(IScreenData* data)
{
    CPopupScreenBase::Init(data);
    for (const char* font : {kTitleFont, kMessageFont, NBadges::LABEL_FONT})
        StartUsingAsset(CAssetBag::ASSET_FONT, font);
    StartUsingAsset(CAssetBag::ASSET_TEXTURE, kSheet);
    // The badge row draws from the badges' own sheet.
    StartUsingAsset(CAssetBag::ASSET_TEXTURE, "reward_badges");

    SSignInPopupData prompt;
    prompt.title = kDefaultTitle;
    prompt.message = kDefaultMessage;
    prompt.origin = "Prompt";
    if (const auto* given = ReceivedData(data))
        prompt = *given;
    m_pHandler = prompt.delegate;
    m_bCloseOnSignIn = prompt.closeOnPress;
    m_sTag = prompt.origin;

    // 1. The panel at the centre.
    m_pPanel =
        PopupLayouts::MakeCompound(m_pTextureManager, m_pEventManager, kSignInPanelFolder, "weekly_roundup_panel.json");
    m_pPanel->SetParent(m_pRoot.get());
    const float width = m_pPanel->GetW();
    const float top = -m_pPanel->GetH() / 2.0f;
    const float bottom = m_pPanel->GetH() / 2.0f;

    // 2. The two answers on the panel's lower edge.
    m_pSignInButton = MakeButton("CloudConnect", prompt.buttonText, 55.0f, bottom - 24.0f);
    m_pLaterButton = MakeButton("SignIn_Back", "LATER", -55.0f, bottom - 24.0f);

    // 3. The title under the top edge.
    m_pTitle = PopupLayouts::MakeText(FindFont(kTitleFont), prompt.title, CVec2(0.0f, top + 5.0f),
                                      SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP, m_pRoot.get());
    m_pTitle->ScaleToFit(width - 20.0f, 0.6f);

    // 4. The message, with the row of badges below it or alone in the middle.
    m_pMessage = PopupLayouts::MakeText(FindFont(kMessageFont), StringHelper::Format("%s", prompt.message.c_str()),
                                        CVec2(), SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, m_pRoot.get());
    m_pMessage->SetColour(CRGBA(255, 255, 255, 255), 0);
    if (prompt.showBadgeWins)
    {
        m_pMessage->SetWrap(width * 0.9f, true);
        m_pMessage->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP);
        m_pMessage->SetXY(0.0f, top + 40.0f);
        AddBadges();
    }
    else
    {
        m_pMessage->SetScale(0.9f, 0.9f);
        m_pMessage->SetWrap(width, true);
        m_pMessage->SetXY(0.0f, m_pPanel->GetY() - 12.0f);
    }
}

CSpriteChangeButton* CSignInPopup::MakeButton(const std::string& name, const std::string& label, float x, float y)
{
    SSpriteInfo* normal =
        m_pTextureManager ? m_pTextureManager->GetSpriteInfoPtr(kSheet, "unlock_button_lobby") : nullptr;
    SSpriteInfo* pressed =
        m_pTextureManager ? m_pTextureManager->GetSpriteInfoPtr(kSheet, "unlock_button_lobby_pressed") : nullptr;
    auto* button = new CSpriteChangeButton(m_pInput, name, CVec2(x, y), normal, pressed, nullptr, "TAP", true);
    button->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
    button->SetScale(kButtonScale, kButtonScale);
    button->SetParent(m_pRoot.get());
    CTextObject* text = PopupLayouts::MakeText(FindFont(kTitleFont), label, CVec2(), SPRITE_ALIGNMENT_CENTRE,
                                               SPRITE_ALIGNMENT_CENTRE, button);
    text->SetScale(kLabelScale, kLabelScale);
    // Our font runs wider than the button's art allows for a long label.
    text->ScaleToFit(button->GetW() / kButtonScale - 10.0f, 0.5f);
    return button;
}

void CSignInPopup::AddBadges()
{
    // The world board's three best award bands, best first.
    const CWeeklyAwardsDataList* awards =
        m_pGamePointers != nullptr ? m_pGamePointers->m_pWeeklyAwards[NLeaderboard::EType::WORLD] : nullptr;
    const CPlayerProfileV1* profile = m_pGamePointers != nullptr ? m_pGamePointers->m_pPlayerProfile : nullptr;
    for (int i = 0; i < 3; ++i)
    {
        const SWeeklyAwardInfo* band = awards != nullptr ? awards->GetInfoAt(static_cast<size_t>(i)) : nullptr;
        if (band == nullptr)
            continue;
        NBadges::SBadgeWinData badge;
        badge.id = band->badge;
        badge.type = "WORLD";
        CBasePositionableObject* display = NBadges::GetBadgeDisplayObj(
            badge, m_pGamePointers, m_pFontManager != nullptr ? m_pFontManager->GetFont(NBadges::LABEL_FONT) : nullptr,
            NBadges::BADGE_DISPLAY_NORMAL, 0, profile != nullptr ? profile->LeaderboardCountryCode : std::string(),
            false);
        if (!BR_ASSERT(display != nullptr,
                       StringHelper::Format("Failed to load badge display for %s", badge.id.c_str()).c_str()))
            continue;
        display->SetXY(50.0f - 55.0f * static_cast<float>(i), 30.0f);
        display->SetParent(m_pRoot.get());
        m_Badges.push_back(display);
    }
}

void CSignInPopup::Process(const SGameTime& time)
{
    CPopupScreenBase::Process(time);
    if (m_pRoot)
        m_pRoot->Process_r(time);
}

void CSignInPopup::Input(const SGameTime& time)
{
    if (m_eSubState == SUBSTATE_SHOWN)
        InputAll(time);
}

void CSignInPopup::ChangeState(eScreenSubState state)
{
    CPopupScreenBase::ChangeState(state);
    if (state == SUBSTATE_SHOWING && m_pPanel != nullptr && m_pPanel->GetAnimationSystem() != nullptr)
        m_pPanel->GetAnimationSystem()->PlayOnce(true);
}

bool CSignInPopup::HandleBackButton()
{
    ChangeState(SUBSTATE_HIDING);
    if (m_pHandler != nullptr && m_pLaterButton != nullptr)
    {
        SButtonCB cb;
        m_pHandler->ButtonPressed(m_pLaterButton, cb);
    }
    return true;
}

void CSignInPopup::ButtonPressed(CBaseButton* button, SButtonCB& cb)
{
    if (button == nullptr || cb.eMode != BUTTON_MODE_CLICK)
        return;
    if (button == m_pSignInButton)
    {
        CMainMenuScreen::SetLoginPromptAnalyticsInfo("SignInPopup:" +
                                                     (m_sTag.empty() ? std::string("UNKNOWN") : m_sTag));
        if (m_bCloseOnSignIn)
            ChangeState(SUBSTATE_HIDING);
        HandBack(button, cb);
    }
    else if (button == m_pLaterButton)
    {
        ChangeState(SUBSTATE_HIDING);
        if (m_pHandler != nullptr)
            m_pHandler->ButtonPressed(button, cb);
    }
}

void CSignInPopup::HandBack(CBaseButton* button, SButtonCB& cb)
{
    if (m_pHandler != nullptr)
    {
        m_pHandler->ButtonPressed(button, cb);
        return;
    }
    // Nobody opened it to answer (the advert handler's backup prompt): the menu's own sign-in
    // runs, so that the button does what it says.
    LOG_WARNING("No handler for the sign-in prompt's cloud button: the main menu signs in");
    if (m_pEventManager != nullptr)
        CEventManager::SendEvent(m_pEventManager,
                                 std::make_unique<CSimulateMenuButtonPressEvent>(
                                     "ZelkLogin", "SignInPopup:" + (m_sTag.empty() ? std::string("UNKNOWN") : m_sTag)));
}

namespace
{
const CScreenRegistration kSignInPopupRegistration("SignInPopup", MakeScreen<CSignInPopup>);
} // namespace
