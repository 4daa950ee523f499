#include "Game/Screens/Generic/Menu/GettingIntoGame/PrivateGameInviteScreen.h"

#include <algorithm>
#include <cmath>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Analytics/REZodedudadData.h"
#include "Framework/NewFramework/BaseApplication/App.h"
#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Lists/UIList.h"
#include "Framework/NewFramework/Graphics/Lists/UIListController_Scroller.h"
#include "Framework/NewFramework/Graphics/Management/AssetBag.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteChangeButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Graphics/Sprites/AnimationSystem.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Framework/NewFramework/Loc/Loc.h"
#include "Framework/NewFramework/Loc/LocText.h"
#include "Framework/NewFramework/Math/Transitions/TransitionHelper.h"
#include "Framework/NewFramework/Math/Transitions/Transitions.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleUser.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModules.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Framework/NewFramework/Networking/BRAPI/SignedInUser.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Kesh5Game.h"
#include "Game/Objects/Guilds/FetchDetailedGuildInfoTask.h"
#include "Game/Objects/Guilds/GuildTasks.h"
#include "Game/Objects/Profile/Friends/BRFriendList.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Profile/PlayerStatsFlags.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Objects/UserInterface/UIHelpers.h"
#include "Game/Screens/Generic/Menu/AlertScreen.h"
#include "Game/Screens/Generic/Menu/BattleCards/CardPopupParts.h"
#include "Game/Screens/Generic/Menu/GettingIntoGame/FriendUIListItem.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyPopupData.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Screens/Generic/Menu/SocialServiceButtons.h"
#include "Game/Screens/ScreenAnchors.h"
#include "Game/Screens/Screens.h"

namespace
{
constexpr const char* kInviteBlackFont = "vudadure_30_black_stroke";
constexpr const char* kInviteBigFont = "vudadure_44";
constexpr const char* kInviteStrokeFont = "vudadure_30_yellow_grey_stroke";
constexpr const char* kInviteMainMenuFolder = "Assets/JSON/UILayout/Main Menu/";
constexpr const char* kInviteLayoutFolder = "Assets/JSON/UILayout/";
constexpr const char* kInviteAccountText =
    "To invite friends to private matches, you need to log in or create a Brannock "
    "Cloud account. It only takes a moment and also backs up your data!";
constexpr TRANSITION_TYPE kInviteEasing = static_cast<TRANSITION_TYPE>(2);
constexpr float kInviteSlide = 0.25f;
constexpr size_t kInvitePageCount = 3;
// Localised captions of the toggle and the clan list's messages.
constexpr uint32_t kInviteLocShowClan = 365;
constexpr uint32_t kInviteLocShowFriends = 366;

float InviteScreenW()
{
    return static_cast<float>(CGlobalVariables::Instance()->screenWidth.load());
}
float InviteScreenH()
{
    return static_cast<float>(CGlobalVariables::Instance()->screenHeight.load());
}
float InviteLayoutW()
{
    return static_cast<float>(CGlobalVariables::Instance()->fullWidth.load());
}

float InviteClamp01(float value)
{
    return std::clamp(value, 0.0f, 1.0f);
}
} // namespace

const char* const CPrivateGameInviteScreen::c_TempSubStateStrings[] = {"eClosed",
                                                                       "eTransIn",
                                                                       "eTransInLogin",
                                                                       "eLogin",
                                                                       "eTransOutLogin",
                                                                       "eLoadFriendList",
                                                                       "eTransInFriendList",
                                                                       "eFriendList",
                                                                       "eTransOutFriendList",
                                                                       "eTransOut"};

CPrivateGameInviteScreen::SPlayerGuildStatusResult CPrivateGameInviteScreen::s_PlayerGuildStatusResult;

CPrivateGameInviteScreen::CPrivateGameInviteScreen(CGameSystemPointers* pointers)
    : CQuibsBaseScreen("PrivateGameInviteScreen", pointers), m_pOwnTransitions(std::make_unique<CTransitions>())
{
    SetScreenProperty(SCREEN_BLOCKS_INPUT, true);
    m_pTweens = std::make_unique<CTransitionHelper>(m_pOwnTransitions.get(), "PrivateGameInviteScreen",
                                                    pointers != nullptr ? pointers->m_pEventManager : nullptr);
}

CPrivateGameInviteScreen::~CPrivateGameInviteScreen()
{
    // The nodes go before the tweens that point at them are torn down.
    m_pTweens->ClearAll();
    if (m_pContentRoot)
        m_pContentRoot->DeleteChildren();
    if (m_pOverlayRoot)
        m_pOverlayRoot->DeleteChildren();
}

// --- Screen ---

void CPrivateGameInviteScreen::Init(IScreenData* data)
{
    CQuibsBaseScreen::Init(data);
    // 1. The lobby's match record.
    if (const auto* invite = ReceivedData(data))
        m_MatchData = invite->matchData;

    // 2. Sheets and fonts.
    for (const std::string& sheet :
         {std::string("main_menu"), std::string("lobby_screen"), NPlayerStats::GetFlagTexture()})
        StartUsingAsset(CAssetBag::ASSET_TEXTURE, sheet);
    for (const char* font : {kInviteBlackFont, kInviteBigFont, kInviteStrokeFont})
        StartUsingAsset(CAssetBag::ASSET_FONT, font);

    // 3. The sub-state transition, kept after it ends.
    m_iSubStateTransition = m_pOwnTransitions->CreateTransition(0, true);

    // 4. The roots at the screen's centre, the backdrop under the overlay.
    m_pOverlayRoot = std::make_unique<CBasePositionableObject>();
    m_pContentRoot = std::make_unique<CBasePositionableObject>();
    m_pOverlayRoot->SetXY(InviteScreenW() / 2.0f, InviteScreenH() / 2.0f);
    m_pContentRoot->SetXY(InviteScreenW() / 2.0f, InviteScreenH() / 2.0f);
    m_pBackdrop = CardPopupParts::Layout(m_pGamePointers, kInviteMainMenuFolder, "shared_bg_dark_overlay.json",
                                         m_pOverlayRoot.get());
    CTransitionHelper::SetAlphaf_r(m_pBackdrop, 0.0f);

    // 5. The friend list, without its periodic refresh.
    m_pFriendList = CreateFriendList();
    m_pFriendList->Initialise(m_pGamePointers);
    m_pFriendList->m_bPeriodicRefresh = false;

    // 6. to 14. The parts.
    BuildHeader();
    BuildToggle();
    BuildBackButton();
    BuildPages();
    m_pAccountText = CardPopupParts::Text(m_pGamePointers, kInviteBlackFont, kInviteAccountText, m_pContentRoot.get(),
                                          CVec2(0.1f * InviteScreenW() - InviteScreenW() / 2.0f, -28.0f),
                                          SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE);
    m_pAccountText->SetWrap(0.8f * InviteScreenW(), true);
    m_pAccountText->SetAlpha(0.0f);
    m_pFriendsLoadingNode = new CBasePositionableObject();
    m_pClanLoadingNode = new CBasePositionableObject();
    for (auto [node, text] : {std::pair{m_pFriendsLoadingNode, "Loading friends..."},
                              std::pair{m_pClanLoadingNode, "Loading clan members..."}})
    {
        m_pContentRoot->AddChild(node);
        node->m_bVisible = false;
        CardPopupParts::Text(m_pGamePointers, kInviteBlackFont, text, node, CVec2());
    }
    BuildList();
    m_iListInGroup = m_pTweens->GetGroupIndexPosition(1, true) >= 0 ? 1 : -1;
    m_iListOutGroup = m_pTweens->GetGroupIndexPosition(2, true) >= 0 ? 2 : -1;
    BuildServiceButtons();

    // 15. and 16. No rows yet; no clan id, no toggle.
    if (GetLocalPlayerStats().GuildID.empty())
    {
        m_pToggleButton->m_bVisible = false;
        m_pToggleButton->SetDisabled(true);
        m_pToggleText->SetText("");
    }

    // 17. The screen's own tweens.
    BuildTweens();

    // 18. In, the events, the clan-membership check.
    ChangeSubState(eTransIn);
    CEventManager* events = m_pGamePointers != nullptr ? m_pGamePointers->m_pEventManager : nullptr;
    CObserver<CPlayerStatsReceivedEvent>::Subscribe(events);
    CObserver<LoginCompleted>::Subscribe(events);
    CObserver<CInviteToPrivateGameEvent>::Subscribe(events);
    CObserver<ScreenResizedEvent>::Subscribe(events);
    CObserver<CFoundUser>::Subscribe(events);
    RequestPlayerGuildStatus(GetSignedInUserID());
}

void CPrivateGameInviteScreen::BuildHeader()
{
    m_pHeaderNode = m_pContentRoot->AddChild(std::make_unique<CBasePositionableObject>());
    m_pHeader = CardPopupParts::Layout(m_pGamePointers, kInviteLayoutFolder, "invite_header.json", m_pHeaderNode);
    const float headerHeight = m_pHeader->GetH() * m_pHeader->GetScale().y;
    m_pHeaderNode->SetY(headerHeight - InviteScreenH() / 2.0f + 15.0f);
    m_pTitle = CardPopupParts::Text(m_pGamePointers, kInviteStrokeFont, "CHALLENGE FRIENDS!", m_pHeader, CVec2());
    m_pTitle->SetScale(0.0f, 0.0f);
}

void CPrivateGameInviteScreen::BuildToggle()
{
    m_pToggleNode = m_pContentRoot->AddChild(std::make_unique<CBasePositionableObject>());
    CTextureManager* textures = m_pGamePointers != nullptr ? m_pGamePointers->m_pTextureManager : nullptr;
    SSpriteInfo* normal = textures != nullptr ? textures->GetSpriteInfoPtr("lobby_screen", "cotw_button") : nullptr;
    SSpriteInfo* pressed =
        textures != nullptr ? textures->GetSpriteInfoPtr("lobby_screen", "cotw_button_pressed") : nullptr;
    m_pToggleButton = m_pToggleNode->AddChild(std::make_unique<CSpriteChangeButton>(
        m_pInput, "toggle_friend_source", CVec2(), normal, pressed, nullptr, "TAP", true));
    m_pToggleButton->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
    m_pToggleButton->SetXY(m_pToggleButton->GetW() * m_pToggleButton->GetScale().x - 235.0f, 7.0f);
    m_pToggleButton->m_bVisible = false;
    m_pToggleButton->SetDisabled(true);
    m_pToggleButton->SetAlphaf(0.0f, SPRITE_CORNER_ALL);
    const std::string caption = LocText(m_pLoc, kInviteLocShowClan);
    m_pToggleText =
        CardPopupParts::Text(m_pGamePointers, kInviteStrokeFont, caption, m_pToggleButton, CVec2(0.0f, -5.0f));
    m_pToggleText->SetScale(0.8f, 0.8f);
    m_pToggleText->SetAlpha(0.0f);
}

void CPrivateGameInviteScreen::BuildBackButton()
{
    m_pBackNode = m_pContentRoot->AddChild(std::make_unique<CBasePositionableObject>());
    m_pBackNode->SetX(-InviteScreenW());
    m_pBackButton = CardPopupParts::FlashingButton(m_pGamePointers, this, "Back", kInviteMainMenuFolder,
                                                   "back_button.json", m_pBackNode, CVec2());
    CardPopupParts::Text(m_pGamePointers, kInviteStrokeFont, "BACK", m_pBackButton, CVec2(0.0f, -5.0f));
    PlaceAnchoredButtons();
}

void CPrivateGameInviteScreen::PlaceAnchoredButtons()
{
    // Both anchors are measured from the screen's centre, where the content root sits.
    const float w = InviteScreenW();
    const float h = InviteScreenH();
    if (m_pBackButton != nullptr)
    {
        const CVec2 size(m_pBackButton->GetW() * m_pBackButton->GetScale().x,
                         m_pBackButton->GetH() * m_pBackButton->GetScale().y);
        ScreenAnchors::Back =
            AnchoredPosition(AnchoredPosition::Left | AnchoredPosition::Bottom,
                             CVec2(std::round(size.x * 0.5f + 5.0f), std::round(2.0f - size.y * 0.5f)));
        m_pBackButton->SetXY(static_cast<float>(ScreenAnchors::Back.m_x) - w / 2.0f,
                             static_cast<float>(ScreenAnchors::Back.m_y) - h / 2.0f);
    }
    if (m_pServiceButtonContainer != nullptr && !m_ServiceButtons.empty())
    {
        const CFlashingButton* first = m_ServiceButtons.front();
        const CVec2 size(first->GetW() * first->GetScale().x, first->GetH() * first->GetScale().y);
        ScreenAnchors::Invite =
            AnchoredPosition(AnchoredPosition::Right | AnchoredPosition::Bottom,
                             CVec2(std::round(-size.x * 0.5f - 5.0f), std::round(2.0f - size.y * 0.5f)));
        m_pServiceButtonContainer->SetXY(static_cast<float>(ScreenAnchors::Invite.m_x) - w / 2.0f,
                                         static_cast<float>(ScreenAnchors::Invite.m_y) - h / 2.0f);
    }
}

void CPrivateGameInviteScreen::BuildPages()
{
    const auto& services = m_pFriendList->GetServices();
    float y = (static_cast<float>(services.size()) - 1.0f) * -0.5f * 50.0f + 25.0f;
    for (size_t i = 0; i < kInvitePageCount; ++i)
    {
        const float side = i % 2 == 0 ? -1.0f : 1.0f;
        auto* page = m_pContentRoot->AddChild(std::make_unique<CBasePositionableObject>());
        page->SetX(InviteScreenW() * side);
        page->m_bVisible = false;
        m_Pages.push_back(page);
        const eBRLoginService service = i == 0 ? BRLOGIN_FACEBOOK : BRLOGIN_STEAM;
        if (i < 2)
        {
            auto found = services.find(service);
            if (found != services.end())
            {
                CFlashingButton* button = CardPopupParts::FlashingButton(
                    m_pGamePointers, this, found->second.idPrefix, kInviteMainMenuFolder,
                    SocialServiceButtons::LargeLayout(service), page, CVec2(25.0f * side, y));
                CardPopupParts::Text(m_pGamePointers, kInviteStrokeFont,
                                     StringHelper::ToUpper(found->second.displayName), button, CVec2(0.0f, -5.0f));
            }
        }
        else
        {
            CFlashingButton* button =
                CardPopupParts::FlashingButton(m_pGamePointers, this, "ConnectToBR", kInviteMainMenuFolder,
                                               "connect_to_br_button.json", page, CVec2(15.0f * side, y - 50.0f));
            UIHelpers::FitLabelInButton(CardPopupParts::Text(m_pGamePointers, kInviteStrokeFont, "CONNECT", button,
                                                             CVec2(-20.0f * side, -5.0f)));
        }
        y += 50.0f;
    }
}

void CPrivateGameInviteScreen::BuildList()
{
    const float w = InviteScreenW();
    const float h = InviteScreenH();
    m_pList = m_pContentRoot->AddChild(
        std::make_unique<CUIList>(m_pGamePointers, CVec2(0.0f, -h / 4.0f), CVec2(0.9f * w, h / 2.0f)));
    m_pList->m_iMaxColumns = 1;
    m_pList->m_vCellSize = CVec2(0.9f * w, 35.0f);
    m_pList->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP);
    // Rows are clipped to everything below the screen's top 30 points, given from the list's top-left.
    m_pList->SetScissor(true, CVec2(-0.05f * w, 30.0f - h / 4.0f),
                        CVec2(InviteLayoutW(), static_cast<float>(CGlobalVariables::Instance()->fullHeight.load())));
    auto scroller = std::make_shared<CUIListController_Scroller>(m_pGamePointers, false, true);
    scroller->m_bMomentumEnabled = true;
    scroller->m_fWheelFactor = 5.0f;
    scroller->m_vDragAxis = CVec2(0.0f, 1.0f);
    scroller->SetRestrictScrollMode(CUIListController_Scroller::RESTRICT_SCROLL_VIEW, CVec2(0.0f, 0.0f),
                                    CVec2(0.0f, 40.0f));
    m_pList->AddController(scroller);
    m_pList->UpdateLayout();
}

void CPrivateGameInviteScreen::BuildServiceButtons()
{
    m_pServiceButtonContainer = m_pContentRoot->AddChild(std::make_unique<CBasePositionableObject>());
    bool first = true;
    for (const auto& [service, info] : m_pFriendList->GetServices())
    {
        auto* node = m_pServiceButtonContainer->AddChild(std::make_unique<CBasePositionableObject>());
        const CVec2 start = first ? CVec2(0.0f, InviteScreenH()) : CVec2(InviteScreenW(), 0.0f);
        node->SetXY(start);
        node->m_bVisible = false;
        CFlashingButton* button =
            CardPopupParts::FlashingButton(m_pGamePointers, this, info.idPrefix, kInviteMainMenuFolder,
                                           "invite_" + info.idPrefix + "_button.json", node, CVec2());
        if (!first && !m_ServiceButtons.empty())
        {
            const CFlashingButton* previous = m_ServiceButtons.back();
            button->SetX(previous->GetX() - (button->GetW() + 10.0f));
        }
        CTextObject* text = CardPopupParts::Text(m_pGamePointers, kInviteStrokeFont,
                                                 info.active ? "ADD FRIENDS" : "CONNECT", button, CVec2(-30.0f, 6.0f));
        const float scale = info.active ? 0.7f : 0.95f;
        text->SetScale(scale, scale);
        UIHelpers::FitLabelInButton(text);
        m_ServiceButtonTexts[info.idPrefix] = text;
        m_ServiceButtons.push_back(button);
        m_pTweens->AddPositionableSetVisible(m_iListInGroup, node, 0.0f);
        m_pTweens->AddPositionChange(m_iListInGroup, node, kInviteSlide, 0.0f, start, CVec2(), kInviteEasing, false);
        m_pTweens->AddPositionChange(m_iListOutGroup, node, kInviteSlide, 0.0f, CVec2(), start, kInviteEasing, false);
        m_pTweens->AddPositionableSetInvisible(m_iListOutGroup, node, kInviteSlide);
        first = false;
    }
    PlaceAnchoredButtons();
}

void CPrivateGameInviteScreen::BuildTweens()
{
    m_iScreenInGroup = 3;
    m_iScreenOutGroup = 4;
    const CVec2 away(-200.0f, 0.0f);
    for (CBasePositionableObject* node : {m_pBackNode, m_pToggleNode})
    {
        m_pTweens->AddPositionChange(m_iScreenInGroup, node, kInviteSlide, 0.0f, away, CVec2(), kInviteEasing, false);
        m_pTweens->AddPositionChange(m_iScreenOutGroup, node, kInviteSlide, 0.0f, CVec2(), away, kInviteEasing, false);
    }
    m_pTweens->AddPositionableScale(m_iScreenInGroup, m_pTitle, kInviteSlide, 0.0f, CVec2(), CVec2(1.2f, 1.2f),
                                    kInviteEasing, false);
    m_pTweens->AddPositionableScale(m_iScreenOutGroup, m_pTitle, kInviteSlide, 0.0f, CVec2(1.2f, 1.2f), CVec2(),
                                    kInviteEasing, false);
    m_pTweens->AddFloatValueChange(m_iScreenInGroup, &m_fBackdropAlpha, 0.0f, 1.0f, 0.2f, 0.05f, kInviteEasing);
    m_pTweens->AddFloatValueChange(m_iScreenOutGroup, &m_fBackdropAlpha, 1.0f, 0.0f, 0.2f, 0.2f, kInviteEasing);
    m_pTweens->AddPositionableSetInvisible(m_iScreenOutGroup, m_pHeaderNode, 0.2f);
}

void CPrivateGameInviteScreen::Uninit()
{
    CQuibsBaseScreen::Uninit();
    if (m_iSubStateTransition >= 0)
        m_pOwnTransitions->DeleteTransition(m_iSubStateTransition);
    m_iSubStateTransition = -1;
    m_pFriendList.reset();
}

void CPrivateGameInviteScreen::Process(const SGameTime& time)
{
    const float dt = static_cast<float>(time.fDeltaTime);
    // 1. The screen's own transitions and tweens.
    m_pOwnTransitions->ProcessTransitions(dt);
    m_pTweens->Process(time);
    if (m_pBackdrop != nullptr)
        CTransitionHelper::SetAlphaf_r(m_pBackdrop, m_fBackdropAlpha);

    // 2. The clan-membership check's answer.
    if (m_pGuildStatusTask != nullptr && m_pGuildStatusTask->Update())
    {
        if (s_PlayerGuildStatusResult.inGuild)
        {
            m_pToggleButton->m_bVisible = true;
            m_pToggleButton->SetDisabled(false);
        }
        m_pGuildStatusTask.reset();
    }

    // 3. The toggle fades in over a quarter second.
    const float toggleAlpha = m_pToggleButton->GetCornerAlpha(SPRITE_CORNER_TOP_LEFT);
    if (m_pToggleButton->m_bVisible && toggleAlpha < 1.0f)
    {
        const float alpha = std::min(1.0f, toggleAlpha + 4.0f * dt);
        m_pToggleButton->SetAlphaf(alpha, SPRITE_CORNER_ALL);
        m_pToggleText->SetAlpha(alpha);
    }

    // 4. Transition or idle work.
    if (!IsIdle(m_eSubState) && m_eSubState != eClosed)
    {
        ProcessTransition(m_eSubState, m_pOwnTransitions->GetCurrentValue(m_iSubStateTransition));
        if (m_pOwnTransitions->IsEnded(m_iSubStateTransition) && m_pTweens->GetAllGroupsInactive())
            TransitionFinished(m_eSubState);
    }
    else if (IsIdle(m_eSubState))
    {
        ProcessSubState(m_eSubState, time);
    }
    if (m_eSubState == eClosed || !m_pContentRoot)
        return;

    // 5. The nodes, then online rows before the others, keeping the order within each kind.
    m_pContentRoot->Process_r(time);
    m_pList->SortItems(
        [](const CUIListItem* a, const CUIListItem* b)
        {
            const auto* left = dynamic_cast<const CFriendUIListItem*>(a);
            const auto* right = dynamic_cast<const CFriendUIListItem*>(b);
            const bool leftOnline = left != nullptr && left->IsPersonOnline();
            const bool rightOnline = right != nullptr && right->IsPersonOnline();
            return leftOnline && !rightOnline;
        });
}

void CPrivateGameInviteScreen::Input(const SGameTime& time)
{
    if (!IsIdle(m_eSubState) || m_pPendingButton != nullptr)
        return;
    InputAll(time);
    m_pList->Input(time, true);
}

void CPrivateGameInviteScreen::Draw()
{
    if (m_pOverlayRoot)
        m_pOverlayRoot->Draw(true);
    if (m_pContentRoot)
        m_pContentRoot->Draw(true);
}

bool CPrivateGameInviteScreen::HandleBackButton()
{
    if (!IsIdle(m_eSubState) || m_pPendingButton != nullptr || !GetChildren().empty())
        return false;
    ChangeSubState(eTransOut);
    m_bClosing = true;
    return true;
}

void CPrivateGameInviteScreen::ButtonPressed(CBaseButton* button, SButtonCB& /*cb*/)
{
    if (dynamic_cast<CFlashingButton*>(button) != nullptr)
        m_pPendingButton = button;
    else
        HandleButton(button);
}

// --- Sub-states ---

void CPrivateGameInviteScreen::RunSubStateTransition(bool in)
{
    m_pOwnTransitions->ChangeTransition(m_iSubStateTransition, in ? 1.0f : 0.0f, in ? 0.0f : 1.0f, kTransitionSeconds,
                                        kInviteEasing, 0, true);
}

void CPrivateGameInviteScreen::ChangeSubState(eSubState state)
{
    switch (state)
    {
    case eTransIn:
        RunSubStateTransition(true);
        m_pTweens->Start(m_iScreenInGroup, 1.0f, false);
        if (CAnimationSystem* animation = m_pHeader->GetAnimationSystem())
            animation->PlayOnce(true);
        break;
    case eTransInLogin:
    {
        RunSubStateTransition(true);
        m_bSignedInWhenShown = GetSessionState() == BRSessionStateOpen;
        // What the pages are shown for, so they leave only when it changes (not at once, again and
        // again, for a service that was usable all along).
        m_bUsableService = HasUsableService();
        for (size_t i = 0; i < m_Pages.size(); ++i)
        {
            const size_t n = i + 1;
            m_Pages[i]->m_bVisible = m_bSignedInWhenShown ? n != 3 : n == 3;
            if (CFlashingButton* button = GetPageButton(i))
                button->SetDisabled(m_bSignedInWhenShown ? n == 3 : n != 3);
        }
        break;
    }
    case eLoadFriendList:
        m_bFriendsBuilt = false;
        if (m_bClanSource)
        {
            m_pClanLoadingNode->m_bVisible = true;
            RequestGuildInfo(GetLocalPlayerStats().GuildID);
        }
        else
        {
            m_pFriendList->StartLookup();
            CheckForFriends();
            m_pFriendsLoadingNode->m_bVisible = !m_bFriendsBuilt;
        }
        break;
    case eTransInFriendList:
        RunSubStateTransition(true);
        m_pFriendsLoadingNode->m_bVisible = false;
        m_pClanLoadingNode->m_bVisible = false;
        for (CBasePositionableObject* container : m_RowContainers)
            container->m_bVisible = true;
        if (!m_bClanSource)
            m_pTweens->Start(m_iListInGroup, 1.0f, false);
        for (const auto& [service, info] : m_pFriendList->GetServices())
        {
            CTextObject* text = GetServiceButtonText(info.idPrefix);
            CFlashingButton* button = nullptr;
            for (CFlashingButton* candidate : m_ServiceButtons)
                if (candidate->GetName() == info.idPrefix)
                    button = candidate;
            if (!info.active)
            {
                if (text != nullptr)
                {
                    text->SetText("CONNECT");
                    text->SetScale(0.95f, 0.95f);
                    UIHelpers::FitLabelInButton(text);
                }
            }
            else if (info.service && info.service->CanInviteFriends())
            {
                if (text != nullptr && text->GetText() != "ADD FRIENDS")
                {
                    text->SetText("ADD FRIENDS");
                    text->SetScale(0.7f, 0.7f);
                    UIHelpers::FitLabelInButton(text);
                }
            }
            else if (button != nullptr && !button->IsDisabled())
            {
                button->m_bVisible = false;
                button->SetDisabled(true);
            }
        }
        break;
    case eTransOutLogin:
    case eTransOutFriendList:
        m_pTweens->Start(m_iListOutGroup, 1.0f, false);
        RunSubStateTransition(false);
        break;
    case eTransOut:
        m_pTweens->Start(m_iScreenOutGroup, 1.0f, false);
        if (CAnimationSystem* animation = m_pHeader->GetAnimationSystem())
            animation->PlayOnceReverse(true, 1.0f);
        m_pTweens->Start(m_iListOutGroup, 1.0f, false);
        RunSubStateTransition(false);
        break;
    default:
        break;
    }
    m_eSubState = state;
}

void CPrivateGameInviteScreen::ProcessTransition(eSubState state, float value)
{
    const float w = InviteScreenW();
    const float l = InviteLayoutW();
    switch (state)
    {
    case eTransInLogin:
    case eTransOutLogin:
    {
        const float f = 0.25f / static_cast<float>(m_Pages.size() - 1);
        for (size_t i = 0; i < m_Pages.size(); ++i)
        {
            const float side = i % 2 == 0 ? -1.0f : 1.0f;
            m_Pages[i]->SetX(InviteClamp01((value - static_cast<float>(i) * f) / 0.75f) * w * side);
        }
        m_pAccountText->SetAlpha(m_bSignedInWhenShown ? 0.0f : 1.0f - value);
        break;
    }
    case eTransInFriendList:
    case eTransOutFriendList:
    {
        const float f = m_RowContainers.size() >= 2 ? 0.25f / static_cast<float>(m_RowContainers.size() - 1) : 0.0f;
        for (size_t i = 0; i < m_RowContainers.size(); ++i)
            m_RowContainers[i]->SetX(InviteClamp01((value - static_cast<float>(i) * f) / 0.75f) * l);
        break;
    }
    case eTransOut:
        for (size_t i = 0; i < m_Pages.size(); ++i)
            m_Pages[i]->SetX(w * value * (i % 2 == 0 ? -1.0f : 1.0f));
        for (CBasePositionableObject* container : m_RowContainers)
            container->SetX(l * value);
        break;
    default:
        break;
    }
}

void CPrivateGameInviteScreen::TransitionFinished(eSubState state)
{
    switch (state)
    {
    case eTransIn:
    {
        if (m_bClanSource)
        {
            ChangeSubState(eLoadFriendList);
            return;
        }
        if (GetSessionState() != BRSessionStateOpen)
        {
            ChangeSubState(eTransInLogin);
            return;
        }
        m_bUsableService = false;
        const auto& services = m_pFriendList->GetServices();
        if (services.size() == 1 && services.begin()->first == BRLOGIN_STEAM)
        {
            const BRFriendList::FriendServiceInfo& steam = services.begin()->second;
            if (steam.active)
            {
                m_bUsableService = true;
            }
            else
            {
                if (steam.service)
                    steam.service->AuthenticateUser();
                m_bFriendLookupActive = true;
                m_bUsableService = m_pFriendList->IsServiceConnectedLocally(BRLOGIN_STEAM);
                if (!m_bUsableService)
                {
                    ChangeSubState(eTransInLogin);
                    return;
                }
            }
        }
        else
        {
            m_bUsableService = m_pFriendList->HasAnyConnectedServices();
            if (!m_bUsableService)
            {
                ChangeSubState(eTransInLogin);
                return;
            }
        }
        ChangeSubState(eLoadFriendList);
        return;
    }
    case eTransInLogin:
        m_eSubState = eLogin;
        return;
    case eTransOutLogin:
        for (CBasePositionableObject* page : m_Pages)
            page->m_bVisible = false;
        if (m_bClosing)
        {
            ChangeSubState(eTransOut);
            return;
        }
        if (m_bClanSource)
        {
            ChangeSubState(eLoadFriendList);
            return;
        }
        m_bSignedInWhenShown = GetSessionState() == BRSessionStateOpen;
        if (!m_bSignedInWhenShown || m_pFriendList->GetServices().empty())
        {
            ChangeSubState(eTransInLogin);
            return;
        }
        m_bUsableService = HasUsableService();
        ChangeSubState(m_bUsableService ? eLoadFriendList : eTransInLogin);
        return;
    case eTransInFriendList:
        m_eSubState = eFriendList;
        return;
    case eTransOutFriendList:
        DeleteRows();
        ChangeSubState(m_bClosing ? eTransOut : eLoadFriendList);
        return;
    case eTransOut:
        m_eSubState = eClosed;
        if (GetParent() != nullptr)
            GetParent()->Unload(this);
        return;
    default:
        return;
    }
}

void CPrivateGameInviteScreen::ProcessSubState(eSubState state, const SGameTime& time)
{
    // A flashing button acts once its flash has ended.
    if (m_pPendingButton != nullptr)
    {
        auto* flashing = dynamic_cast<CFlashingButton*>(m_pPendingButton);
        if (flashing == nullptr || !flashing->IsFlashing())
        {
            CBaseButton* button = m_pPendingButton;
            HandleButton(button);
            m_pPendingButton = nullptr;
            if (m_eSubState != state)
                return;
        }
    }
    switch (state)
    {
    case eLogin:
        if ((GetSessionState() == BRSessionStateOpen) != m_bSignedInWhenShown || HasUsableService() != m_bUsableService)
            ChangeSubState(eTransOutLogin);
        break;
    case eLoadFriendList:
        if (m_bClanSource)
        {
            ProcessGuildFetch();
        }
        else
        {
            m_pFriendList->Process(time);
            if (!m_bFriendsBuilt)
                CheckForFriends();
            if (m_bFriendsBuilt)
                ChangeSubState(eTransInFriendList);
        }
        break;
    case eFriendList:
        if (m_bFriendLookupActive)
            m_pFriendList->Process(time);
        if (m_pFriendList->m_bFriendsAdded)
            ChangeSubState(eTransOutFriendList);
        break;
    default:
        break;
    }
}

bool CPrivateGameInviteScreen::HasUsableService() const
{
    return std::any_of(m_pFriendList->GetServices().begin(), m_pFriendList->GetServices().end(),
                       [this](const auto& entry) { return !m_pFriendList->ShouldShowServiceLogInButton(entry.first); });
}

// --- Buttons ---

void CPrivateGameInviteScreen::HandleButton(CBaseButton* button)
{
    if (button == nullptr || m_bClosing)
    {
        m_pPendingButton = nullptr;
        return;
    }
    const std::string& name = button->GetName();
    if (name == "Back")
    {
        if (IsIdle(m_eSubState))
            CloseFromIdle();
        if (m_pInput != nullptr)
            m_pInput->ResetInput();
    }
    else if (name == "Challenge")
    {
        HandleChallenge(FindRow(button));
    }
    else if (name == "Stats")
    {
        HandleStats(FindRow(button));
    }
    else if (name == "ConnectToBR")
    {
        ConnectToOnlineServices(button);
    }
    else if (name == "toggle_friend_source")
    {
        HandleToggle();
    }
    else
    {
        HandleServiceButton(name);
    }
    m_pPendingButton = nullptr;
}

void CPrivateGameInviteScreen::CloseFromIdle()
{
    ChangeSubState(eTransOut);
    m_bClosing = true;
}

void CPrivateGameInviteScreen::HandleToggle()
{
    // A toggle never shown (no clan) cannot switch either.
    if ((m_eSubState != eLogin && m_eSubState != eFriendList) || m_pToggleButton->IsDisabled())
        return;
    m_bClanSource = !m_bClanSource;
    if (!m_bClanSource)
    {
        m_pToggleText->SetText(LocText(m_pLoc, kInviteLocShowClan));
        ChangeSubState(eTransOutFriendList);
        return;
    }
    m_pToggleText->SetText(LocText(m_pLoc, kInviteLocShowFriends));
    ChangeSubState(m_eSubState == eFriendList ? eTransOutFriendList : eTransOutLogin);
}

void CPrivateGameInviteScreen::HandleServiceButton(const std::string& idPrefix)
{
    BRFriendList::FriendServiceInfo* info = m_pFriendList->FindService(idPrefix);
    if (info == nullptr || !info->service)
        return;
    if (info->active)
    {
        if (info->service->CanInviteFriends())
            info->service->InviteFriends(kAddFriendsMessage);
        return;
    }
    info->service->AuthenticateUser();
    m_bFriendLookupActive = true;
    if (idPrefix == "fb")
        m_bFacebookCheckPending = true;
}

void CPrivateGameInviteScreen::ConnectToOnlineServices(CBaseButton* button)
{
    if (!IsInternetReachable())
    {
        auto alert = std::make_unique<SAlertScreenData>(
            nullptr, "NOT CONNECTED!",
            "Unable to detect an internet connection, please connect to a network and try again.");
        alert->spare = CVec2(1.0f, 0.9f);
        CardPopupParts::OpenScreen(m_pGamePointers,
                                   m_pGamePointers != nullptr ? m_pGamePointers->m_pScreenManager : nullptr,
                                   "AlertScreen", alert.get(), -10);
        return;
    }
    CardPopupParts::OpenScreen(m_pGamePointers,
                               m_pGamePointers != nullptr ? m_pGamePointers->m_pScreenManager : nullptr,
                               "BRLoginInputBlockingScreen", nullptr, -20);
    OpenSession(button);
    CMainMenuScreen::s_bShowBackupNotification = true;
    CMainMenuScreen::SetLoginPromptAnalyticsInfo("PrivateGameInvite");
}

// --- Events ---

void CPrivateGameInviteScreen::HandleEvent(LoginCompleted* event, bool& /*handled*/)
{
    if (event == nullptr)
        return;
    switch (event->m_eState)
    {
    case BRSessionStateOpen:
    case BRSessionStateOpenNewUser:
        ChangeSubState(eTransOutLogin);
        break;
    case BRSessionStateSwitched:
    case BRSessionStateSwitchedNewUser:
        if (auto* game = dynamic_cast<CKesh5Game*>(m_pGamePointers != nullptr ? m_pGamePointers->m_pApp : nullptr))
            game->RestartMenu();
        break;
    default:
        break;
    }
}

void CPrivateGameInviteScreen::HandleEvent(ScreenResizedEvent* /*event*/, bool& /*handled*/)
{
    PlaceAnchoredButtons();
}

// --- Clan-membership check ---

void CPrivateGameInviteScreen::RequestPlayerGuildStatus(const std::string& userID)
{
    // 1. Only for a signed-in player with a clan id, one check at a time.
    if (userID.empty() || GetLocalPlayerStats().GuildID.empty() || m_pGuildStatusTask != nullptr)
        return;
    // 2. A fresh result.
    s_PlayerGuildStatusResult = SPlayerGuildStatusResult();
    // 3. The task.
    m_pGuildStatusTask = CreateGuildStatusTask(userID);
    if (m_pGuildStatusTask != nullptr)
        m_pGuildStatusTask->Start();
}

// --- The outside world ---

BRSessionState CPrivateGameInviteScreen::GetSessionState() const
{
    const BRSession* session = BRSession::GetActiveSession();
    return session != nullptr ? session->GetState() : BRSessionStateClosed;
}

std::string CPrivateGameInviteScreen::GetSignedInUserID() const
{
    return SignedInUserID();
}

bool CPrivateGameInviteScreen::IsInternetReachable() const
{
    CApp* app = m_pGamePointers != nullptr ? m_pGamePointers->m_pApp : nullptr;
    return app != nullptr && app->GetGoogleReachable() != 0;
}

void CPrivateGameInviteScreen::OpenSession(CBaseButton* button)
{
    BRSession* session = BRSession::GetActiveSession();
    if (session == nullptr)
        return;
    // The login view opens over the pressed button.
    CVec2 at;
    if (auto* node = dynamic_cast<CBasePositionableObject*>(button))
    {
        const CVec3 world = node->GetPosConcat();
        at = CVec2(world.x, world.y);
    }
    session->SetScreenFocalPoint(static_cast<uint16_t>(std::max(0.0f, at.x)),
                                 static_cast<uint16_t>(std::max(0.0f, at.y)));
    session->Open(true, true, false);
}

void CPrivateGameInviteScreen::SearchUsers(BRMessageUserSearch& message, SearchCallback callback)
{
    BRModuleUser::SearchThroughManager(message, std::move(callback));
}

std::unique_ptr<BRFriendList> CPrivateGameInviteScreen::CreateFriendList()
{
    return std::make_unique<BRFriendList>();
}

std::shared_ptr<TaskBase> CPrivateGameInviteScreen::CreateGuildStatusTask(const std::string& userID)
{
    return std::make_shared<NGuild::CFetchPlayerGuildStatusTask>(
        m_pGamePointers, userID, &s_PlayerGuildStatusResult.inGuild, &s_PlayerGuildStatusResult.guild,
        &s_PlayerGuildStatusResult.error);
}

std::shared_ptr<NGuild::CFetchBasicGuildInfoTask>
CPrivateGameInviteScreen::CreateGuildInfoTask(const std::string& guildID)
{
    return std::make_shared<NGuild::CFetchBasicGuildInfoTask>(m_pGamePointers, guildID, GetSignedInUserID(),
                                                              static_cast<NLeaderboard::ESession>(0));
}

SPlayerStats CPrivateGameInviteScreen::GetLocalPlayerStats() const
{
    const CPlayerProfileV1* profile = m_pGamePointers != nullptr ? m_pGamePointers->m_pPlayerProfile : nullptr;
    return profile != nullptr ? profile->GetPlayerStats(false) : SPlayerStats(std::string());
}

// --- Queries ---

CFlashingButton* CPrivateGameInviteScreen::GetPageButton(size_t page) const
{
    if (page >= m_Pages.size())
        return nullptr;
    for (const CBasePositionableObject& child : m_Pages[page]->GetChildren())
    {
        if (auto* button = dynamic_cast<CFlashingButton*>(const_cast<CBasePositionableObject*>(&child)))
            return button;
    }
    return nullptr;
}

CTextObject* CPrivateGameInviteScreen::GetServiceButtonText(const std::string& idPrefix) const
{
    auto found = m_ServiceButtonTexts.find(idPrefix);
    return found != m_ServiceButtonTexts.end() ? found->second : nullptr;
}

namespace
{
const CScreenRegistration kPrivateGameInviteScreenRegistration("PrivateGameInviteScreen",
                                                               MakeScreen<CPrivateGameInviteScreen>);
} // namespace
