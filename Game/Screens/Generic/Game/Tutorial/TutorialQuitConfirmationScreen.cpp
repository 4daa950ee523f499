#include "Game/Screens/Generic/Game/Tutorial/TutorialQuitConfirmationScreen.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "Framework/NewFramework/BaseApplication/App.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Game/Events/LostGameEvent.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Kesh5Game.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Screens/Generic/Menu/AlertScreen.h"
#include "Game/Objects/UserInterface/PopupLayouts.h"
#include "Game/Screens/Generic/Game/Tutorial/TutorialOverlayScreen.h"
#include "Game/Screens/Screens.h"

namespace
{
constexpr const char* kQuitLayout = "played_before_popup.json";
constexpr const char* kPlayedBeforeLayout = "played_before_button.json";
constexpr int kQuitSurrendered = 2;
// Points between a button and the panel's side, and between the two rows of buttons.
constexpr float kButtonInset = 12.0f;
} // namespace

CTutorialQuitConfirmationScreen::CTutorialQuitConfirmationScreen(CGameSystemPointers* pointers)
    : CPopupScreenBase("TutorialQuitConfirmationScreen", pointers)
{
    SetScreenProperty(SCREEN_BLOCKS_INPUT, true);
}

CTutorialQuitConfirmationScreen::~CTutorialQuitConfirmationScreen() = default;

CFlashingButton* CTutorialQuitConfirmationScreen::MakeButton(const std::string& name, const char* layout,
                                                             CBasePositionableObject* parent)
{
    SCompoundSprite* definition = m_pTextureManager != nullptr
                                      ? m_pTextureManager->LoadCompound(PopupLayouts::kInGameFolder, layout, false)
                                      : nullptr;
    auto* button = new CFlashingButton(m_pInput, name, CVec2(), definition, true, "TAP");
    button->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
    button->SetParent(parent);
    return button;
}

void CTutorialQuitConfirmationScreen::Init(IScreenData* data)
{
    // 1. The popup and its assets.
    CPopupScreenBase::Init(data);
    StartUsingAsset(CAssetBag::ASSET_FONT, PopupLayouts::kTitleFont);
    StartUsingAsset(CAssetBag::ASSET_FONT, PopupLayouts::kBodyFont);
    StartUsingAsset(CAssetBag::ASSET_TEXTURE, PopupLayouts::kInGameSheet);

    // 2. The panel.
    CCompoundSprite* panel =
        PopupLayouts::MakeCompound(m_pTextureManager, m_pEventManager, PopupLayouts::kInGameFolder, kQuitLayout);
    panel->SetParent(m_pRoot.get());
    const float pw = panel->GetW() * panel->GetScale().x;
    const float ph = panel->GetH() * panel->GetScale().y;
    const std::shared_ptr<CFont> titleFont = FindFont(PopupLayouts::kTitleFont);

    // 3. The buttons.
    m_pYesButton = MakeButton("QuitYes", PopupLayouts::kInGameOkButton, panel);
    const float yes = m_pYesButton->GetW() * m_pYesButton->GetScale().x;
    // The panel's art is centred on its position, so its edges lie half its size away: each button
    // stands on the panel's lower edge, its outer end inside the panel's side. The buttons stand
    // apart, so each takes presses over all of its drawn art (a trimmed hit area lost presses on
    // the drawn YES).
    const float hw = 0.5f * pw;
    const float hh = 0.5f * ph;
    m_pYesButton->SetXY(std::round(hw - 0.5f * yes - kButtonInset), std::round(hh));
    PopupLayouts::MakeText(titleFont, "YES", CVec2(-25.0f, 5.0f), SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_BOTTOM,
                           m_pYesButton);
    m_pNoButton = MakeButton("QuitNo", PopupLayouts::kInGameNoButton, panel);
    const float no = m_pNoButton->GetW() * m_pNoButton->GetScale().x;
    m_pNoButton->SetXY(std::round(0.5f * no + kButtonInset - hw), std::round(hh));
    PopupLayouts::MakeText(titleFont, "NO", CVec2(25.0f, 5.0f), SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_BOTTOM,
                           m_pNoButton);
    const CPlayerProfileV1* profile = m_pGamePointers != nullptr ? m_pGamePointers->m_pPlayerProfile : nullptr;
    const bool finished = profile != nullptr && (profile->TipsSeen & CTutorialOverlayScreen::kFinishedBit) != 0;
    const BRSession* session = BRSession::GetActiveSession();
    const bool loggedIn = session != nullptr && session->GetState() == BRSessionStateOpen;
    if (!loggedIn && !finished)
    {
        m_pPlayedBeforeButton = MakeButton("Cloud", kPlayedBeforeLayout, panel);
        // Below the YES and NO row, clear of both.
        const float rowBottom = hh + 0.5f * m_pYesButton->GetH() * m_pYesButton->GetScale().y;
        const float cloudHalf = 0.5f * m_pPlayedBeforeButton->GetH() * m_pPlayedBeforeButton->GetScale().y;
        m_pPlayedBeforeButton->SetXY(0.0f, std::round(rowBottom + kButtonInset + cloudHalf));
        PopupLayouts::MakeText(titleFont, "I'VE PLAYED BEFORE", CVec2(0.0f, 42.0f), SPRITE_ALIGNMENT_CENTRE,
                               SPRITE_ALIGNMENT_BOTTOM, m_pPlayedBeforeButton);
    }

    // 4. The title.
    PopupLayouts::MakeText(titleFont, "QUIT?", CVec2(0.0f, 10.0f - ph), SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP,
                           m_pRoot.get());

    // 5. The message: a reminder for a player who has played, advice for a new one.
    const bool played = profile != nullptr && (profile->BattleScore != 0 || profile->Played != 0);
    const float width = panel->GetW() * panel->GetScale().x;
    m_pMessage = PopupLayouts::MakeText(
        FindFont(PopupLayouts::kBodyFont), played ? kReturningPlayerMessage : kNewPlayerMessage,
        CVec2(-0.45f * width, 0.0f), SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE, m_pRoot.get());
    m_pMessage->SetWrap(0.9f * width, true);

    // 6. A login that completes hides the played-before button.
    CObserver<LoginCompleted>::Subscribe(m_pEventManager);
}

void CTutorialQuitConfirmationScreen::Input(const SGameTime& time)
{
    if (m_eSubState != SUBSTATE_SHOWN || m_pPressedButton != nullptr)
        return;
    if (m_pYesButton != nullptr && m_pYesButton->ActOnKeyPress(kReturnKey))
        return;
    InputAll(time);
}

void CTutorialQuitConfirmationScreen::ButtonPressed(CBaseButton* button, SButtonCB& /*cb*/)
{
    if (button == nullptr)
        return;
    if (auto* flashing = dynamic_cast<CFlashingButton*>(button))
        m_pPressedButton = flashing;
    else
        HandleButton(button->GetName());
    if (m_pInput != nullptr)
        m_pInput->ResetInput();
}

void CTutorialQuitConfirmationScreen::Process(const SGameTime& time)
{
    CPopupScreenBase::Process(time);
    m_pRoot->Process_r(time);
    if (m_pPressedButton == nullptr || m_pPressedButton->IsFlashing())
        return;
    const std::string name = m_pPressedButton->GetName();
    m_pPressedButton = nullptr;
    HandleButton(name);
}

bool CTutorialQuitConfirmationScreen::HandleBackButton()
{
    if (m_eSubState != SUBSTATE_SHOWN || m_pPressedButton != nullptr)
        return false;
    ChangeState(SUBSTATE_HIDING);
    return true;
}

void CTutorialQuitConfirmationScreen::HandleButton(const std::string& name)
{
    if (name == "QuitYes")
    {
        ChangeState(SUBSTATE_HIDING);
        CEventManager* events = m_pGamePointers != nullptr ? m_pGamePointers->m_pEventManager : m_pEventManager;
        if (events != nullptr)
            events->SendEvent(std::make_unique<CLostGameEvent>(kQuitSurrendered));
        return;
    }
    if (name == "QuitNo")
    {
        ChangeState(SUBSTATE_HIDING);
        return;
    }
    if (name != "Cloud")
        return;
    BRSession* session = BRSession::GetActiveSession();
    if (session != nullptr && m_pPlayedBeforeButton != nullptr)
    {
        const CVec2 at = m_pPlayedBeforeButton->GetXYConcat();
        session->SetScreenFocalPoint(static_cast<uint16_t>(std::max(0.0f, at.x)),
                                     static_cast<uint16_t>(std::max(0.0f, at.y)));
    }
    CBaseScreen* root = this;
    while (root->GetParent() != nullptr)
        root = root->GetParent();
    const eUserInterfaceParadigm paradigm = CGlobalVariables::Instance()->uiParadigm;
    if (m_pApp != nullptr && m_pApp->GetGoogleReachable() != REACH_NOT_REACHABLE)
    {
        if (CQuibsBaseScreen* blocking = GetScreenForParadigm("BRLoginInputBlockingScreen", paradigm, m_pGamePointers))
            root->Load(blocking, nullptr, -20.0f, {});
        if (session != nullptr)
            session->Open(true, true, false);
        return;
    }
    // No internet: say so and stay open.
    SAlertScreenData alert(this, "NOT CONNECTED!",
                           "Unable to detect an internet connection, please connect to a network and try again.");
    alert.messageAlignment = SPRITE_ALIGNMENT_LEFT;
    alert.scale = 0.9f;
    if (CQuibsBaseScreen* screen = GetScreenForParadigm("AlertScreen", paradigm, m_pGamePointers))
        root->LoadWithData(screen, alert, -10.0f, {});
}

void CTutorialQuitConfirmationScreen::HandleEvent(LoginCompleted* event, bool& /*handled*/)
{
    if (m_pPlayedBeforeButton == nullptr || event == nullptr)
        return;
    if (event->m_eState != BRSessionStateOpen && event->m_eState != BRSessionStateOpenNewUser)
        return;
    m_pPlayedBeforeButton->SetInvisibleAndDisabled();
    if (auto* game = dynamic_cast<CKesh5Game*>(m_pApp))
        game->RestartMenu();
}

namespace
{
const CScreenRegistration kTutorialQuitConfirmationScreenRegistration("TutorialQuitConfirmationScreen",
                                                                      MakeScreen<CTutorialQuitConfirmationScreen>);
} // namespace
