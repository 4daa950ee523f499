#include "Game/Screens/Generic/Menu/ConfirmationScreen.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Graphics/Management/Texture.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/NineSlice.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Graphics/Sprites/SpriteInfo.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Framework/NewFramework/Math/Maths.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Objects/UserInterface/UIHelpers.h"
#include "Game/Objects/UserInterface/PopupLayouts.h"
#include "Game/Screens/Screens.h"

namespace
{
constexpr float kMainMenuPanelW = 330.0f;
constexpr float kMainMenuPanelH = 230.0f;
// How far the in-game look's buttons stand in from its panel's edges.
constexpr float kInGameButtonInset = 20.0f;

void StartUsingSpriteTexture(CBaseScreen& screen, CSprite* sprite)
{
    const SSpriteInfo* frame = sprite ? sprite->GetSpriteInfoStruct() : nullptr;
    if (frame && frame->pTexture)
        screen.StartUsingAsset(CAssetBag::ASSET_TEXTURE, frame->pTexture->m_sName);
}

// A label wider than its button, less a margin, shrinks to fit it. Nothing changes while the
// label has no width yet.
void KeepLabelOnButton(CTextObject* label, const CBasePositionableObject* button)
{
    constexpr float kMargin = 4.0f;
    if (!label || !button || label->GetW() <= 0.0f || button->GetW() <= 0.0f)
        return;
    const float room = button->GetW() - 2.0f * kMargin;
    float scale = label->GetScale().x;
    if (label->GetW() * scale > room)
    {
        scale = room / label->GetW();
        label->SetScale(scale, scale);
    }
    const float reach = 0.5f * (room - label->GetW() * scale);
    label->SetX(MATHS::roundf(MATHS::clamp(label->GetX(), -reach, reach)));
}
} // namespace

CConfirmationScreen::CConfirmationScreen(CGameSystemPointers* pointers)
    : CConfirmationScreen("ConfirmationScreen", pointers)
{
}

CConfirmationScreen::CConfirmationScreen(const std::string& name, CGameSystemPointers* pointers)
    : CPopupScreenBase(name, pointers)
{
    SetScreenProperty(SCREEN_BLOCKS_INPUT, true);
    m_fBackdropAlpha = 200.0f;
}

CConfirmationScreen::~CConfirmationScreen()
{
    // An action never told (a disconnect, or the asker went away) is released without an answer.
    m_pAction.reset();
}

void CConfirmationScreen::Init(IScreenData* data)
{
    // The popup, its fonts and sheets.
    CPopupScreenBase::Init(data);
    auto* question = ReceivedData(data);
    if (!question)
    {
        LOG_ERROR("ConfirmationScreen opened without its data");
        static SConfirmationScreenData kEmpty(nullptr, nullptr, "", "");
        question = &kEmpty;
    }
    const int32_t look = question->look;
    StartUsingAsset(CAssetBag::ASSET_FONT, PopupLayouts::kTitleFont);
    StartUsingAsset(CAssetBag::ASSET_FONT, PopupLayouts::kBodyFont);
    if (look == CONFIRMATION_LOOK_MAIN_MENU)
    {
        StartUsingAsset(CAssetBag::ASSET_TEXTURE, "shared_screen");
        StartUsingAsset(CAssetBag::ASSET_TEXTURE, "lobby_screen");
    }
    else if (look == CONFIRMATION_LOOK_IN_GAME)
    {
        StartUsingAsset(CAssetBag::ASSET_TEXTURE, PopupLayouts::kInGameSheet);
    }

    // Who hears the answer; the action is ours from now on.
    m_delegateWatcher.SetDelegate(question->delegate);
    m_pAction = std::move(question->action);
    if (question->noBackdrop)
        m_fBackdropAlpha = 0.0f;

    // The container and its panel.
    const float s = question->scale;
    m_pContainer = new CBasePositionableObject();
    m_pContainer->SetParent(m_pRoot.get());
    if (look == CONFIRMATION_LOOK_MAIN_MENU)
    {
        m_pContainer->SetWH(CVec2(kMainMenuPanelW, kMainMenuPanelH));
        CNineSlice* panel = UIHelpers::CreateBG(CVec2(), CVec2(kMainMenuPanelW, kMainMenuPanelH), m_pTextureManager,
                                                "shared_sheet", "notes_");
        panel->SetParent(m_pContainer);
    }
    else
    {
        const bool inGame = look == CONFIRMATION_LOOK_IN_GAME;
        CCompoundSprite* panel = PopupLayouts::MakeCompound(
            m_pTextureManager, m_pEventManager, inGame ? PopupLayouts::kInGameFolder : PopupLayouts::kLayoutFolder,
            inGame ? PopupLayouts::kInGameBackground : PopupLayouts::kDefaultBackground);
        m_pContainer->SetWH(panel->GetWH());
        panel->SetParent(m_pContainer);
        panel->SetScale(s, s);
    }
    const float hw = m_pContainer->GetW() * 0.5f * m_pContainer->GetScale().x;
    const float hh = m_pContainer->GetH() * 0.5f * m_pContainer->GetScale().y;

    // The title below the panel's top edge.
    const bool mainMenu = look == CONFIRMATION_LOOK_MAIN_MENU;
    const float titleScale = mainMenu ? 1.33f : 1.0f;
    m_pTitle = PopupLayouts::MakeText(FindFont(PopupLayouts::kTitleFont), question->title,
                                      CVec2(0.0f, MATHS::roundf((mainMenu ? 3.0f : 17.0f) - hh * s)),
                                      SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP, m_pContainer);
    m_pTitle->SetScale(titleScale, titleScale);

    // The header above the panel; the title makes room for it.
    if (CSprite* header = question->headerSprite)
    {
        question->headerSprite = nullptr;
        header->SetAlignmentY(SPRITE_ALIGNMENT_BOTTOM);
        header->SetParent(m_pRoot.get());
        header->MoveXY(CVec2(0.0f, 20.0f - hh));
        StartUsingSpriteTexture(*this, header);
        m_pTitle->MoveY(10.0f);
    }

    // The main menu's recess, which holds the message.
    CBasePositionableObject* messageParent = m_pContainer;
    if (mainMenu)
    {
        const float r = MATHS::roundf(24.0f * titleScale);
        CNineSlice* recess = UIHelpers::CreateInset(
            CVec2(0.0f, r - hh), CVec2(m_pContainer->GetW() - 24.0f, m_pContainer->GetH() - 12.0f - r),
            m_pTextureManager, "lobby_screen", "recess_blue");
        recess->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP);
        recess->SetParent(m_pContainer);
        messageParent = recess;
    }

    // The caller's sprites, now ours.
    for (CSprite* sprite : question->sprites)
    {
        if (!sprite)
            continue;
        sprite->SetParent(m_pRoot.get());
        StartUsingSpriteTexture(*this, sprite);
    }
    question->sprites.clear();

    // The buttons, by look.
    std::string folder = PopupLayouts::kInGameFolder;
    std::string yesFile = PopupLayouts::kInGameOkButton;
    std::string noFile = PopupLayouts::kInGameNoButton;
    if (look == CONFIRMATION_LOOK_DEFAULT)
    {
        folder = PopupLayouts::kLobbyFolder;
        yesFile = PopupLayouts::kReadyButton;
        noFile = PopupLayouts::kQuitButton;
    }
    else if (mainMenu)
    {
        folder = PopupLayouts::kMainMenuFolder;
        yesFile = PopupLayouts::kGetNowButton;
        noFile = PopupLayouts::kHomeButton;
    }
    if (!question->yesButtonFile.empty())
        yesFile = question->yesButtonFile;
    if (!question->noButtonFile.empty())
        noFile = question->noButtonFile;
    const float d = mainMenu ? -12.0f : 0.0f;
    auto makeButton = [&](const std::string& name, const std::string& file)
    {
        SCompoundSprite* layout = m_pTextureManager ? m_pTextureManager->LoadCompound(folder, file, false) : nullptr;
        auto* button = new CFlashingButton(m_pInput, name, CVec2(), layout, true, "TAP");
        button->SetParent(m_pContainer);
        button->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
        return button;
    };
    CFlashingButton* yes = makeButton("ConfirmYes" + question->buttonNameSuffix, yesFile);
    const float yesHalf = yes->GetW() * 0.5f * yes->GetScale().x;
    CFlashingButton* no = makeButton("ConfirmNo" + question->buttonNameSuffix, noFile);
    const float noHalf = no->GetW() * 0.5f * no->GetScale().x;
    // The in-game art's buttons are drawn to sit on its panel, not to hang off its corners: they
    // stand inside it, their outer edges as far in from the panel's sides as the others' stand
    // out, with their labels on them.
    const bool inGameLook = look == CONFIRMATION_LOOK_IN_GAME;
    if (inGameLook)
    {
        const float rowY = hh * s - std::max(yes->GetH() * yes->GetScale().y, no->GetH() * no->GetScale().y) * 0.5f -
                           kInGameButtonInset;
        yes->SetXY(MATHS::roundf(hw * s - yesHalf - kInGameButtonInset), MATHS::roundf(rowY));
        no->SetXY(MATHS::roundf(noHalf - hw * s + kInGameButtonInset), MATHS::roundf(rowY));
    }
    else
    {
        yes->SetXY(MATHS::roundf(hw * s - yesHalf + 20.0f), MATHS::roundf(hh * s + d));
        no->SetXY(MATHS::roundf(noHalf - hw * s - 20.0f), MATHS::roundf(hh * s + d));
    }
    m_pYesButton = yes;
    m_pNoButton = no;

    // Their labels, on the middles of their buttons: the places beside an icon that other art
    // left for one are off-centre on ours, which draws none, and a longer word than YES or NO
    // ran past the button's edge from there.
    m_pYesLabel = PopupLayouts::MakeText(FindFont(PopupLayouts::kTitleFont), question->yesText, CVec2(),
                                         SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, yes);
    m_pNoLabel = PopupLayouts::MakeText(FindFont(PopupLayouts::kTitleFont), question->noText, CVec2(),
                                        SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, no);
    m_pYesLabel->SetUseFallback(question->substituteMissingGlyphs);
    m_pNoLabel->SetUseFallback(question->substituteMissingGlyphs);

    // The question, shown as given.
    const float messageX =
        question->messageAlignment == SPRITE_ALIGNMENT_LEFT ? MATHS::roundf(-question->wrapFactor * hw * s) : 0.0f;
    m_pMessage = PopupLayouts::MakeText(
        FindFont(PopupLayouts::kBodyFont), StringHelper::Format("%s", question->message.c_str()),
        CVec2(messageX, MATHS::roundf(10.0f)), question->messageAlignment, SPRITE_ALIGNMENT_CENTRE, messageParent);
    m_pMessage->SetWrap(m_pContainer->GetW() * s * question->wrapFactor, true);
    m_pMessage->SetColour(CRGBA(255, 255, 255, 255), 0);
    m_pMessage->SetUseFallback(question->substituteMissingGlyphs);

    // Kept for the log, and a disconnect closes the question.
    m_sMessage = question->message;
    CObserver<CDisconnectGameEvent>::Subscribe(m_pEventManager);
}

void CConfirmationScreen::ButtonPressed(CBaseButton* button, SButtonCB& /*cb*/)
{
    if (dynamic_cast<CFlashingButton*>(button))
        m_pPendingButton = button;
    else
        ButtonActs(button);
}

void CConfirmationScreen::Process(const SGameTime& time)
{
    CPopupScreenBase::Process(time);
    if (m_pRoot)
        m_pRoot->Process_r(time);
    // The labels' widths are known once their font has loaded.
    KeepLabelOnButton(m_pYesLabel, dynamic_cast<CBasePositionableObject*>(m_pYesButton));
    KeepLabelOnButton(m_pNoLabel, dynamic_cast<CBasePositionableObject*>(m_pNoButton));
    if (CBaseButton* button = TakeButtonAfterFlash(m_pPendingButton))
        ButtonActs(button);
}

void CConfirmationScreen::Input(const SGameTime& time)
{
    if (m_eSubState != SUBSTATE_SHOWN || m_pPendingButton)
        return;
    if (m_pYesButton && m_pInput && m_pInput->IsKey(SPECIAL_KEY_RETURN, KEYSTATE_PRESSED) &&
        !m_pYesButton->IsDisabled())
    {
        m_pYesButton->ActOnKeyPress(SPECIAL_KEY_RETURN);
        return;
    }
    InputAll(time);
}

bool CConfirmationScreen::HandleBackButton()
{
    if (m_eSubState != SUBSTATE_SHOWN)
        return false;
    ButtonActs(m_pNoButton);
    return true;
}

void CConfirmationScreen::HandleEvent(CDisconnectGameEvent* /*event*/, bool& /*handled*/)
{
    ChangeState(SUBSTATE_HIDING);
}

void CConfirmationScreen::ClearHandlerAndUnload(IButtonDelegate* delegate)
{
    if (!delegate || delegate != m_delegateWatcher.GetDelegate())
        return;
    delegate->RemoveWatcher(&m_delegateWatcher);
    m_delegateWatcher.NotifyDelegateDestroyed();
    if (m_pScreenManager)
        m_pScreenManager->Unload(this);
}

void CConfirmationScreen::ButtonActs(CBaseButton* button)
{
    // Either button closes the question.
    ChangeState(SUBSTATE_HIDING);

    // The delegate first.
    if (IButtonDelegate* delegate = m_delegateWatcher.GetDelegate())
    {
        LOG_ERROR("Confirmation Screen text: %s", m_sMessage.c_str());
        SButtonCB cb(TOUCH_FLAG_0, BUTTON_STATE_NONE, BUTTON_MODE_CLICK, nullptr);
        delegate->ButtonPressed(button, cb);
    }

    // Then the action, once.
    if (m_pAction && button)
    {
        LOG_ERROR("Confirmation Screen (GO: Action Callback) text: %s", m_sMessage.c_str());
        const std::string& name = button->GetName();
        const bool yes = name.find("ConfirmYes") != std::string::npos;
        const bool no = !yes && name.find("ConfirmNo") != std::string::npos;
        if (yes || no)
        {
            const std::unique_ptr<IConfirmationResultAction> action = std::move(m_pAction);
            if (yes)
                action->Yes();
            else
                action->No();
        }
    }
}

namespace
{
const CScreenRegistration kConfirmationScreenRegistration("ConfirmationScreen", MakeScreen<CConfirmationScreen>);
} // namespace
