#include "Game/Objects/UserInterface/UIHelpers.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyModuleRematch.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include <memory>
#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/BaseApplication/App.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Social/EveryplayInterface.h"
#include "Framework/NewFramework/Utilities/RichPresence/RichPresence.h"
#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/BaseButton.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteChangeButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Graphics/Sprites/AnimationSystem.h"
#include "Framework/NewFramework/Loc/Loc.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/BRSKUSettings.h"
#include "Framework/NewFramework/Loc/LocText.h"
#include "Game/Advertising/AdHandler.h"
#include "Game/Audio/GameSFXManager.h"
#include "Game/Events/LobbyNetworkEvents.h"
#include "Game/Factories/PowerFactory.h"
#include "Game/Kesh5Game.h"
#include "Game/Objects/Powers/PowerSession.h"
#include "Game/Objects/Powers/PowerSettings.h"
#include "Game/Objects/UserInterface/AnchoredObject.h"
#include "Game/Objects/UserInterface/PlayerCard.h"
#include "Game/Objects/UserInterface/PoppingObject.h"
#include "Game/Objects/UserInterface/XPDisplayObject.h"
#include "Game/Objects/UserInterface/ValueDisplay.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyModuleMap.h"
#include "Game/Screens/Generic/Menu/SharePopup.h"
#include "Game/Factories/RoomDataList.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Application/GlobalGameValues.h"
#include "Game/Objects/Chat/CannedChatChoices.h"
#include "Game/Objects/Chat/CannedChatMessageDisplay.h"
#include "Game/Objects/Matchmaking/MatchmakingManager.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Objects/UserInterface/Spinner.h"
#include "Game/Objects/UserInterface/RipplingTextObject.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyData.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyDrawing.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyNetHandler.h"
#include "Game/Objects/Matchmaking/LobbyRules.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyModuleSteps.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyScreen.h"
#include "Game/Objects/UserInterface/PopupLayouts.h"
#include "Game/Screens/ScreenAnchors.h"
#include "Game/Screens/WideLayout.h"

using namespace LobbyDrawing;

namespace
{
constexpr const char* kRematchLayoutFolder = "Assets/JSON/UILayout/";
constexpr const char* kRematchTickIcon = "small_tick_icon";
constexpr const char* kRematchCrossIcon = "small_cross_icon";
constexpr float kRematchTitleY = 60.0f;
constexpr float kRematchTitleAnswerY = 65.0f;
constexpr float kRematchTitleCreatingY = 115.0f;
constexpr float kRematchIconStartScale = 10.0f;
// Where each player's speech bubble hangs on the main panel: over its own figure's head, inward
// (mirrored for player 1), clear of the Rematch button in the panel's middle that a bubble at the
// panel's centre covered.
const CVec2 kRematchBubbleAnchor(-80.0f, -72.0f);
constexpr const char* kRematchFiguresFolder = "Assets/JSON/UILayout/Championship/Rematch/";
constexpr const char* kRematchItemFont = "vudadure_22_grey_stroke";
// The experience items: the first line, the step between lines; the pop-in stagger and the wait
// before a line counts.
constexpr float kRematchItemTop = 80.0f;
constexpr float kRematchItemStep = 15.0f;
constexpr float kRematchItemStagger = 0.5f;
constexpr float kRematchItemCountDelay = 0.5f;
constexpr float kRematchItemInset = 95.0f;
const CVec2 kRematchMultiplierInset(60.0f, 72.0f);
constexpr float kRematchPanelOffsetX = 15.0f;
constexpr float kRematchPanelOffsetY = -200.0f;

// A popping node of the panels: back_out in, quad_out out, 0.2 s.
CPoppingObject* NewRematchPopper(CGameSystemPointers* pointers)
{
    return new CPoppingObject(pointers, POPPED_OUT, TRANSITION_BACK_OUT, TRANSITION_QUAD_OUT, 0.2f);
}

std::string RematchLocText(CGameSystemPointers* pointers, uint32_t number, const char* fallback)
{
    return LocTextOr(pointers ? pointers->m_pLoc : nullptr, number, fallback);
}

// A button of the lobby sheet's rectangle, its presses heard by the lobby screen.
CSpriteChangeButton* NewRectButton(const SLobbyModuleData& data, const char* name)
{
    CGameSystemPointers* pointers = data.pPointers;
    CTextureManager* textures = pointers ? pointers->m_pTextureManager : nullptr;
    auto frame = [textures](const char* cell) -> SSpriteInfo*
    {
        return textures && textures->GetSpriteInfoExists(kSheet, cell) ? textures->GetSpriteInfoPtr(kSheet, cell)
                                                                       : nullptr;
    };
    auto* button = new CSpriteChangeButton(pointers ? pointers->m_pInput : nullptr, name, CVec2(), frame("rect_button"),
                                           frame("rect_button_pressed"), frame("rect_button_grey"), "TAP", true);
    if (data.pLobbyScreen)
        button->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, data.pLobbyScreen});
    return button;
}

// A group under the left or right edge panel holding an anchor in that bottom corner, set in from
// it; the panels of the experience and of the multipliers hang from such anchors.
CAnchoredObject* NewCornerGroup(const SLobbyModuleData& data, bool left, CBasePositionableObject*& group)
{
    group = new CBasePositionableObject();
    group->SetXY(FromTopLeft(0.0f, 0.0f));
    if (CBasePositionableObject* edge = left ? data.pLeftPanel : data.pRightPanel)
        group->SetParent(edge);
    auto* anchor =
        new CAnchoredObject(AnchoredPosition::Bottom | (left ? AnchoredPosition::Left : AnchoredPosition::Right),
                            CVec2(left ? kRematchPanelOffsetX : -kRematchPanelOffsetX, kRematchPanelOffsetY));
    anchor->SetParent(group);
    return anchor;
}

template <class T> void DeleteRematchNode(T*& node)
{
    if (!node)
        return;
    node->DeleteChildren();
    delete node; // leaves its parent
    node = nullptr;
}

// The first answer shown invites, the second replies.
constexpr const char* kRematchAcceptPhrases[6] = {"Lets go!", "Again?", "I'll play", "OK", "Yep", "Me too"};
constexpr const char* kRematchRefusePhrases[3] = {"Gotta go", "Maybe later", "Can't now!"};

float RematchLerp(float from, float to, float t)
{
    return from + (to - from) * t;
}

bool IsRematchPlayer(int32_t player)
{
    return player == 0 || player == 1;
}
} // namespace

CLobbyModule_Rematch::CLobbyModule_Rematch(eLobbyState state, eLobbyState next, const SLobbyModuleData& data)
    : CLobbyModule(state, next, data), IAdListener(data.pPointers ? data.pPointers->m_pAdManager : nullptr)
{
    m_fGraceTime = ReadGraceTime(BRSKUSettings::GetInstance()->GetData("settings", true));
    m_iLastWinner = data.pLobbyData->winnerIndex;
    BuildScreen();
    CEventManager* events = data.pPointers ? data.pPointers->m_pEventManager : nullptr;
    CObserver<CAdRewardEvent>::Subscribe(events);
    CObserver<CAdEndedEvent>::Subscribe(events);
    CObserver<CAdWillNotShow>::Subscribe(events);
    CObserver<ScreenResizedEvent>::Subscribe(events);
}

CLobbyModule_Rematch::~CLobbyModule_Rematch()
{
    // The items hang under the experience panel, the panels under their groups.
    m_PowerItems.clear();
    for (CBasePositionableObject** group : {&m_pMainPanel, &m_pLeftGroup, &m_pXpGroup, &m_pMultiplierGroup})
        DeleteRematchNode(*group);
    DeleteRematchNode(m_pDoublePrizePanel);
}

float CLobbyModule_Rematch::ReadGraceTime(const nlohmann::json& settings)
{
    if (!settings.is_object())
        return kDefaultGraceSeconds;
    const auto network = settings.find("network");
    if (network == settings.end() || !network->is_object())
        return kDefaultGraceSeconds;
    const auto grace = network->find("rematch_grace_timer");
    if (grace == network->end() || !grace->is_number())
        return kDefaultGraceSeconds;
    return grace->get<float>();
}

uint32_t CLobbyModule_Rematch::GetBoostedPrize(uint32_t medallions, uint32_t multiplier)
{
    const uint64_t boosted = static_cast<uint64_t>(medallions) * std::max<uint32_t>(1, multiplier);
    return static_cast<uint32_t>(std::min<uint64_t>(boosted, UINT32_MAX));
}

// --- The screen ---

void CLobbyModule_Rematch::BuildScreen()
{
    // The main panel hangs below the screen's middle; it pops in on Enter.
    m_pMainPanel = new CBasePositionableObject();
    m_pMainPanel->SetXY(FromTopLeft(ScreenWidth() * 0.5f, ScreenHeight() * 0.5f + 20.0f));
    m_pMainPanel->SetScale(0.0f, 0.0f);
    m_pMainPanel->m_bVisible = false;
    if (m_sData.pBottomPanel)
        m_pMainPanel->SetParent(m_sData.pBottomPanel);

    BuildRematchButton();

    CGameSystemPointers* pointers = m_sData.pPointers;
    m_pTitle = new CRipplingTextObject(pointers, CVec2(0.0f, kRematchTitleY), Font(m_sData, kTitleFont), "REMATCH?");
    m_pTitle->SetScale(1.4f, 1.4f);
    m_pTitle->SetScaleValues(1.3f);
    m_pTitle->SetUpTransitions();
    m_pTitle->StartTransitions();
    m_pTitle->SetParent(m_pMainPanel);
    m_sTitle = "REMATCH?";

    CTextureManager* textures = pointers ? pointers->m_pTextureManager : nullptr;
    const SSpriteInfo* wheel = textures && textures->GetSpriteInfoExists(kSheet, "loading_wheel")
                                   ? textures->GetSpriteInfoPtr(kSheet, "loading_wheel")
                                   : nullptr;
    m_pCentreSpinner = new CSpinner(wheel);
    m_pCentreSpinner->SetXY(0.0f, 80.0f);
    m_pCentreSpinner->m_bVisible = false;
    m_pCentreSpinner->SetParent(m_pMainPanel);

    BuildReportButton();
    if (ShouldJoinClub())
        BuildClubOffer();
    BuildPlayerDisplays();
    BuildSharePanel();
    BuildXpPanel();
    BuildPowerItems();
    BuildMultiplierPanel();
    BuildDoublePrizePanel();
    BuildChat();
    BuildQuitButton();
}

void CLobbyModule_Rematch::BuildSharePanel()
{
    CGameSystemPointers* pointers = m_sData.pPointers;
    if (!pointers || !CSharePopup::GetIsAnySharingOptionAvailable(pointers))
        return;
    m_pSharePanel = NewRematchPopper(pointers);
    m_pSharePanel->SetParent(m_pMainPanel);
    SCompoundSprite* layout =
        pointers->m_pTextureManager
            ? pointers->m_pTextureManager->LoadCompound(kRematchLayoutFolder, "lobby_share_button_ios.json", false)
            : nullptr;
    m_pShareButton = new CFlashingButton(pointers->m_pInput, "ShareReplay", CVec2(), layout, true, "TAP");
    if (m_sData.pLobbyScreen)
        m_pShareButton->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, m_sData.pLobbyScreen});
    // On the side away from the Report button.
    const float reach = ScreenWidth() * 0.5f - (m_pShareButton->GetW() * m_pShareButton->GetScale().x + 10.0f);
    const bool host = m_sData.pLobbyData->LocalPlayerIndex() == 0;
    m_pShareButton->SetXY(host ? -reach : reach, -20.0f);
    m_pShareButton->SetParent(m_pSharePanel);
    CTextObject* text =
        PopupLayouts::MakeText(Font(m_sData, "vudadure_24"), RematchLocText(pointers, 371, "SHARE\nREPLAY"),
                               CVec2(12.0f, -3.0f), SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, m_pShareButton);
    if (text)
        text->SetScale(0.75f, 0.75f);
    CObserver<COpenClanChatEvent>::Subscribe(pointers->m_pEventManager);
}

void CLobbyModule_Rematch::BuildXpPanel()
{
    CGameSystemPointers* pointers = m_sData.pPointers;
    const bool host = m_sData.pLobbyData->LocalPlayerIndex() == 0;
    // The edge panels hang from the screen's centre; anchored positions are the window's.
    CAnchoredObject* anchor = NewCornerGroup(m_sData, host, m_pXpGroup);
    m_pXpPanel = NewRematchPopper(pointers);
    m_pXpPanel->SetParent(anchor);
    const bool tablet = CGlobalVariables::Instance()->uiParadigm == UIParadigm_Tablet;
    m_pXpIcon = AddLayout(m_sData, m_pXpPanel, kLayoutFolder,
                          tablet ? "xp_icon_lobby_animation.json" : "xp_icon_lobby_animation_phone.json", CVec2());
}

const char* CLobbyModule_Rematch::PowerItemLabel(uint64_t category, bool longForm)
{
    switch (category)
    {
    case ePowerCategory_Unknown:
        return longForm ? "Universal XP: " : "Universal: ";
    case ePowerCategory_Track:
        return longForm ? "Track XP: " : "Track: ";
    case ePowerCategory_Tower:
        return longForm ? "Tower XP: " : "Tower: ";
    case ePowerCategory_Quib:
        return longForm ? "Quib XP: " : "Quib: ";
    case ePowerCategory_Sabotage:
        return longForm ? "Sabotage XP: " : "Sabotage: ";
    case ePowerCategory_Economy:
        return longForm ? "Eco XP: " : "Eco: ";
    default:
        return "";
    }
}

std::pair<long long, long long> CLobbyModule_Rematch::SplitXp(int64_t amount, float multiplier)
{
    if (!std::isfinite(multiplier) || multiplier <= 0.0f)
    {
        LOG_ERROR("CLobbyModule_Rematch: experience multiplier %f is not a positive number; 1 is used", multiplier);
        multiplier = 1.0f;
    }
    const float quotient = std::trunc(static_cast<float>(amount) / multiplier);
    // A quotient past the 64-bit range (a tiny multiplier) stops at its ends.
    constexpr float kTop = 9.2233715e18f; // below 2^63, exactly representable
    const long long base = quotient >= kTop    ? std::numeric_limits<long long>::max()
                           : quotient <= -kTop ? std::numeric_limits<long long>::min()
                                               : static_cast<long long>(quotient);
    // The bonus is what the multiplier added, without overflow.
    long long bonus = 0;
    if (__builtin_sub_overflow(static_cast<long long>(amount), base, &bonus))
        bonus = base > 0 ? std::numeric_limits<long long>::min() : std::numeric_limits<long long>::max();
    return {base, bonus};
}

void CLobbyModule_Rematch::AddPowerItem(uint64_t category, int64_t amount, float multiplier, float y, bool longLabels)
{
    CGameSystemPointers* pointers = m_sData.pPointers;
    SPowerItem item;
    item.category = category;
    item.pPopper = NewRematchPopper(pointers);
    // The labels stand left of the numbers: the lines keep clear of the screen's edge.
    const bool host = m_sData.pLobbyData->LocalPlayerIndex() == 0;
    item.pPopper->SetXY(host ? kRematchItemInset : -kRematchItemInset, y);
    if (m_pXpPanel)
        item.pPopper->SetParent(m_pXpPanel);
    const char* label = PowerItemLabel(category, longLabels);
    if (*label == '\0')
        _BRAssert(false, StringHelper::Format("Unhandled power category: %d", static_cast<int>(category)).c_str(),
                  __FILE__, __PRETTY_FUNCTION__, __LINE__);
    const auto [base, bonus] = SplitXp(amount, multiplier);
    const auto type = category == ePowerCategory_Unknown ? CValueDisplay::VALUE_DISPLAY_GROUPED_CYAN
                                                         : CValueDisplay::VALUE_DISPLAY_GROUPED_GREEN;
    item.pDisplay = CXPDisplayObject::Build(base, bonus, 1.0f, type, SPRITE_ALIGNMENT_LEFT, label,
                                            Font(m_sData, kRematchItemFont), pointers);
    item.pDisplay->SetParent(item.pPopper);
    m_PowerItems.push_back(item);
}

void CLobbyModule_Rematch::BuildPowerItems()
{
    const bool longLabels = CGlobalVariables::Instance()->uiParadigm == UIParadigm_Phone && IsWidePhone();
    float y = kRematchItemTop;
    for (const auto& [category, change] : Powers::Session::last_xp_change)
    {
        AddPowerItem(category, change.amount, change.multiplier, y, longLabels);
        y += kRematchItemStep;
    }
    const Powers::Session::XPChange& universal = Powers::Session::last_universal_xp_change;
    AddPowerItem(ePowerCategory_Unknown, universal.amount, universal.multiplier, y, longLabels);
}

void CLobbyModule_Rematch::BuildMultiplierPanel()
{
    CGameSystemPointers* pointers = m_sData.pPointers;
    const bool host = m_sData.pLobbyData->LocalPlayerIndex() == 0;
    CAnchoredObject* anchor = NewCornerGroup(m_sData, !host, m_pMultiplierGroup);
    m_pMultiplierPanel = NewRematchPopper(pointers);
    // Its title and rows are wider than the corner's offset, and the Report button and the note
    // below the Rematch button stand at its height: the panel sits inward and below them.
    m_pMultiplierPanel->SetXY(host ? -kRematchMultiplierInset.x : kRematchMultiplierInset.x, kRematchMultiplierInset.y);
    m_pMultiplierPanel->SetParent(anchor);
    AddText(m_sData, m_pMultiplierPanel, kValueFont, RematchLocText(pointers, 388, "XP MULTIPLIERS"), CVec2())
        ->SetScale(0.85f, 0.85f);

    const CPlayerProfileV1* profile = pointers ? pointers->m_pPlayerProfile : nullptr;
    if (!profile)
        return;
    float y = 40.0f;
    for (int m = 10; m >= 1; --m)
    {
        const int32_t wins = profile->PowerTrees.GetRemainingWinsForMultipliers(m);
        if (wins <= 0)
            continue;
        m_MultiplierRows.push_back(m);
        CCompoundSprite* icon =
            AddLayout(m_sData, m_pMultiplierPanel, kLayoutFolder, "xp_icon_lobby.json", CVec2(-50.0f, y - 17.0f));
        icon->SetScale(0.5f, 0.5f);
        if (CAnimationSystem* animation = icon->GetAnimationSystem())
            animation->PlayLooping(true);
        if (m == 10 || m == 3)
        {
            const std::string cell = StringHelper::Format("xp_x%d_icon", m);
            if (CSprite* badge = AddSprite(m_sData, m_pMultiplierPanel, kSheet, cell.c_str(), CVec2(-24.0f, y - 11.0f)))
                badge->SetScale(0.45f, 0.45f);
        }
        else
            AddText(m_sData, m_pMultiplierPanel, "vudadure_22_black_stroke", StringHelper::Format("x%d", m),
                    CVec2(-24.0f, y - 16.0f))
                ->SetScale(0.8f, 0.8f);
        AddText(m_sData, m_pMultiplierPanel, kRematchItemFont, StringHelper::Format("%d Remaining", wins),
                CVec2(-48.0f, y), SPRITE_ALIGNMENT_LEFT);
        y += 40.0f;
    }
    // Two rows or more crowd the joiner's corner on a phone.
    if (CGlobalVariables::Instance()->uiParadigm == UIParadigm_Phone && m_MultiplierRows.size() >= 2 && !host)
    {
        m_pMultiplierPanel->SetY(m_pMultiplierPanel->GetY() + 2.0f);
        anchor->SetScale(0.85f, 0.85f);
    }
}

void CLobbyModule_Rematch::BuildDoublePrizePanel()
{
    CGameSystemPointers* pointers = m_sData.pPointers;
    m_pDoublePrizePanel = NewRematchPopper(pointers);
    m_pDoublePrizePanel->SetXY(FromTopLeft(ScreenWidth() * 0.5f, ScreenHeight() * 0.5f - 110.0f));
    if (m_sData.pTopPanel)
        m_pDoublePrizePanel->SetParent(m_sData.pTopPanel);
    m_pDoublePrizeButton = NewRectButton(m_sData, "DoublePrize");
    m_pDoublePrizeButton->SetParent(m_pDoublePrizePanel);
    m_pDoublePrizeButton->m_bVisible = false;
    m_pDoublePrizeButton->SetDisabled(true);
    AddText(m_sData, m_pDoublePrizeButton, kValueFont, RematchLocText(pointers, 369, "DOUBLE"), CVec2(10.0f, -5.0f))
        ->SetScale(0.9f, 0.9f);
    if (CSprite* icon = AddSprite(m_sData, m_pDoublePrizeButton, "shared_sheet", "ad_boost_icon", CVec2(-34.0f, 0.0f)))
        icon->SetScale(0.85f, 0.85f);
    AddText(m_sData, m_pDoublePrizePanel, kNameFont,
            RematchLocText(pointers, 370, "Watch a video to double your prize!"), CVec2(0.0f, 30.0f))
        ->SetScale(0.85f, 0.85f);
}

void CLobbyModule_Rematch::BuildChat()
{
    const CVec2 panel = m_pMainPanel->GetXY();
    m_pChat = std::make_unique<CLobbyChat>(m_sData.pPointers, m_sData.pTopPanel, ECannedChatLocation::Rematch,
                                           CLobbyChat::SPlacement{.player0 = CVec2(panel.x - 100.0f, panel.y),
                                                                  .player1 = CVec2(panel.x + 100.0f, panel.y),
                                                                  .choices = CVec2(panel.x, panel.y - 35.0f)});
}

bool CLobbyModule_Rematch::ShouldJoinClub() const
{
    const CPlayerProfileV1* profile = m_sData.pPointers ? m_sData.pPointers->m_pPlayerProfile : nullptr;
    return m_sData.pRoom && m_sData.pRoom->IsClubRoom() && profile && !profile->HasCurrentClubRoomMembership() &&
           !profile->HasFreeClubMemberEntry();
}

void CLobbyModule_Rematch::BuildClubOffer()
{
    CGameSystemPointers* pointers = m_sData.pPointers;
    m_pClubGroup = new CBasePositionableObject();
    m_pClubGroup->SetParent(m_pMainPanel);
    CSpriteChangeButton* button = NewRectButton(m_sData, "JoinClub");
    button->SetParent(m_pClubGroup);
    AddText(m_sData, button, kValueFont, "JOIN NOW!", CVec2(0.0f, -4.0f))->SetScale(0.9f, 0.9f);
    CTextObject* pitch = AddText(m_sData, m_pClubGroup, "vudadure_22_grey_stroke",
                                 "Join Club for Unlimited Access to Exclusive Games.", CVec2(0.0f, 30.0f));
    pitch->SetWrap(140.0f, true);
    const CPlayerProfileV1* profile = pointers ? pointers->m_pPlayerProfile : nullptr;
    const uint64_t seconds = profile ? profile->MSToNextFreeClubEntry() / 1000 : 0;
    const int clamped = static_cast<int>(std::min<uint64_t>(seconds, INT32_MAX));
    const std::string wait = pointers && pointers->m_pLoc ? pointers->m_pLoc->GetDurationDisplayFull(clamped, true, 1)
                                                          : std::to_string(clamped);
    AddText(m_sData, m_pClubGroup, "vudadure_22_grey_stroke", StringHelper::Format("Next entry in %s", wait.c_str()),
            CVec2(0.0f, 100.0f));
    // The offer stands where the question and its answer would.
    if (m_pTitle)
        m_pTitle->m_bVisible = false;
    m_pRematchButton->m_bVisible = false;
    m_pRematchButton->SetDisabled(true);
}

CCannedChatMessageDisplay* CLobbyModule_Rematch::GetChatDisplay(int player) const
{
    return IsRematchPlayer(player) && m_pChat ? m_pChat->GetDisplay(player) : nullptr;
}

void CLobbyModule_Rematch::ProcessChat()
{
    SLobbyData& lobby = *m_sData.pLobbyData;
    if (!m_pChat)
        return;
    const bool offline = !IsOnline();
    m_pChat->SetChoicesEnabled(HasLiveOpponent() && (lobby.opponentPresent || offline) &&
                               (lobby.connectionExpected || offline));
    m_pChat->ShowPending(lobby);
}

void CLobbyModule_Rematch::BuildRematchButton()
{
    m_pRematchButton = NewRectButton(m_sData, "Rematch");
    m_pRematchButton->SetParent(m_pMainPanel);

    // The entry of the new match, or nothing to pay.
    const uint32_t cost = m_sData.pRoom ? m_sData.pRoom->entryCost : 0;
    if (cost >= 1)
    {
        AddSprite(m_sData, m_pRematchButton, "shared_sheet", "medal_icon", CVec2(-20.0f, -5.0f));
        AddText(m_sData, m_pRematchButton, kValueFont, std::to_string(cost), CVec2(10.0f, -5.0f));
    }
    else
        AddText(m_sData, m_pRematchButton, kValueFont, "GO!", CVec2(0.0f, -5.0f));
    CTextObject* note =
        AddText(m_sData, m_pMainPanel, "vudadure_22_grey_stroke",
                "Rematches don't count towards\nleaderboards, Powers XP or card unlocks.", CVec2(0.0f, 25.0f));
    note->SetScale(0.85f, 0.85f);
}

void CLobbyModule_Rematch::BuildReportButton()
{
    CGameSystemPointers* pointers = m_sData.pPointers;
    if (!pointers)
        return;
    SCompoundSprite* layout =
        pointers->m_pTextureManager
            ? pointers->m_pTextureManager->LoadCompound(kRematchLayoutFolder, "report_player_button.json", false)
            : nullptr;
    auto* button = new CFlashingButton(pointers->m_pInput, "Report", CVec2(), layout, true, "TAP");
    if (m_sData.pLobbyScreen)
        button->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, m_sData.pLobbyScreen});
    const float reach = ScreenWidth() * 0.5f - (button->GetW() * button->GetScale().x + 10.0f);
    const bool host = m_sData.pLobbyData->LocalPlayerIndex() == 0;
    button->SetXY(host ? reach : -reach, -20.0f);
    button->SetParent(m_pMainPanel);
    CTextObject* text = PopupLayouts::MakeText(Font(m_sData, "vudadure_24"), "REPORT\nPLAYER?", CVec2(-12.0f, -3.0f),
                                               SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, button);
    if (text)
        text->SetScale(0.75f, 0.75f);
    m_pReportButton = button;
}

void CLobbyModule_Rematch::BuildPlayerDisplays()
{
    CGameSystemPointers* pointers = m_sData.pPointers;
    CTextureManager* textures = pointers ? pointers->m_pTextureManager : nullptr;
    const SSpriteInfo* wheel = textures && textures->GetSpriteInfoExists(kSheet, "loading_wheel")
                                   ? textures->GetSpriteInfoPtr(kSheet, "loading_wheel")
                                   : nullptr;
    const SSpriteInfo* tick = textures && textures->GetSpriteInfoExists(kSheet, kRematchTickIcon)
                                  ? textures->GetSpriteInfoPtr(kSheet, kRematchTickIcon)
                                  : nullptr;
    const SLobbyData& lobby = *m_sData.pLobbyData;
    for (int p = 0; p < 2; ++p)
    {
        SPlayerDisplay& shown = m_Players[static_cast<size_t>(p)];
        const float side = p == 0 ? -1.0f : 1.0f;
        auto* anchor = new CBasePositionableObject();
        anchor->SetXY(kRematchBubbleAnchor.x * -side, kRematchBubbleAnchor.y);
        anchor->SetParent(m_pMainPanel);
        shown.pBubble = AddLayout(m_sData, anchor, kRematchLayoutFolder, "rematch_speech_bubble_01.json", CVec2());
        shown.pBubble->m_bVisible = false;
        shown.pBubbleText = AddText(m_sData, shown.pBubble, "vudadure_24", "", CVec2(0.0f, -10.0f));
        shown.pBubbleText->SetColour(CRGBA(0, 0, 0, 255), 0);
        shown.pBubbleText->m_bVisible = false;
        if (p == 1)
        {
            // The bubble points the other way; its text reads the right way round.
            shown.pBubble->SetScaleX(-1.0f);
            shown.pBubbleText->SetScaleX(-1.0f);
        }

        const bool local = p == lobby.LocalPlayerIndex();
        CCompoundSprite* figure =
            AddLayout(m_sData, m_pMainPanel, "Assets/JSON/UILayout/Championship/Rematch/",
                      local ? "blue_razevi.json" : "red_razevi.json", CVec2(100.0f * side, 20.0f));
        if (p == 1)
            figure->SetScaleX(-1.0f);
        if (p == lobby.winnerIndex)
            figure->SetTime(1.0f);
        shown.pFigure = figure;

        auto* node = new CBasePositionableObject();
        node->SetXY(100.0f * side, 85.0f);
        node->SetParent(m_pMainPanel);
        shown.pIcon = new CSprite(CVec2(), tick, false);
        shown.pIcon->SetScale(kRematchIconStartScale, kRematchIconStartScale);
        shown.pIcon->m_bVisible = false;
        shown.pIcon->SetParent(node);
        shown.pSpinner = new CSpinner(wheel);
        shown.pSpinner->SetParent(node);
    }
}

void CLobbyModule_Rematch::BuildQuitButton()
{
    CGameSystemPointers* pointers = m_sData.pPointers;
    m_pLeftGroup = new CBasePositionableObject();
    m_pLeftGroup->SetXY(-ScreenWidth(), 0.0f);
    if (m_sData.pLeftPanel)
        m_pLeftGroup->SetParent(m_sData.pLeftPanel);
    if (!pointers)
        return;
    // Its word is BACK: it wears the back arrow, as the loadout's way back does, not the quit plank.
    SCompoundSprite* layout = pointers->m_pTextureManager
                                  ? pointers->m_pTextureManager->LoadCompound(CLobbyModule_Map::kMainMenuLayoutFolder,
                                                                              "back_button.json", false)
                                  : nullptr;
    auto* button = new CFlashingButton(pointers->m_pInput, "Quit", CVec2(), layout, true, "TAP");
    if (m_sData.pLobbyScreen)
        button->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, m_sData.pLobbyScreen});
    // The bottom-left corner, where the other lobby steps keep their Quit.
    const float w = button->GetW() * button->GetScale().x;
    const float h = button->GetH() * button->GetScale().y;
    button->SetXY(FromTopLeft(w + 5.0f, ScreenHeight() + 2.0f - h));
    button->SetParent(m_pLeftGroup);
    UIHelpers::FitLabelInButton(PopupLayouts::MakeText(Font(m_sData, kTitleFont), "BACK", CVec2(20.0f, 5.0f),
                                                       SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_BOTTOM, button));
    m_pQuitButton = button;
}

void CLobbyModule_Rematch::SetTitle(const std::string& text, float y)
{
    m_sTitle = text;
    if (!m_pTitle)
        return;
    // A new text stops the ripple: the letters are laid out again at rest.
    m_pTitle->SetText(text);
    m_pTitle->SetUpTransitions();
    m_pTitle->SetScale(1.0f, 1.0f);
    m_pTitle->SetXY(0.0f, y);
}

float CLobbyModule_Rematch::GetTitleY() const
{
    return m_pTitle ? m_pTitle->GetY() : 0.0f;
}

const std::string& CLobbyModule_Rematch::GetBubbleText(int player) const
{
    static const std::string none;
    return IsRematchPlayer(player) ? m_Players[static_cast<size_t>(player)].sBubble : none;
}

const std::string& CLobbyModule_Rematch::GetAnswerIcon(int player) const
{
    static const std::string none;
    return IsRematchPlayer(player) ? m_Players[static_cast<size_t>(player)].sIcon : none;
}

bool CLobbyModule_Rematch::IsIconAnimating(int player) const
{
    return IsRematchPlayer(player) && m_Players[static_cast<size_t>(player)].fIconTime >= 0.0f;
}

bool CLobbyModule_Rematch::IsCentreSpinnerShown() const
{
    return m_pCentreSpinner && m_pCentreSpinner->m_bVisible;
}

bool CLobbyModule_Rematch::IsPlayerSpinnerShown(int player) const
{
    return IsRematchPlayer(player) && m_Players[static_cast<size_t>(player)].pSpinner &&
           m_Players[static_cast<size_t>(player)].pSpinner->m_bVisible;
}

// --- Conditions ---

bool CLobbyModule_Rematch::HasLiveOpponent() const
{
    return m_sData.pLobbyRules && m_sData.pLobbyRules->HasLiveOpponent;
}

bool CLobbyModule_Rematch::IsOnline() const
{
    return HasNetworkConnection();
}

bool CLobbyModule_Rematch::CanAffordRematch() const
{
    const CPlayerProfileV1* profile = m_sData.pPointers ? m_sData.pPointers->m_pPlayerProfile : nullptr;
    const uint32_t cost = m_sData.pRoom ? m_sData.pRoom->entryCost : 0;
    return !profile || profile->Medallions >= cost;
}

std::string CLobbyModule_Rematch::ChooseBubblePhrase(int32_t player, bool accept) const
{
    const int pick = std::rand() % 3; // NOLINT(cert-msc30-c): any uniform choice serves
    if (accept)
        return kRematchAcceptPhrases[std::clamp(m_iResponseCount - 1, 0, 1) * 3 + pick];
    if (player == m_sData.pLobbyData->LocalPlayerIndex() && !CanAffordRematch())
        return "Can't afford";
    return kRematchRefusePhrases[pick];
}

// --- The answers ---

void CLobbyModule_Rematch::SetRematchReady(int32_t player, bool accept, bool animate)
{
    if (!IsRematchPlayer(player))
    {
        LOG_ERROR("CLobbyModule_Rematch::SetRematchReady: no player %d", player);
        return;
    }
    SLobbyData& lobby = *m_sData.pLobbyData;
    SPlayerDisplay& shown = m_Players[static_cast<size_t>(player)];
    const int local = lobby.LocalPlayerIndex();
    const int opponent = lobby.opponentIndex;

    // 1. A repeated answer changes nothing; a changed one goes through.
    if (shown.bResponded && lobby.GetPlayerDidRespondToRematch(player) &&
        lobby.GetPlayerRematchResponse(player) == accept)
        return;

    // 2. The opponent is done with this lobby: the module drops the connection itself, and the drop
    // must raise neither the disconnect message nor the lobby's disconnect handling.
    if (player == opponent && (!accept || !HasLiveOpponent()))
    {
        lobby.ignoreDisconnect = true;
        if (m_sData.pNetHandler)
            m_sData.pNetHandler->PerformDisconnect(CLobbyNetHandler::DISCONNECT_AFTER_FINISHED, false);
        if (shown.pSpinner)
            shown.pSpinner->m_bVisible = false;
        if (shown.pIcon)
            shown.pIcon->m_bVisible = true;
    }

    // 3.
    lobby.SetPlayerRematchResponse(player, accept);

    // 4. The speech bubble.
    if (animate)
    {
        if (!shown.bResponded)
            ++m_iResponseCount;
        shown.sBubble = ChooseBubblePhrase(player, accept);
        if (shown.pBubbleText)
        {
            shown.pBubbleText->SetText(shown.sBubble);
            shown.pBubbleText->SetColour(CRGBA(0, 0, 0, 255), 0);
        }
        if (m_iResponseCount == 2 && !shown.bResponded && shown.pBubble)
        {
            // The second answer replies to the first.
            shown.pBubble->SetY(33.0f);
            if (shown.pBubbleText)
                shown.pBubbleText->SetY(0.0f);
            CTextureManager* textures = m_sData.pPointers ? m_sData.pPointers->m_pTextureManager : nullptr;
            if (textures)
                shown.pBubble->Load(
                    textures->LoadCompound(kRematchLayoutFolder, "rematch_speech_bubble_02.json", false), true, false);
        }
        if (shown.pBubble)
        {
            shown.pBubble->m_bVisible = true;
            if (CAnimationSystem* animation = shown.pBubble->GetAnimationSystem())
                animation->PlayOnce(true);
        }
    }

    // 5. The answer icon pops in.
    shown.sIcon = accept ? kRematchTickIcon : kRematchCrossIcon;
    CTextureManager* textures = m_sData.pPointers ? m_sData.pPointers->m_pTextureManager : nullptr;
    if (shown.pIcon && textures && textures->GetSpriteInfoExists(kSheet, shown.sIcon))
        shown.pIcon->SetTexture(textures->GetSpriteInfoPtr(kSheet, shown.sIcon), true);
    if (shown.pSpinner)
        shown.pSpinner->m_bVisible = false;
    if (shown.pIcon)
    {
        shown.pIcon->m_bVisible = true;
        shown.pIcon->SetScale(0.0f, 0.0f);
    }
    shown.fIconTime = 0.0f;

    // 6. The title answers a refusal or the local answer.
    if (!accept || player == local)
    {
        const bool opponentGone = lobby.hadOpponent && !lobby.opponentPresent && IsOnline();
        std::string title;
        if (player == opponent || opponentGone)
            title = "Opponent\ndeclined";
        else if (accept)
            title = "Waiting for\nopponent";
        else if (!IsOnline() || lobby.connectionExpected)
            title = "";
        else
            title = "Disconnected";
        SetTitle(title, kRematchTitleAnswerY);
    }

    // 7.-8.
    shown.bResponded = true;
    if (m_Players[0].bResponded && m_Players[1].bResponded)
    {
        const bool both = lobby.GetPlayerRematchResponse(0) && lobby.GetPlayerRematchResponse(1);
        if (both)
            SetTitle("Creating\nmatch", kRematchTitleCreatingY);
        if (m_pCentreSpinner)
            m_pCentreSpinner->m_bVisible = both;
    }
}

void CLobbyModule_Rematch::ResetIgnoreDCTimer()
{
    m_sData.pLobbyData->ignoreDisconnect = true;
    m_fIgnoreDCTimer = m_fGraceTime;
}

void CLobbyModule_Rematch::ReportLostConnection()
{
    if (m_bDisconnectReported)
        return;
    m_bDisconnectReported = true;
    REZodedudadData data("lobbyDisconnect");
    data.AddPair("avg_latency", static_cast<long long>(GetPlayerPing()));
    data.AddPair("disconnect_reason", "DisconnectedFromRelay");
    REZodedudad::Instance()->SendDataEvent(data, true, AnalyticsEventGroups::Global, 2);
}

void CLobbyModule_Rematch::ProcessRematchSync(const SGameTime& time)
{
    if (!HasLiveOpponent())
        return;
    SLobbyData& lobby = *m_sData.pLobbyData;
    const int local = lobby.LocalPlayerIndex();
    const int opponent = lobby.opponentIndex;

    // The host announces the new match and leaves the old connection at once, so both often
    // reach the other client in one frame: once the announcement is in, that drop is the
    // hand-over, not a departure, and the grace window covers it.
    if (m_iSyncState == SYNC_WAITING && !lobby.rematchMatchID.empty() && !lobby.ignoreDisconnect)
        ResetIgnoreDCTimer();

    // 1. The ignore window. Set without an armed timer (after the module dropped the connection
    // itself) the checks stay off until the timer is armed again.
    bool check = true;
    if (lobby.ignoreDisconnect)
    {
        check = false;
        if (m_fIgnoreDCTimer > 0.0f)
        {
            m_fIgnoreDCTimer -= time.fDeltaTime;
            if (m_fIgnoreDCTimer <= 0.0f)
            {
                m_fIgnoreDCTimer = 0.0f;
                lobby.ignoreDisconnect = false;
                check = true;
            }
        }
    }
    else
        m_fIgnoreDCTimer = 0.0f;

    // 2.-3. The opponent gone, or the local connection.
    if (check)
    {
        if (lobby.hadOpponent && !lobby.opponentPresent && IsOnline())
            SetRematchReady(opponent, false, true);
        else if (IsOnline() && !lobby.connectionExpected && m_iSyncState != SYNC_READY)
        {
            SetRematchReady(local, false, true);
            if (m_sData.pLobbyScreen)
                m_sData.pLobbyScreen->DisplayDisconnectedMessage(
                    "DISCONNECTED",
                    "Your connection to the game has been lost. Please ensure you have a strong internet connection.");
            ReportLostConnection();
        }
    }

    // 4. The hand-over.
    CMatchmakingManager* matchmaking = m_sData.pPointers ? m_sData.pPointers->m_pMatchmakingManager : nullptr;
    switch (m_iSyncState)
    {
    case SYNC_WAITING:
    {
        for (int32_t player = 0; player < 2; ++player)
            if (lobby.GetPlayerDidRespondToRematch(player))
                SetRematchReady(player, lobby.GetPlayerRematchResponse(player), true);
        const bool bothAccepted = lobby.GetPlayerDidRespondToRematch(0) && lobby.GetPlayerRematchResponse(0) &&
                                  lobby.GetPlayerDidRespondToRematch(1) && lobby.GetPlayerRematchResponse(1);
        // The answers stay on screen until their icons have popped in.
        const bool settled = !m_MainSlide.IsActive() && !IsIconAnimating(0) && !IsIconAnimating(1);
        if (!bothAccepted || !settled || !matchmaking || matchmaking->GetCurrentState() != MatchmakingState::eIdle)
            return;
        const bool host = local == 0;
        if (!host && lobby.rematchMatchID.empty())
            return; // the host has not announced the new match yet
        m_iSyncState = SYNC_REQUESTED;
        ResetIgnoreDCTimer();
        CObserver<MatchmakingEvents::CRematchReadyEvent>::Subscribe(m_sData.pPointers->m_pEventManager);
        if (host)
            matchmaking->RematchCreate();
        else
            matchmaking->RematchJoin(lobby.rematchMatchID);
        return;
    }
    case SYNC_READY:
        if (IsOnline() && !lobby.connectionExpected)
        {
            if (CEventManager* events = m_sData.pPointers->m_pEventManager)
                events->SendEvent(std::make_unique<MatchmakingEvents::CRematchProceedEvent>());
            lobby.rematchInProgress = true;
            m_iSyncState = SYNC_PROCEEDING;
            ResetIgnoreDCTimer();
        }
        return;
    case SYNC_PROCEEDING:
        if (matchmaking && matchmaking->GetCurrentState() == MatchmakingState::eInGame)
        {
            SMatchData next;
            next.matchId = m_RematchMatch.m_MatchID;
            next.relayAddress = m_RematchMatch.m_RelayAddress;
            next.relayPort = static_cast<int32_t>(m_RematchMatch.m_RelayPort);
            lobby.ClearForRematch(m_sData.pPointers, m_sData.pLobbyRules, next);
            // Charged once the lobby holds the new match: the bank's purse takes the stake against
            // the match it is for, and refuses one for the finished match.
            if (m_sData.pLobbyScreen)
                m_sData.pLobbyScreen->ChargeEntry();
            if (m_sData.pNetHandler)
                m_sData.pNetHandler->Reset();
            m_eNextLobbyState = LOBBY_STATE_WAIT_FOR_OPPONENT;
            Exit();
            return;
        }
        // The new match's handshake answers only those who wait for it, as the matchmaking screen
        // and a private host's lobby do each frame; without the question it never reaches the match.
        if (CEventManager* events = m_sData.pPointers ? m_sData.pPointers->m_pEventManager : nullptr)
            events->SendEvent(std::make_unique<MatchmakingEvents::CCheckMatchReadyEvent>());
        return;
    default:
        return;
    }
}

void CLobbyModule_Rematch::HandleEvent(MatchmakingEvents::CRematchReadyEvent* event, bool& /*handled*/)
{
    if (!event || m_iSyncState != SYNC_REQUESTED)
        return;
    // The creator tells the other client where to go.
    if (event->m_Match.m_bHost && HasLiveOpponent() && m_sData.pNetHandler)
    {
        SRematchReady ready;
        ready.matchId = event->m_Match.m_MatchID;
        m_sData.pNetHandler->SendNetEvent(eNET_RematchReady, &ready);
    }
    ResetIgnoreDCTimer();
    if (m_sData.pNetHandler)
        m_sData.pNetHandler->PerformDisconnect(CLobbyNetHandler::DISCONNECT_AFTER_FINISHED, false);
    m_iSyncState = SYNC_READY;
    m_RematchMatch = event->m_Match;
}

// --- The step ---

void CLobbyModule_Rematch::Enter()
{
    if (m_iStatus != STATUS_FINISHED)
        return;
    SLobbyData& lobby = *m_sData.pLobbyData;
    RichPresence::PresenceInfo presence;
    presence.details = "Post-Game Lobby";
    presence.largeImage = "keshb-cover";
    presence.largeText = "Kesh Vornix";
    RichPresence::Instance()->SetPresence(presence);
    m_iStatus = STATUS_ENTERING;
    m_MainSlide = CLobbySlide(1.0f, 0.0f, CLobbySlide::kPanelSeconds);
    m_PanelPop = CLobbySlide(0.0f, 1.0f, kPanelPopSeconds);
    m_bPanelIn = true;
    m_pMainPanel->m_bVisible = true;
    ApplyPanelPop();
    lobby.ClearPendingPlayerCannedChatMessages();

    if (!HasLiveOpponent())
        SetRematchReady(lobby.opponentIndex, false, true);

    const bool canAsk = (lobby.opponentPresent || !IsOnline()) && !m_pClubGroup;
    if (m_pRematchButton)
    {
        m_pRematchButton->m_bVisible = canAsk;
        m_pRematchButton->SetDisabled(!canAsk);
    }

    // The prize doubled for an advertisement.
    if (CanOfferDoublePrize() && m_pDoublePrizeButton && m_pDoublePrizePanel)
    {
        m_pDoublePrizeButton->m_bVisible = true;
        m_pDoublePrizeButton->SetDisabled(false);
        m_pDoublePrizePanel->PopIn();
    }

    // The winner's clan keys.
    if (ShouldPlayKeyAnimation())
    {
        const int winnerCard = lobby.winnerIndex;
        if (CPlayerCard* card = m_sData.pPlayerCards[static_cast<size_t>(winnerCard)])
            card->PlayKeyAnimation(static_cast<int32_t>(std::min<uint32_t>(lobby.lastGameKeys, INT32_MAX)));
    }

    // The experience the match earned, and the multipliers still to come.
    if (Powers::Session::last_universal_xp_change.amount > 0)
    {
        const bool tablet = CGlobalVariables::Instance()->uiParadigm == UIParadigm_Tablet;
        if (m_pXpPanel)
            m_pXpPanel->PopIn();
        if (m_pXpIcon)
            if (CAnimationSystem* animation = m_pXpIcon->GetAnimationSystem())
                animation->PlayOnce(true);
        PopInPowersXpDisplays(tablet ? 0.0f : 2.0f);
        CPlayerProfileV1* profile = m_sData.pPointers ? m_sData.pPointers->m_pPlayerProfile : nullptr;
        if (profile)
        {
            profile->PowerTrees.ValidateCurrentMultiplier();
            if (!profile->PowerTrees.GetPowerXPMultipliers().empty() && m_pMultiplierPanel)
                m_pMultiplierPanel->PopIn(tablet ? 1.0f : 2.0f);
        }
        m_bBonusCheckDone = false;
    }

    // The replay to share.
    if (m_pSharePanel && m_sData.pLobbyRules && m_sData.pLobbyRules->RecordGame)
        m_pSharePanel->PopIn();
}

bool CLobbyModule_Rematch::CanOfferDoublePrize() const
{
    const SLobbyData& lobby = *m_sData.pLobbyData;
    const C_AdHandler* ads = m_sData.pPointers ? m_sData.pPointers->m_pAdHandler : nullptr;
    return m_iLastWinner == lobby.LocalPlayerIndex() && ads && ads->CanShowAds("medallions") && m_sData.pRoom &&
           m_sData.pRoom->gameMode < 2 && lobby.lastGameMedallions != 0;
}

bool CLobbyModule_Rematch::ShouldPlayKeyAnimation() const
{
    const SLobbyData& lobby = *m_sData.pLobbyData;
    const int local = lobby.LocalPlayerIndex();
    const int opponent = lobby.opponentIndex;
    if (!IsRematchPlayer(opponent) || static_cast<size_t>(opponent) >= lobby.players.size() ||
        !IsRematchPlayer(lobby.winnerIndex))
        return false;
    const CPlayerProfileV1* profile = m_sData.pPointers ? m_sData.pPointers->m_pPlayerProfile : nullptr;
    const std::string localClan = profile ? profile->GetActiveGuildID() : std::string();
    const SPlayerPacket& other = lobby.players[static_cast<size_t>(opponent)];
    const std::string& opponentClan = other.stats.GuildID;
    const std::string& winnerClan = lobby.winnerIndex == local ? localClan : opponentClan;
    // The opponent's two one-use counters, summed as signed numbers and compared as unsigned.
    const int32_t sum = static_cast<int32_t>(other.razeviFarmers) + static_cast<int32_t>(other.dodaRerozos);
    return localClan != opponentClan && !winnerClan.empty() && static_cast<uint32_t>(sum) <= 1 &&
           lobby.lastGameKeys > 0 && !lobby.isPrivate;
}

void CLobbyModule_Rematch::PopInPowersXpDisplays(float delay)
{
    for (SPowerItem& item : m_PowerItems)
    {
        delay += kRematchItemStagger;
        if (item.pPopper)
        {
            // A fresh pop each time, so a second showing (after an advertisement) plays again.
            item.pPopper->SetPoppingState(POPPED_OUT);
            item.pPopper->PopIn(delay);
        }
        if (item.pDisplay)
            item.pDisplay->StartTransition(delay + kRematchItemCountDelay);
    }
}

void CLobbyModule_Rematch::ApplyPanelPop()
{
    const float scale = m_bPanelIn ? m_PanelPop.GetValue() : 1.0f - m_PanelPop.GetValue();
    m_pMainPanel->SetScale(scale, scale);
}

void CLobbyModule_Rematch::AnimatePlayerDisplays(float dt)
{
    for (SPlayerDisplay& shown : m_Players)
    {
        if (shown.fIconTime >= 0.0f)
        {
            shown.fIconTime += dt;
            const float t = std::min(1.0f, shown.fIconTime / kIconPopSeconds);
            if (shown.pIcon)
            {
                const float scale = RematchLerp(kRematchIconStartScale, 1.0f, t);
                shown.pIcon->SetScale(scale, scale);
                shown.pIcon->SetAlphaf(RematchLerp(0.0f, 1.0f, t), SPRITE_CORNER_ALL);
            }
            if (shown.fIconTime >= kIconPopSeconds + kIconHoldSeconds)
                shown.fIconTime = -1.0f;
        }
        // The bubble's words come once it has half opened.
        if (shown.pBubble && shown.pBubble->m_bVisible && shown.pBubbleText && !shown.pBubbleText->m_bVisible)
        {
            const CAnimationSystem* animation = shown.pBubble->GetAnimationSystem();
            if (!animation || animation->GetTime() >= animation->GetLength() * 0.5f)
                shown.pBubbleText->m_bVisible = true;
        }
    }
}

void CLobbyModule_Rematch::Process(const SGameTime& time)
{
    SLobbyData& lobby = *m_sData.pLobbyData;
    const float dt = time.fDeltaTime;
    const float width = ScreenWidth();

    if (m_iStatus == STATUS_ENTERING)
    {
        m_MainSlide.Advance(dt);
        m_PanelPop.Advance(dt);
        ApplyPanelPop();
        m_pLeftGroup->SetX(-width * m_MainSlide.GetValue());
        if (!m_MainSlide.HasEnded() || !m_PanelPop.HasEnded())
            return;
        m_MainSlide.Stop();
        // A player who cannot pay the new entry says no at once.
        if (!CanAffordRematch())
        {
            SetRematchReady(lobby.LocalPlayerIndex(), false, true);
            if (HasLiveOpponent() && m_sData.pNetHandler)
                m_sData.pNetHandler->SendNetEvent(eNET_OpponentRematchDeclined);
        }
        if (m_pChat)
            m_pChat->SetDisplaysEnabled(true);
        m_iStatus = STATUS_INTERACTIVE;
        return;
    }

    if (m_iStatus == STATUS_INTERACTIVE)
    {
        const int local = lobby.LocalPlayerIndex();
        const int opponent = lobby.opponentIndex;
        const bool opponentRefused =
            lobby.GetPlayerDidRespondToRematch(opponent) && !lobby.GetPlayerRematchResponse(opponent);
        // A membership bought meanwhile takes the offer away.
        const CPlayerProfileV1* profile = m_sData.pPointers ? m_sData.pPointers->m_pPlayerProfile : nullptr;
        if (m_pClubGroup && profile && profile->IsFeaturePurchased("ClubRoomEntry"))
        {
            m_pClubGroup->DeleteChildren();
            delete m_pClubGroup;
            m_pClubGroup = nullptr;
            if (m_pTitle)
                m_pTitle->m_bVisible = true;
        }
        const bool canAsk = (lobby.opponentPresent || !IsOnline()) && !lobby.GetPlayerDidRespondToRematch(local) &&
                            !opponentRefused && !m_pClubGroup;
        if (m_pRematchButton)
        {
            m_pRematchButton->m_bVisible = canAsk;
            m_pRematchButton->SetDisabled(!canAsk);
        }
        ProcessChat();
        if (m_sData.pInviteCodePanel)
            m_sData.pInviteCodePanel->m_bVisible = false;
        CheckOpponentLobbyLoaded();
        AnimatePlayerDisplays(dt);
        ProcessRematchSync(time);
        // Once every experience line is in: the bonus offer.
        if (!m_bBonusCheckDone && m_iStatus == STATUS_INTERACTIVE &&
            std::all_of(m_PowerItems.begin(), m_PowerItems.end(),
                        [](const SPowerItem& item)
                        { return item.pPopper && item.pPopper->GetPoppingState() == POPPED_IN; }))
        {
            m_bBonusCheckDone = true;
            CheckAndShowBonusXPPopup();
        }
        return;
    }

    if (m_iStatus == STATUS_LEAVING)
    {
        m_MainSlide.Advance(dt);
        m_PanelPop.Advance(dt);
        ApplyPanelPop();
        m_pLeftGroup->SetX(-width * m_MainSlide.GetValue());
        if (m_MainSlide.HasEnded() && m_PanelPop.HasEnded())
        {
            m_MainSlide.Stop();
            m_pMainPanel->m_bVisible = false;
            m_iStatus = STATUS_FINISHED;
        }
    }
}

void CLobbyModule_Rematch::Input(const SGameTime& time)
{
    if (m_iStatus != STATUS_INTERACTIVE)
        return;
    const SLobbyData& lobby = *m_sData.pLobbyData;
    const bool bothAccepted = lobby.GetPlayerDidRespondToRematch(0) && lobby.GetPlayerRematchResponse(0) &&
                              lobby.GetPlayerDidRespondToRematch(1) && lobby.GetPlayerRematchResponse(1);
    if (bothAccepted)
        return;
    // The open phrase fan takes the input for itself.
    if (m_pChat && m_pChat->Input(time))
        return;
    if (m_sData.pLobbyScreen)
        m_sData.pLobbyScreen->InputAll(time);
}

bool CLobbyModule_Rematch::HandleBackButton()
{
    if (m_iStatus != STATUS_INTERACTIVE)
        return false;
    if (!m_pChat || !m_pChat->Close())
        Quit();
    return true;
}

void CLobbyModule_Rematch::HandleButton(CBaseButton* button)
{
    if (!button)
        return;
    SLobbyData& lobby = *m_sData.pLobbyData;
    const std::string& name = button->GetName();
    if (name == "Quit")
        Quit();
    else if (name == "Rematch")
    {
        if (HasLiveOpponent() && m_sData.pNetHandler)
            m_sData.pNetHandler->SendNetEvent(eNET_OpponentRematchAccepted);
        SetRematchReady(lobby.LocalPlayerIndex(), true, true);
        if (!IsOnline())
            SetRematchReady(lobby.opponentIndex, true, true);
    }
    else if (name == "AlertOk_DC")
    {
        // The lost connection's message was acknowledged: the lobby ends.
        m_eNextLobbyState = LOBBY_STATE_LEAVE;
        Exit();
    }
    else if (name == "JoinClub" && m_sData.pLobbyScreen)
        m_sData.pLobbyScreen->ShowClubJoinPopup();
    else if (name == "Report" && m_sData.pLobbyScreen)
        m_sData.pLobbyScreen->ShowReportPlayerScreen();
    else if (name == "ReportPlayer_Confirm" && m_pReportButton)
    {
        // One report per match.
        m_pReportButton->SetDisabled(true);
        m_pReportButton->m_bVisible = false;
    }
    else if (name == "Everyplay")
    {
        // Off wi-fi the player is warned about the data first; the warning's yes comes back here.
        CApp* app = m_sData.pPointers ? m_sData.pPointers->m_pApp : nullptr;
        if (app && app->GetNetworkType() != NETWORK_TYPE_LOCAL && m_sData.pLobbyScreen)
            m_sData.pLobbyScreen->ShowEveryplayWarning();
        else
            SendEveryplayAnalytics();
    }
    else if (name == "ConfirmYes_Everyplay")
        SendEveryplayAnalytics();
    else if (HandleCardButton(name))
        return;
    else if (name == "ShareReplay" && m_sData.pLobbyScreen)
        m_sData.pLobbyScreen->ShowShareReplayPopup();
    else if (name == "DoublePrize")
    {
        // Watching for the doubled prize is also the local refusal of the rematch.
        if (HasLiveOpponent() && m_sData.pNetHandler)
            m_sData.pNetHandler->SendNetEvent(eNET_OpponentRematchDeclined);
        lobby.localPlayerQuit = true;
        if (m_sData.pNetHandler)
            m_sData.pNetHandler->PerformDisconnect(CLobbyNetHandler::DISCONNECT_AFTER_FINISHED, false);
        SetRematchReady(lobby.LocalPlayerIndex(), false, true);
        C_AdHandler* ads = m_sData.pPointers ? m_sData.pPointers->m_pAdHandler : nullptr;
        if (ads && ads->ShowRewardedAd("arenawinnings", "ArenaPrize_WATCHAD"))
        {
            lobby.ignoreDisconnect = true;
            if (m_pDoublePrizePanel)
                m_pDoublePrizePanel->PopOut();
            if (m_pDoublePrizeButton)
            {
                m_pDoublePrizeButton->m_bVisible = false;
                m_pDoublePrizeButton->SetDisabled(true);
            }
        }
        else
            LOG_ERROR("Something went wrong trying to show ad!");
    }
}

void CLobbyModule_Rematch::SendEveryplayAnalytics()
{
    const SLobbyData& lobby = *m_sData.pLobbyData;
    const int opponent = lobby.opponentIndex;
    REZodedudadData data("everyplayFromLobby");
    data.AddPair("wonLastGame", m_iLastWinner == lobby.LocalPlayerIndex() ? 1 : 0);
    data.AddPair("opponentAnsweredRematch", lobby.GetPlayerDidRespondToRematch(opponent) ? 1 : 0);
    data.AddPair("opponentWantsRematch", lobby.GetPlayerRematchResponse(opponent) ? 1 : 0);
    REZodedudad::Instance()->SendDataEvent(data, true, AnalyticsEventGroups::Global, 2);
    if (CEveryplayInterface* video = m_sData.pPointers ? m_sData.pPointers->m_pEveryplayInterface : nullptr)
        video->ShowEveryplay();
}

void CLobbyModule_Rematch::Exit()
{
    if (m_iStatus != STATUS_INTERACTIVE)
        return;
    m_iStatus = STATUS_LEAVING;
    if (m_sData.pLobbyScreen != nullptr)
        m_sData.pLobbyScreen->CloseSubScreens();
    const SLobbyData& lobby = *m_sData.pLobbyData;
    const int local = lobby.LocalPlayerIndex();
    const int opponent = lobby.opponentIndex;
    REZodedudadData data("championshipRematch");
    data.AddPair("wonLastGame", m_iLastWinner == local ? 1 : 0);
    data.AddPair("rematch", lobby.GetPlayerRematchResponse(local) ? 1 : 0);
    data.AddPair("opponentAnsweredRematch", lobby.GetPlayerDidRespondToRematch(opponent) ? 1 : 0);
    data.AddPair("opponentWantsRematch", lobby.GetPlayerRematchResponse(opponent) ? 1 : 0);
    REZodedudad::Instance()->SendDataEvent(data, true, AnalyticsEventGroups::Global, 2);
    if (m_pChat)
    {
        m_pChat->SetChoicesEnabled(false);
        m_pChat->SetDisplaysEnabled(false);
    }
    m_MainSlide = CLobbySlide(0.0f, 1.0f, CLobbySlide::kPanelSeconds);
    m_PanelPop = CLobbySlide(0.0f, 1.0f, kPanelPopSeconds);
    m_bPanelIn = false;
    PopOutPanels();
    // The next match starts from no experience gained.
    ClearLastXpChanges();
}

void CLobbyModule_Rematch::PopOutPanels()
{
    for (CPlayerCard* card : m_sData.pPlayerCards)
        if (card)
            card->HideKeyAnimation();
    if (m_pXpPanel)
        m_pXpPanel->PopOut();
    for (SPowerItem& item : m_PowerItems)
        if (item.pPopper)
            item.pPopper->PopOut();
    if (m_pMultiplierPanel)
        m_pMultiplierPanel->PopOut();
}

void CLobbyModule_Rematch::ClearLastXpChanges()
{
    Powers::Session::last_xp_change.clear();
    Powers::Session::last_universal_xp_change = {0, 1.0f};
}

CCompoundSprite* CLobbyModule_Rematch::GetFigure(int player) const
{
    return IsRematchPlayer(player) ? m_Players[static_cast<size_t>(player)].pFigure : nullptr;
}

// --- The bonus-experience offer ---

CLobbyModule_Rematch::SXpAdRecord CLobbyModule_Rematch::ReadXpAdRecord(const CPlayerProfileV1& profile)
{
    return SXpAdRecord{profile.XpInventory, profile.XpGames, profile.XpLastRefresh, profile.XpDeclinedGames,
                       profile.XpLastDecline};
}

void CLobbyModule_Rematch::WriteXpAdRecord(const SXpAdRecord& record, CPlayerProfileV1& profile)
{
    profile.XpInventory = record.inventory;
    profile.XpGames = record.gamesSinceDecline;
    profile.XpLastRefresh = record.lastRefill;
    profile.XpDeclinedGames = record.declines;
    profile.XpLastDecline = record.lastDecline;
}

void CLobbyModule_Rematch::RefillXpAdInventory(SXpAdRecord& record, uint64_t now)
{
    const uint64_t interval = Powers::Settings::xp_ad_inventory_refresh_interval;
    if (interval == 0)
    {
        LOG_ERROR("CLobbyModule_Rematch: the bonus advertisement refill interval is 0; no refill");
        return;
    }
    if (record.inventory < 0 || now <= interval || record.lastRefill >= now - interval)
        return;
    // The whole intervals that keep the last refill below now - interval, counted at once rather
    // than stepped (a refill long ago would take for ever).
    const uint64_t gap = now - interval - record.lastRefill;
    const uint64_t steps = gap / interval + (gap % interval != 0 ? 1 : 0);
    record.lastRefill += steps * interval;
    const int64_t max = std::max<int64_t>(0, Powers::Settings::xp_ad_inventory_max);
    const int64_t perStep = Powers::Settings::xp_ad_inventory_refresh_count;
    // Past the maximum in any case: stop counting before the product could overflow.
    // Steps past the maximum change nothing; capping them keeps the product in range.
    const int64_t counted = static_cast<int64_t>(std::min<uint64_t>(steps, static_cast<uint64_t>(max) + 1));
    const int64_t grown = counted * perStep + record.inventory;
    record.inventory = static_cast<int32_t>(std::clamp<int64_t>(grown, 0, max));
}

bool CLobbyModule_Rematch::IsXpAdOfferAllowed(SXpAdRecord& record, uint64_t now)
{
    if (record.declines < Powers::Settings::xp_ad_declines_before_hide)
        return true;
    const bool gamesPassed = record.gamesSinceDecline >= Powers::Settings::xp_ad_show_after_games;
    const bool timePassed =
        now > record.lastDecline && now - record.lastDecline > Powers::Settings::xp_ad_show_after_ms;
    const bool allowed =
        Powers::Settings::xp_ad_show_after_games_and_time ? gamesPassed && timePassed : gamesPassed || timePassed;
    if (gamesPassed)
    {
        record.declines = 0;
        record.gamesSinceDecline = 0;
    }
    else
        ++record.gamesSinceDecline;
    return allowed;
}

void CLobbyModule_Rematch::CheckAndShowBonusXPPopup()
{
    CGameSystemPointers* pointers = m_sData.pPointers;
    CPlayerProfileV1* profile = pointers ? pointers->m_pPlayerProfile : nullptr;
    if (!profile)
        return;
    const int64_t time = BRManager::GetTimeMS();
    const uint64_t now = time > 0 ? static_cast<uint64_t>(time) : 0;
    SXpAdRecord record = ReadXpAdRecord(*profile);
    RefillXpAdInventory(record, now);
    const bool allowed = IsXpAdOfferAllowed(record, now);
    WriteXpAdRecord(record, *profile);

    const C_AdHandler* ads = pointers->m_pAdHandler;
    if (!Powers::Settings::xp_ad_enabled || !ads || !ads->CanShowAds("bonusxp") || !allowed || record.inventory == 0)
        return;
    const float m = Powers::Settings::xp_ad_multiplier;
    const auto bonusOf = [m](int64_t amount)
    {
        const double bonus = std::ceil(static_cast<double>(amount) * static_cast<double>(m));
        return std::isfinite(bonus) ? static_cast<long long>(std::clamp(bonus, -9.2e18, 9.2e18)) : 0LL;
    };
    m_llOfferedUniversalBonus = bonusOf(Powers::Session::last_universal_xp_change.amount);
    m_OfferedBonuses.clear();
    for (const auto& [category, change] : Powers::Session::last_xp_change)
        m_OfferedBonuses[category] = {bonusOf(change.amount), m};
    CObserver<CBonusXpFromAdEvent>::Subscribe(pointers->m_pEventManager);
    m_bBonusXpOfferMade = true;
    if (m_sData.pLobbyScreen)
        m_sData.pLobbyScreen->DisplayXpAdPopup(m_llOfferedUniversalBonus, m, m_OfferedBonuses);
}

// --- Advertisements ---

void CLobbyModule_Rematch::AdStarted()
{
    if (!m_bBonusXpOfferMade)
        return;
    for (SPowerItem& item : m_PowerItems)
        if (item.pPopper)
            item.pPopper->PopOut();
}

void CLobbyModule_Rematch::AdEnded(bool /*completed*/, eAdWatchType /*type*/) {}

void CLobbyModule_Rematch::HandleEvent(CAdRewardEvent* /*event*/, bool& /*handled*/)
{
    m_bRewardReceived = true;
    ProcessAdReward();
}

void CLobbyModule_Rematch::HandleEvent(CAdEndedEvent* /*event*/, bool& /*handled*/)
{
    m_bAdEnded = true;
    ProcessAdReward();
}

void CLobbyModule_Rematch::HandleEvent(CAdWillNotShow* /*event*/, bool& /*handled*/)
{
    m_bRewardReceived = false;
    m_bAdEnded = true;
    ProcessAdReward();
}

void CLobbyModule_Rematch::HandleEvent(CBonusXpFromAdEvent* event, bool& /*handled*/)
{
    if (!event)
        return;
    for (SPowerItem& item : m_PowerItems)
    {
        if (!item.pDisplay)
            continue;
        if (item.category == ePowerCategory_Unknown)
            item.pDisplay->AddBonusValue(event->m_iUniversalXp);
        else if (const auto found = event->m_Categories.find(item.category); found != event->m_Categories.end())
            item.pDisplay->AddBonusValue(found->second.first);
    }
    m_bBonusXpEventReceived = true;
    if (m_bBonusXpAdOver)
        PopInPowersXpDisplays(1.0f);
}

void CLobbyModule_Rematch::HandleEvent(COpenClanChatEvent* /*event*/, bool& /*handled*/)
{
    CEventManager* events = CObserver<COpenClanChatEvent>::GetSubscribedManager();
    CObserver<COpenClanChatEvent>::Subscribe(nullptr);
    // The menu shown after the lobby opens the clan chat.
    if (events)
        events->QueueEvent(std::make_unique<COpenClanChatEvent>());
    HandleBackButton();
}

void CLobbyModule_Rematch::HandleEvent(ScreenResizedEvent* /*event*/, bool& /*handled*/)
{
    PlaceEdgeButtons();
}

void CLobbyModule_Rematch::PlaceEdgeButtons()
{
    if (!m_pQuitButton)
        return;
    const float w = m_pQuitButton->GetW() * m_pQuitButton->GetScale().x;
    const float h = m_pQuitButton->GetH() * m_pQuitButton->GetScale().y;
    m_pQuitButton->SetXY(FromTopLeft(w + 5.0f, ScreenHeight() + 2.0f - h));
}

void CLobbyModule_Rematch::ProcessAdReward()
{
    if (!m_bRewardReceived || !m_bAdEnded)
        return;
    m_bRewardReceived = false;
    m_bAdEnded = false;
    if (m_bBonusXpOfferMade)
    {
        m_bBonusXpAdOver = true;
        m_bBonusXpOfferMade = false;
        if (m_bBonusXpEventReceived)
            PopInPowersXpDisplays(1.5f);
        return;
    }

    // The doubled prize.
    CGameSystemPointers* pointers = m_sData.pPointers;
    const SLobbyData& lobby = *m_sData.pLobbyData;
    const CKesh5Game* game = pointers ? dynamic_cast<const CKesh5Game*>(pointers->m_pApp) : nullptr;
    const int multiplier = game ? game->GetAdWatchRewardMultiplier("DoubleGameWinRewardAdWatch") : 1;
    const uint64_t extra =
        static_cast<uint64_t>(lobby.lastGameMedallions) * static_cast<uint64_t>(std::max(0, multiplier));
    CPlayerProfileV1* profile = pointers ? pointers->m_pPlayerProfile : nullptr;
    if (profile)
    {
        profile->AddMedallions(extra, "DoubleGameWinRewardAdWatch", false);
        if (profile->CanSave)
            profile->Save(pointers->m_pFileIO, nullptr);
    }
    float countSeconds = 2.0f;
    if (m_sData.pPayDisplay)
        if (CAnimationSystem* animation = m_sData.pPayDisplay->GetAnimationSystem())
        {
            animation->PlayOnce(true);
            countSeconds = 0.8f * animation->GetLength();
        }
    C_GameSFXManager::PlayFromEnum(SFX_CUP_MEDALLIONS);
    const int local = lobby.LocalPlayerIndex();
    if (CValueDisplay* display =
            IsRematchPlayer(local) ? m_sData.pCardMedallionDisplays[static_cast<size_t>(local)] : nullptr)
    {
        const uint64_t count = profile ? profile->Medallions : extra;
        display->m_bVisible = true;
        display->SetValue(static_cast<long long>(count >= extra ? count - extra : 0));
        display->SetTargetValue(static_cast<long long>(std::min<uint64_t>(count, INT64_MAX)), true, countSeconds, 0.0f);
    }
    m_llLastDoubledPrize = static_cast<long long>(extra);
    if (extra != 0 && m_sData.pLobbyScreen)
        m_sData.pLobbyScreen->ShowNotificationPopup(
            "REWARDS",
            StringHelper::Format("Thanks for watching.\nYou Earned: %llu", static_cast<unsigned long long>(extra)),
            "DoubleReward");
}
