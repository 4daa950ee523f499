#include "Game/Screens/Generic/Menu/Account/ExistingAccountPopup.h"

#include <memory>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Analytics/REZodedudadData.h"
#include "Framework/NewFramework/BaseApplication/App.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Management/AssetBag.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/BaseButton.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteChangeButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Loc/Loc.h"
#include "Framework/NewFramework/Math/Transitions/TransitionFunctions.h"
#include "Framework/NewFramework/Networking/BRAPI/BRError.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Social/FacebookInterface.h"
#include "Game/Application/GlobalGameValues.h"
#include "Game/Objects/Profile/PlayerStats.h"
#include "Game/Objects/UserInterface/PoppingObject.h"
#include "Game/Objects/UserInterface/Spinner.h"
#include "Game/Objects/UserInterface/ValueDisplay.h"
#include "Game/Objects/UserInterface/MenuPopupEvents.h"
#include "Game/Objects/UserInterface/PopupLayouts.h"
#include "Game/Screens/ScreenButtons.h"
#include "Game/Screens/Screens.h"

namespace
{
constexpr const char* kAccountTitleFont = "vudadure_30_yellow_grey_stroke";
constexpr const char* kTextFont = "vudadure_30_grey_stroke";
constexpr const char* kAccountSheet = "lobby_screen";
constexpr float kGroupSeconds = 0.2f;
constexpr float kLaterDelay = 0.3f;
} // namespace

CExistingAccountPopup::CExistingAccountPopup(CGameSystemPointers* pointers)
    : CPopupScreenBase("ExistingAccountPopup", pointers)
{
    SetScreenProperty(SCREEN_BLOCKS_INPUT, true);
    m_fBackdropAlpha = 230.0f;
}

CExistingAccountPopup::~CExistingAccountPopup() = default;

void CExistingAccountPopup::Init(IScreenData* data)
{
    CPopupScreenBase::Init(data);
    StartUsingAsset(CAssetBag::ASSET_FONT, kAccountTitleFont);
    StartUsingAsset(CAssetBag::ASSET_FONT, kTextFont);
    StartUsingAsset(CAssetBag::ASSET_TEXTURE, kAccountSheet);

    // The menu's popup queue keeps the record for as long as the popup is up, so it is copied
    // here and left to its owner.
    SPlayerStats stats("");
    stats.Name.clear();
    if (const auto* found = ReceivedData(data))
    {
        m_sProvider = found->sSearchKey;
        m_sAccountID = found->User.brapiID;
        m_ProvidersAvailable = found->User.providersAvailable;
        stats = found->Stats;
    }
    if (m_pEventManager)
        CObserver<LoginCompleted>::Subscribe(m_pEventManager);
    SetupScreen(stats);
}

void CExistingAccountPopup::Uninit()
{
    if (m_pEventManager)
        CObserver<LoginCompleted>::Unsubscribe(m_pEventManager);
    m_pExplanation = m_pWaiting = m_pError = nullptr;
    CPopupScreenBase::Uninit();
}

CPoppingObject* CExistingAccountPopup::MakeGroup(bool shown)
{
    auto* group = new CPoppingObject(m_pGamePointers, shown ? POPPED_IN : POPPED_OUT, TRANSITION_BACK_OUT,
                                     TRANSITION_LINEAR, kGroupSeconds);
    group->SetXY(CVec2(0.0f, 60.0f));
    group->SetParent(m_pRoot.get());
    return group;
}

void CExistingAccountPopup::SetupScreen(const SPlayerStats& stats)
{
    // 1. The panel.
    CCompoundSprite* panel = PopupLayouts::MakeCompound(m_pTextureManager, m_pEventManager, PopupLayouts::kLayoutFolder,
                                                        "existing_account_popup.json");
    panel->SetParent(m_pRoot.get());

    // 2. The account's battle score.
    auto* score = new CValueDisplay(static_cast<long long>(stats.Battlescore), FindFont(kTextFont), m_pGamePointers,
                                    SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_LEFT, CValueDisplay::VALUE_DISPLAY_POINTS,
                                    "", "", false);
    score->SetXY(CVec2(-50.0f, -25.0f));
    score->SetParent(m_pRoot.get());

    // 3. The groups: the explanation shown, the spinner and the error line hidden.
    m_pExplanation = MakeGroup(true);
    m_pWaiting = MakeGroup(false);
    m_pError = MakeGroup(false);
    auto* spinner =
        new CSpinner(m_pTextureManager ? m_pTextureManager->GetSpriteInfoPtr(kAccountSheet, "loading_wheel") : nullptr);
    spinner->SetParent(m_pWaiting);

    // 4. The texts.
    AddTextLoc("LOC_EXISTING_ACCOUNT_TITLE", kAccountTitleFont, CVec2(0.0f, -120.0f), 1.35f, SPRITE_ALIGNMENT_CENTRE,
               nullptr);
    AddTextLoc("LOC_EXISTING_ACCOUNT_TEXT_1", kTextFont, CVec2(-135.0f, -75.0f), 1.0f, SPRITE_ALIGNMENT_LEFT, nullptr);
    AddTextLoc("LOC_EXISTING_ACCOUNT_TEXT_2", kTextFont, CVec2(-135.0f, 0.0f), 1.0f, SPRITE_ALIGNMENT_LEFT,
               m_pExplanation);
    AddTextLoc("LOC_EXISTING_ACCOUNT_USING", kTextFont, CVec2(-10.0f, 10.0f), 1.0f, SPRITE_ALIGNMENT_LEFT, nullptr);

    // 5. The account's name, quoted, as it stands.
    AddText("\"" + stats.Name + "\"", kTextFont, CVec2(20.0f, -30.0f), 1.0f, SPRITE_ALIGNMENT_LEFT, nullptr);

    // 6. The error line.
    if (CTextObject* error = AddTextLoc("LOC_EXISTING_ACCOUNT_ERROR", kTextFont, CVec2(-135.0f, 0.0f), 1.0f,
                                        SPRITE_ALIGNMENT_LEFT, m_pError))
        error->SetColour(g_UIRedText, 0);

    // 7. The account icon.
    AddSprite("join_game_icon", CVec2(-90.0f, -5.0f), 1.1f, nullptr);

    // 8. One logo per login service, each in its own place whether or not the ones before it
    // have art.
    for (size_t i = 0; i < m_ProvidersAvailable.size(); ++i)
        AddSprite(m_ProvidersAvailable[i] + "_logo_icon", CVec2(60.0f + 40.0f * static_cast<float>(i), 15.0f), 0.85f,
                  nullptr);

    // 9. The answers.
    AddButton("Yes", "LOC_GENERIC_YES", {}, CVec2(-150.0f, 110.0f));
    AddButton("No", "LOC_GENERIC_NO", {}, CVec2(0.0f, 110.0f));
    std::vector<std::string> changeLogos;
    if (m_pSocialInterface && m_pSocialInterface->FacebookSupported())
        changeLogos.push_back("fb_logo_icon");
    changeLogos.push_back("nimbo_logo_icon");
    AddButton("Change", "LOC_EXISTING_ACCOUNT_CHANGE_ACCOUNT", changeLogos, CVec2(150.0f, 110.0f));
}

CTextObject* CExistingAccountPopup::AddTextLoc(const std::string& key, const std::string& font, CVec2 position,
                                               float scale, SPRITE_ALIGNMENT alignment, CBasePositionableObject* parent)
{
    return AddText(m_pLoc ? m_pLoc->GetText(key) : key, font, position, scale, alignment, parent);
}

CTextObject* CExistingAccountPopup::AddText(const std::string& text, const std::string& font, CVec2 position,
                                            float scale, SPRITE_ALIGNMENT alignment, CBasePositionableObject* parent)
{
    CTextObject* object = PopupLayouts::MakeText(FindFont(font), text, position, alignment, SPRITE_ALIGNMENT_CENTRE,
                                                 parent ? parent : m_pRoot.get());
    object->SetWrap(kTextWrap, true);
    object->SetScale(scale, scale);
    return object;
}

CSprite* CExistingAccountPopup::AddSprite(const std::string& name, CVec2 position, float scale,
                                          CBasePositionableObject* parent)
{
    // A missing cell is left out: the error sheet's placeholder would stand for a service.
    SSpriteInfo* cell = m_pTextureManager ? m_pTextureManager->FindSpriteInfoPtr(kAccountSheet, name) : nullptr;
    if (!cell)
        return nullptr;
    auto* sprite = new CSprite(position, cell, false);
    sprite->SetScale(scale, scale);
    sprite->SetParent(parent ? parent : m_pRoot.get());
    return sprite;
}

CSpriteChangeButton* CExistingAccountPopup::AddButton(const std::string& name, const std::string& key,
                                                      const std::vector<std::string>& logos, CVec2 position)
{
    SSpriteInfo* normal =
        m_pTextureManager ? m_pTextureManager->GetSpriteInfoPtr(kAccountSheet, "unlock_button_lobby") : nullptr;
    SSpriteInfo* pressed =
        m_pTextureManager ? m_pTextureManager->GetSpriteInfoPtr(kAccountSheet, "unlock_button_lobby_pressed") : nullptr;
    auto* button = new CSpriteChangeButton(m_pInput, name, position, normal, pressed, nullptr, "TAP", true);
    button->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
    button->SetParent(m_pRoot.get());

    CTextObject* label = PopupLayouts::MakeText(FindFont(kAccountTitleFont), m_pLoc ? m_pLoc->GetText(key) : key,
                                                CVec2(), SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, button);
    label->SetWrap(button->GetW() - 5.0f, true);
    if (logos.empty())
        return button;
    label->SetScale(0.75f, 0.75f);
    label->SetX(-25.0f);
    const float count = static_cast<float>(logos.size());
    for (size_t i = 0; i < logos.size(); ++i)
        AddSprite(logos[i], CVec2((static_cast<float>(i) - (count - 1.0f) / 2.0f) * 26.0f + 33.0f, -1.0f), 0.58f,
                  button);
    return button;
}

void CExistingAccountPopup::Process(const SGameTime& time)
{
    CPopupScreenBase::Process(time);
    if (m_pRoot)
        m_pRoot->Process_r(time);
}

void CExistingAccountPopup::Input(const SGameTime& time)
{
    if (m_eSubState == SUBSTATE_SHOWN)
        InputAll(time);
}

bool CExistingAccountPopup::HandleBackButton()
{
    // A child screen (an alert, the login shade) answers the key itself; one closing does not count.
    for (const CBaseScreen* child : GetChildren())
    {
        if (child->GetState() != SCREEN_UNLOAD_REQUESTED)
            return false;
    }
    ChangeState(SUBSTATE_HIDING);
    return true;
}

void CExistingAccountPopup::PopIn(CPoppingObject* group, float delay)
{
    if (!group)
        return;
    group->m_fDefaultDelay = delay;
    group->PopIn();
}

void CExistingAccountPopup::PopOut(CPoppingObject* group, float delay)
{
    if (!group)
        return;
    group->m_fDefaultDelay = delay;
    group->PopOut();
}

void CExistingAccountPopup::ButtonPressed(CBaseButton* button, SButtonCB& cb)
{
    if (!button || cb.eMode != BUTTON_MODE_CLICK)
        return;
    const std::string& name = button->GetName();

    // 1. Every press is reported, before it is acted on. The account is the player's own.
    REZodedudadData event("existingAccountPopupShown");
    event.AddPair("buttonPressed", name);
    event.AddPair("providerID", m_sProvider);
    event.AddPair("accountID", m_sAccountID);
    REZodedudad::Instance()->SendDataEvent(event, true, AnalyticsEventGroups::Global, 2);

    // 2. The answer.
    if (name == "Yes")
        SignInWithFoundAccount();
    else if (name == "No")
        ChangeState(SUBSTATE_HIDING);
    else if (name == "Change")
        ChangeAccount();
}

void CExistingAccountPopup::SignInWithFoundAccount()
{
    // The session drops a login asked of it while it is open, without a word: the shade would
    // wait for an end that never comes. Open already, the popup closes as an open login closes it.
    BRSession* session = BRSession::GetActiveSession();
    if (session && session->GetState() == BRSessionStateOpen)
    {
        ChangeState(SUBSTATE_HIDING);
        return;
    }
    if (session)
        session->LoginUsingService(GetLoginServiceEnumFromKey(m_sProvider), false, true, false);
    CBaseScreen* top = FindRootScreen(this, m_pScreenManager);
    if (CQuibsBaseScreen* shade = GetScreenForParadigm("BRLoginInputBlockingScreen",
                                                       CGlobalVariables::Instance()->uiParadigm, m_pGamePointers))
        top->Load(shade, nullptr, -20.0f, 0);
    PopOut(m_pExplanation, 0.0f);
    PopOut(m_pError, 0.0f);
    PopIn(m_pWaiting, kLaterDelay);
}

void CExistingAccountPopup::ChangeAccount()
{
    // The menu acts as if its own cloud button had been pressed; the popup stays for the result.
    CEventManager::SendEvent(m_pEventManager, std::make_unique<CSimulateMenuButtonPressEvent>("CloudConnect", ""));
    PopOut(m_pExplanation, 0.0f);
    if (m_pApp && m_pApp->GetGoogleReachable() != REACH_NOT_REACHABLE)
    {
        PopOut(m_pError, 0.0f);
        PopIn(m_pWaiting, kLaterDelay);
    }
    else
    {
        PopIn(m_pError, kLaterDelay);
        PopOut(m_pWaiting, 0.0f);
    }
}

void CExistingAccountPopup::HandleEvent(LoginCompleted* event, bool& /*handled*/)
{
    if (!event)
        return;
    if (event->m_eState == BRSessionStateOpen || event->m_eState == BRSessionStateOpenNewUser)
    {
        ChangeState(SUBSTATE_HIDING);
        return;
    }
    if (m_pExplanation && m_eSubState == SUBSTATE_SHOWN)
    {
        PopOut(m_pExplanation, 0.0f);
        PopOut(m_pWaiting, 0.0f);
        PopIn(m_pError, kLaterDelay);
    }
}

namespace
{
const CScreenRegistration kExistingAccountPopupRegistration("ExistingAccountPopup", MakeScreen<CExistingAccountPopup>);
} // namespace
