#include "Game/Screens/Generic/Menu/Guilds/GuildChatScreen.h"

#include <ctime>

#include <memory>
#include <nlohmann/json.hpp>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Lists/UIListController_Click.h"
#include "Framework/NewFramework/Graphics/Lists/UIListController_Scroller.h"
#include "Framework/NewFramework/Graphics/Management/AssetBag.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredButton.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredQuad.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteChangeButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Loc/Loc.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Framework/NewFramework/Networking/BRAPI/SignedInUser.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Application/GlobalGameValues.h"
#include "Game/Kesh5Game.h"
#include "Game/Objects/Chat/ChatMessageDisplay.h"
#include "Game/Objects/Guilds/Guild.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/UserInterface/ExplodedPoppingObject.h"
#include "Game/Objects/UserInterface/PoppingObject.h"
#include "Game/Objects/UserInterface/ReactiveUI/ListItem.h"
#include "Game/Objects/UserInterface/ReactiveUI/ReshapeableContainer.h"
#include "Game/Objects/UserInterface/ReactiveUI/ReshapeableObject.h"
#include "Game/Objects/UserInterface/Replays/ReplayCardListItem.h"
#include "Game/Objects/UserInterface/Spinner.h"
#include "Game/Objects/UserInterface/VariableUIList.h"
#include "Game/Screens/Generic/Menu/Guilds/LocalGuildEvents.h"
#include "Game/Screens/Screens.h"

namespace
{
constexpr const char* kChatScreenFont = "vudadure_20_black_stroke";
constexpr const char* kChatScreenPlaceholder = "Enter message...";
constexpr const char* kChatReplayButtonPrefix = "view_replay_";
constexpr float kChatColumnWidth = 340.0f;

// Year and day of the year of the seconds in local time.
std::pair<int, int> ChatLocalDay(int64_t seconds)
{
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    localtime_r(&t, &local);
    return {local.tm_year, local.tm_yday};
}

std::string ChatTextMember(const nlohmann::json& object, const char* key)
{
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

template <class T> std::vector<T> ChatListMember(const nlohmann::json& object, const char* key)
{
    std::vector<T> values;
    const auto found = object.find(key);
    if (found == object.end() || !found->is_array())
        return values;
    for (const nlohmann::json& value : *found)
    {
        if constexpr (std::is_same_v<T, std::string>)
        {
            if (value.is_string())
                values.push_back(value.get<std::string>());
        }
        else if (value.is_number_integer())
            values.push_back(value.get<T>());
    }
    return values;
}
} // namespace

CGuildChatScreen::CGuildChatScreen(CGameSystemPointers* pointers) : CGuildHubSubScreen("GuildChatScreen", pointers) {}

CGuildChatScreen::~CGuildChatScreen()
{
    CObserver<CChatSystemBecameAvailable>::Unsubscribe(m_pEventManager);
    CObserver<CChatSystemBecameUnavailable>::Unsubscribe(m_pEventManager);
}

// --- Layout ---

void CGuildChatScreen::Init(IScreenData* data)
{
    // 1. The base and the hub's record and areas; nothing without them.
    if (!InitFromHub(data))
        return;

    // 2. The fonts and sheets (most for the replay cards).
    for (const char* font : {"vudadure_44", kChatScreenFont, kChatScreenFont, "vudadure_24_black_stroke",
                             "vudadure_30_yellow_grey_stroke"})
        StartUsingAsset(CAssetBag::ASSET_FONT, font);
    for (const char* sheet : {"lobby_screen", "map_preview_thumbs", "shop_towers", "rule_icons", "card_battles_quibs",
                              "battle_cards", "power_cards", "in_game_hud"})
        StartUsingAsset(CAssetBag::ASSET_TEXTURE, sheet);

    // 3. The root and the pop group.
    CreateRoot();
    m_pPopGroup = m_pRoot->AddChild(std::make_unique<CExplodedPoppingObject>(
        m_pGamePointers, CExplodedPoppingObject::POP_RANDOM, 0.2f, POPPED_OUT, static_cast<TRANSITION_TYPE>(6),
        static_cast<TRANSITION_TYPE>(0), 0.2f));

    // 4. The list, fitted to the content box every frame.
    m_pList =
        m_pRoot->AddChild(std::make_unique<CVariableUIList>(m_pGamePointers, CVec2(), CVec2(kChatColumnWidth, 200.0f)));
    m_pList->m_bVertical = true;
    m_pList->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, static_cast<SPRITE_ALIGNMENT>(3));
    m_pList->m_vCellSize = CVec2(kChatColumnWidth, kRowHeight);
    UpdateListSpatial(WorldRect(m_pPlayerBox));

    // 5. Taps and drags on the list.
    auto click = std::make_shared<CUIListController_Click>(m_pGamePointers, true, 10.0f);
    click->AddListener(this);
    m_pList->AddController(click);
    m_pScroller = std::make_shared<CUIListController_Scroller>(m_pGamePointers, false, true);
    m_pScroller->m_bMomentumEnabled = true;
    m_pScroller->SetRestrictScrollMode(CUIListController_Scroller::RESTRICT_SCROLL_VIEW, CVec2(), CVec2(0.0f, 40.0f));
    m_pScroller->m_fWheelFactor = 5.0f;
    m_pList->AddController(m_pScroller);

    // 6. The edit bar, in, and the chat's availability.
    CreateEditField(WorldRect(m_pStripInset), "SEND");
    UpdateEditFieldText("");
    m_pPopGroup->PopIn(0.0f);
    CObserver<CChatSystemBecameAvailable>::Subscribe(m_pEventManager);
    CObserver<CChatSystemBecameUnavailable>::Subscribe(m_pEventManager);
}

void CGuildChatScreen::Uninit()
{
    CObserver<CChatSystemBecameAvailable>::Unsubscribe(m_pEventManager);
    CObserver<CChatSystemBecameUnavailable>::Unsubscribe(m_pEventManager);
    UninitScene();
    m_vOverlayObjects.clear(); // nothing of the hub's is drawn once closed
    m_pList = nullptr;
    m_pPopGroup = nullptr;
    m_pEditText = nullptr;
    m_pSendHolder = nullptr;
    m_pSendButton = nullptr;
    m_pEditButton = nullptr;
    m_pSpinner = nullptr;
    m_pEditHolder = nullptr;
}

SRect CGuildChatScreen::WorldRect(const CBasePositionableObject* node)
{
    if (node == nullptr)
        return SRect{0.0f, 0.0f, kChatColumnWidth, 200.0f};
    const CVec2 size = node->GetWH();
    const CVec2 centre = node->GetXYConcat();
    return SRect{centre.x - size.x / 2.0f, centre.y - size.y / 2.0f, size.x, size.y};
}

void CGuildChatScreen::CreateEditField(SRect area, const std::string& label)
{
    const auto* globals = CGlobalVariables::Instance();
    const float screenW = static_cast<float>(globals->screenWidth.load());
    CFontManager* fonts = m_pGamePointers != nullptr ? m_pGamePointers->m_pFontManager : nullptr;
    CTextureManager* textures = m_pGamePointers != nullptr ? m_pGamePointers->m_pTextureManager : nullptr;
    auto frame = [textures](const char* sheet, const char* name)
    { return textures != nullptr ? textures->GetSpriteInfoPtr(sheet, name) : nullptr; };

    // 1. A band that clips the typed text.
    m_pEditHolder = m_pPopGroup->AddChild(std::make_unique<CBasePositionableObject>());
    m_pEditHolder->SetXY(area.x + 10.0f, area.y + 5.0f);
    (void)screenW;
    // 2. The text; 3. the spinner on it.
    m_pEditText = m_pEditHolder->AddChild(std::make_unique<CTextObject>(
        CVec2(0.0f, area.height / 2.0f), fonts ? fonts->GetFont(kChatScreenFont) : nullptr, ""));
    m_pEditText->SetAlignmentXY(SPRITE_ALIGNMENT_LEFT, static_cast<SPRITE_ALIGNMENT>(4));
    m_pSpinner = m_pEditText->AddChild(std::make_unique<CSpinner>(frame("lobby_screen", "loading_wheel")));
    m_pSpinner->m_bVisible = false;
    m_pSpinner->SetScale(0.6f, 0.6f);
    // 4. The whole bar opens the keyboard; the send button sits at its right end.
    m_pEditButton = m_pPopGroup->AddChild(std::make_unique<CColouredButton>(
        m_pInput, "Chat_Edit", CVec2(area.x + area.width / 2.0f, area.y + area.height / 2.0f),
        CVec2(area.width, area.height), false));
    m_pEditButton->SetColour(255, 255, 255, 0, COLOURED_CORNER_ALL);
    m_pEditButton->RegisterListener({.uTouchMask = TOUCH_FLAG_ALL, .uModes = BUTTON_MODE_CLICK, .pDelegate = this});
    m_pSendHolder = m_pPopGroup->AddChild(std::make_unique<CPoppingObject>(
        m_pGamePointers, POPPED_OUT, static_cast<TRANSITION_TYPE>(6), static_cast<TRANSITION_TYPE>(1), 0.2f));
    m_pSendHolder->SetXY(area.x + area.width - 25.0f, area.y + area.height / 2.0f);
    m_pSendButton = m_pSendHolder->AddChild(
        std::make_unique<CSpriteChangeButton>(m_pInput, "Chat_Send", CVec2(), frame("clans_sheet", "clans_rect_button"),
                                              frame("clans_sheet", "clans_rect_button_pressed"),
                                              frame("clans_sheet", "clans_rect_button_greyed"), "TAP", true));
    m_pSendButton->SetX(-(m_pSendButton->GetW() / 2.0f + 5.0f));
    m_pSendButton->RegisterListener({.uTouchMask = TOUCH_FLAG_ALL, .uModes = BUTTON_MODE_CLICK, .pDelegate = this});
    auto* sendLabel = m_pSendButton->AddChild(
        std::make_unique<CTextObject>(CVec2(), fonts ? fonts->GetFont("vudadure_24_black_stroke") : nullptr, label));
    sendLabel->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
}

void CGuildChatScreen::UpdateListSpatial(SRect area)
{
    if (m_pList == nullptr)
        return;
    const float s = m_pPlayerBox != nullptr ? m_pPlayerBox->GetScale().x : 1.0f;
    m_pList->SetXY(area.x + area.width / 2.0f, area.y);
    m_pList->SetWH(CVec2(area.width, area.height));
    m_pList->m_vCellSize = CVec2(area.width, kRowHeight);
    m_pList->SetScissor(true, CVec2(2.0f * s, 2.0f * s), CVec2(area.width - 3.5f * s, area.height - 4.0f * s));
    for (CUIListItem* item : m_pList->GetItems())
    {
        if (auto* row = dynamic_cast<ReactiveUI::CListItem*>(item))
            row->SetWH(CVec2(area.width, row->GetH()));
    }
}

// --- Per frame ---

void CGuildChatScreen::Process(const SGameTime& time)
{
    CQuibsBaseScreen::Process(time);
    if (m_pRoot == nullptr)
        return;
    // 1. The new messages, in order.
    bool invalidate = false;
    if (CChatSystemManager* chat = Chat())
    {
        std::vector<CChatMessage> fresh;
        m_uLastSeenMS = chat->GetMessagesSince(fresh, m_uLastSeenMS);
        for (const CChatMessage& message : fresh)
        {
            const bool pending = !m_sPendingMessageID.empty() && message.GetMessageID() == m_sPendingMessageID;
            if (pending)
            {
                m_sPendingMessageID.clear();
                EnableChatEdit();
            }
            switch (message.GetChatMessageType())
            {
            case CChatMessage::eCHAT_Regular:
            case CChatMessage::eCHAT_AnnouncePositive:
            case CChatMessage::eCHAT_AnnounceNeutral:
            case CChatMessage::eCHAT_AnnounceNegative:
            case CChatMessage::eCHAT_BasicUnlock:
            case CChatMessage::eCHAT_SpecialUnlock:
            case CChatMessage::eCHAT_System:
                AddChatMessage(message);
                break;
            case CChatMessage::eCHAT_ReplayShare:
                AddReplayMessage(message);
                break;
            default:
                continue;
            }
            // Anything but a typed line may have changed the clan.
            if (message.GetChatMessageType() != CChatMessage::eCHAT_Regular)
                invalidate = !pending;
        }
    }
    // 2. With the hub.
    if (m_pHubRoot != nullptr)
        m_pRoot->SetY(m_pHubRoot->GetXYConcat().y);
    m_pRoot->Process_r(time);
    // 3. The clan record is fetched again.
    if (invalidate && m_pEventManager != nullptr)
        m_pEventManager->QueueEvent(std::make_unique<NGuild::CLocalGuildInfoInvalidatedEvent>());
    // 4. The list and the bar follow their areas.
    UpdateListSpatial(WorldRect(m_pPlayerBox));
    if (m_pStripInset != nullptr && m_pEditText != nullptr)
    {
        const SRect inset = WorldRect(m_pStripInset);
        m_pEditText->SetWH(CVec2(inset.width, inset.height));
        m_pEditText->SetWrap(inset.width - 100.0f, true);
        m_pEditHolder->SetXY(inset.x + 10.0f, inset.y + 5.0f);
        m_pSpinner->SetXY(m_pEditText->GetW() - m_pSpinner->GetW() / 2.0f - 20.0f, -5.0f);
        m_pEditButton->SetWH(CVec2(inset.width, inset.height));
        m_pSendHolder->SetXY(inset.x + inset.width, inset.y);
    }
    // 5. To the end, once asked.
    if (m_bFollowEnd && m_pList != nullptr)
    {
        m_pScroller->SetScroll(CVec2(0.0f, -m_pList->GetContentsWH().y));
        m_pList->Process(time);
        m_bFollowEnd = false;
    }
}

// --- Sub-screen ---

bool CGuildChatScreen::SubScreenHidden()
{
    return m_pPopGroup == nullptr || m_pPopGroup->GetPoppingState() == POPPED_OUT;
}

void CGuildChatScreen::ResizeResponse()
{
    UpdateListSpatial(WorldRect(m_pPlayerBox));
}

std::vector<std::string> CGuildChatScreen::GetBackBlockingSubScreens()
{
    std::vector<std::string> names = CGuildInfoSubScreen::GetBackBlockingSubScreens();
    names.push_back("TextInputScreen");
    return names;
}

// --- Buttons and input ---

void CGuildChatScreen::ButtonPressed(CBaseButton* button, SButtonCB& /*cb*/)
{
    if (button == nullptr)
        return;
    const std::string& name = button->GetName();
    if (name.rfind(kChatReplayButtonPrefix, 0) == 0)
        WatchReplay(name.substr(std::string(kChatReplayButtonPrefix).size()));
    else
        HandleButton(name);
}

void CGuildChatScreen::HandleButton(const std::string& name)
{
    if (name == "Chat_Edit")
        OpenKeyboardForField();
    else if (name == "Chat_Send")
        SendChatMessage();
}

void CGuildChatScreen::WatchReplay(const std::string& matchID)
{
    // Only a press whose touch began on the list, not the end of a drag from elsewhere.
    if (!m_bListTouched)
        return;
    if (auto* game = m_pGamePointers != nullptr ? dynamic_cast<CKesh5Game*>(m_pGamePointers->m_pApp) : nullptr)
        game->WatchMatchByID(matchID, "ClanLink");
}

void CGuildChatScreen::UIListTouchDown(CUIList* list, int /*item*/)
{
    m_bListTouched = true;
    if (list != nullptr)
        list->m_bDrawAllItems = true;
}

void CGuildChatScreen::UIListTouchUp(CUIList* list, int /*item*/)
{
    m_bListTouched = false;
    if (list != nullptr)
        list->m_bDrawAllItems = false;
}

// --- Edit bar ---

void CGuildChatScreen::TextInput(const std::string& text)
{
    UpdateEditFieldText(text);
}

void CGuildChatScreen::TextInputAccept()
{
    SendChatMessage();
}

void CGuildChatScreen::UpdateEditFieldText(const std::string& text)
{
    m_sEditText = text;
    const bool blank = StringHelper::IsAllWhiteSpace(text);
    if (m_pEditText != nullptr)
        m_pEditText->SetText(blank ? std::string(kChatScreenPlaceholder) : text);
    if (m_pSendHolder != nullptr)
    {
        if (blank)
            m_pSendHolder->PopOut(0.0f);
        else
            m_pSendHolder->PopIn(0.0f);
    }
    if (m_pSendButton != nullptr)
        m_pSendButton->SetDisabled(blank);
}

void CGuildChatScreen::EnableChatEdit()
{
    if (m_pSpinner != nullptr)
        m_pSpinner->m_bVisible = false;
    UpdateEditFieldText("");
    m_bEditEnabled = true;
    if (m_pSendButton != nullptr)
        m_pSendButton->SetDisabled(false);
    if (m_pEditButton != nullptr)
        m_pEditButton->SetDisabled(false);
}

void CGuildChatScreen::DisableChatEdit()
{
    if (m_pSpinner != nullptr)
        m_pSpinner->m_bVisible = true;
    if (m_pSendHolder != nullptr)
        m_pSendHolder->PopOut(0.0f);
    m_bEditEnabled = false;
    if (m_pSendButton != nullptr)
        m_pSendButton->SetDisabled(true);
    if (m_pEditButton != nullptr)
        m_pEditButton->SetDisabled(true);
}

bool CGuildChatScreen::IsEditEnabled() const
{
    return m_bEditEnabled;
}

void CGuildChatScreen::OpenKeyboardForField()
{
    auto* input = new CTextInputScreen();
    STextInputScreenData data(this, m_sEditText, kChatScreenPlaceholder, "Send", 7.0f, -1.0f, -1, 7,
                              TextInputRules::None, 0, false);
    LoadWithData(input, data, -10.0f, 0);
}

void CGuildChatScreen::SendChatMessage()
{
    // 1. Nothing to send (blanks are sent as they are).
    if (m_sEditText.empty())
        return;
    // 2. The sender's rank.
    int32_t rank = NGuild::EPermissions::MEMBER;
    if (m_pGuildInfo != nullptr)
    {
        if (const NGuild::SMemberInfo* me = NGuild::GetMemberInfo(SignedInUserID(), *m_pGuildInfo))
            rank = me->ePermissions;
    }
    // 3. Only into an open chat.
    CChatSystemManager* chat = Chat();
    if (chat == nullptr || !chat->GetIsAvailable())
        return;
    // 4. Sent; 5. the bar waits for it to come back.
    const CPlayerProfileV1* profile = m_pGamePointers != nullptr ? m_pGamePointers->m_pPlayerProfile : nullptr;
    CChatMessage message(CChatMessage::eCHAT_Regular, profile != nullptr ? profile->GetName() : std::string(),
                         m_sEditText, rank);
    if (chat->SendChatMessage(m_sPendingMessageID, message))
        DisableChatEdit();
}

// --- Rows ---

void CGuildChatScreen::CheckAndFixChatMessage(CChatMessage& message) const
{
    if (m_pGuildInfo == nullptr)
        return;
    const NGuild::SMemberInfo* member = NGuild::GetMemberInfo(message.GetBRID(), *m_pGuildInfo);
    // 1. A typed line without a name: the member's, or "Someone" for one who has left.
    if (message.GetSenderDisplayName().empty() && message.GetChatMessageType() == CChatMessage::eCHAT_Regular)
        message.SetSenderDisplayName(member != nullptr ? member->sStats.Name : std::string("Someone"));
    // 2. The member's rank when the message has none.
    if (message.GetRank() == -1 && member != nullptr)
        message.SetSenderRank(member->ePermissions);
}

void CGuildChatScreen::AddChatMessage(const CChatMessage& message)
{
    CChatMessage checked = message;
    CheckAndFixChatMessage(checked);
    CTextureManager* textures = m_pGamePointers != nullptr ? m_pGamePointers->m_pTextureManager : nullptr;
    CFontManager* fonts = m_pGamePointers != nullptr ? m_pGamePointers->m_pFontManager : nullptr;
    auto* box = new CChatMessageDisplay(checked, textures, fonts, SignedInUserID());
    if (checked.GetChatMessageType() == CChatMessage::eCHAT_Regular)
        box->AddText(checked.GetMessageText(), fonts);
    else
        box->AddInlineText(checked.GetMessageText(), fonts, checked.GetChatMessageType() == CChatMessage::eCHAT_System);
    BuildAndAddListEntryForMessageDisplay(checked, box);
}

void CGuildChatScreen::AddReplayMessage(const CChatMessage& message)
{
    CChatMessage checked = message;
    CheckAndFixChatMessage(checked);
    // 2. The card from the shared record; an unreadable record leaves its fields empty.
    nlohmann::json record = nlohmann::json::parse(checked.GetMessageText(), nullptr, false);
    if (!record.is_object())
    {
        LOG_WARNING("GuildChatScreen - a shared replay whose record cannot be read");
        record = nlohmann::json::object();
    }
    const std::string matchID = ChatTextMember(record, "match_id");
    auto* content = new CBasePositionableObject();
    auto* card =
        content->AddChild(std::make_unique<CReplayCardListItem>(CVec2(236.0f, 110.0f), m_pGamePointers, false, true));
    card->SetXY(118.0f, 5.0f);
    card->SetFakeReplay(matchID, ChatTextMember(record, "state"), ChatTextMember(record, "map"),
                        ChatTextMember(record, "rules_icon"), ChatTextMember(record, "game_mode"),
                        ChatTextMember(record, "tournament_id"), ChatTextMember(record, "name_p1"),
                        ChatTextMember(record, "name_p2"), ChatListMember<std::string>(record, "loadout_p1"),
                        ChatListMember<std::string>(record, "loadout_p2"), ChatListMember<int32_t>(record, "hand_p1"),
                        ChatListMember<int32_t>(record, "hand_p2"));
    // 3. "WATCH".
    CTextureManager* textures = m_pGamePointers != nullptr ? m_pGamePointers->m_pTextureManager : nullptr;
    CFontManager* fonts = m_pGamePointers != nullptr ? m_pGamePointers->m_pFontManager : nullptr;
    auto frame = [textures](const char* name)
    { return textures != nullptr ? textures->GetSpriteInfoPtr("clans_sheet", name) : nullptr; };
    auto* watch = content->AddChild(std::make_unique<CSpriteChangeButton>(
        m_pInput, kChatReplayButtonPrefix + matchID, CVec2(271.0f, 0.0f), frame("clans_bottom_button_small"),
        frame("clans_bottom_button_small_pressed"), nullptr, "TAP", true));
    watch->RegisterListener({.uTouchMask = TOUCH_FLAG_ALL, .uModes = BUTTON_MODE_CLICK, .pDelegate = this});
    auto* watchText = watch->AddChild(std::make_unique<CTextObject>(
        CVec2(0.0f, -5.0f), fonts ? fonts->GetFont("vudadure_30_yellow_grey_stroke") : nullptr, "WATCH"));
    watchText->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    watchText->SetScale(0.7f, 0.7f);
    watchText->SetColour(g_UIYellowText, 0);
    // 4. Its size; 5. in a box with its caption.
    content->SetWH(CVec2(271.0f + watch->GetW() / 2.0f, 102.0f));
    auto* box = new CChatMessageDisplay(checked, textures, fonts, SignedInUserID());
    box->AddContent(content);
    box->AddInlineText("Shared a Replay:", fonts, false);
    BuildAndAddListEntryForMessageDisplay(checked, box);
}

void CGuildChatScreen::BuildAndAddListEntryForMessageDisplay(CChatMessage message, CChatMessageDisplay* box)
{
    // 1. The one before (none for the first).
    const CChatMessage previous = m_vShownMessages.empty() ? CChatMessage() : m_vShownMessages.back();
    // 3. One sender keeps a side; a new sender takes the other. The first keeps its own.
    if (!m_vShownMessages.empty())
    {
        const bool sameSender = message.GetBRID() == previous.GetBRID();
        message.SetIsLeftOffset(sameSender ? previous.GetIsLeftOffset() : !previous.GetIsLeftOffset());
    }
    // 2. Kept.
    m_vShownMessages.push_back(message);
    // 4. A divider where the local day changes, and before the first.
    if (m_vShownMessages.size() == 1 || ChatLocalDay(message.GetTimestamp()) != ChatLocalDay(previous.GetTimestamp()))
        AddDateDivider(message.GetTimestamp());
    // 5. The row: the column between spacers by side.
    const float width = m_pList != nullptr ? m_pList->GetW() : kChatColumnWidth;
    auto* row = new ReactiveUI::CListItem(CVec2(width, kRowHeight));
    auto* container = row->AddChild(std::make_unique<ReactiveUI::ReshapeableContainer>());
    row->m_pContent = container;
    auto spacer = [&]()
    {
        auto* item = new ReactiveUI::ReshapeableObject(CVec2(1.0f, 1.0f), 1.0f, 1.0f, false);
        container->AddItem(item);
        return item;
    };
    const bool system = message.GetChatMessageType() == CChatMessage::eCHAT_System;
    const bool left = message.GetIsLeftOffset();
    std::vector<ReactiveUI::ReshapeableObject*> cells;
    if (system || !left)
        cells.push_back(spacer());
    auto* column = new ReactiveUI::ReshapeableObject(CChatMessageDisplay::kMessageSize, 0.0f, 0.0f, false);
    column->m_vBaseSize.x = kChatColumnWidth;
    container->AddItem(column);
    cells.push_back(column);
    if (system || left)
        cells.push_back(spacer());
    // 6. Every cell as tall as the box.
    column->AddChild(box);
    const float height = box->GetH();
    for (ReactiveUI::ReshapeableObject* cell : cells)
        cell->m_vBaseSize.y = height;
    container->SetWH(CVec2(width, height));
    row->SetWH(CVec2(width, height));
    // 7. In; 8. following the end when the list showed its end.
    const CVec2 scroll = m_pScroller != nullptr ? m_pScroller->GetScroll() : CVec2();
    const CVec2 limit = m_pScroller != nullptr ? m_pScroller->GetScrollLimit(true) : CVec2();
    if (m_pPopGroup != nullptr)
        m_pPopGroup->AddItem(container);
    if (m_pList != nullptr)
        m_pList->AddItem(row);
    m_vRows.push_back(ERow::Message);
    if (scroll.y == 2.0f * limit.y)
        m_bFollowEnd = true;
}

void CGuildChatScreen::AddDateDivider(int64_t seconds)
{
    CFontManager* fonts = m_pGamePointers != nullptr ? m_pGamePointers->m_pFontManager : nullptr;
    CLoc* loc = m_pGamePointers != nullptr ? m_pGamePointers->m_pLoc : nullptr;
    auto* node = new CBasePositionableObject();
    auto* date =
        node->AddChild(std::make_unique<CTextObject>(CVec2(), fonts ? fonts->GetFont(kChatScreenFont) : nullptr,
                                                     loc != nullptr ? loc->GetDateDisplay(seconds) : std::string()));
    date->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    for (float x : {-100.0f, 100.0f})
        node->AddChild(std::make_unique<CColouredQuad>(CVec2(x, 0.0f), CVec2(100.0f, 2.0f)));
    // Listed first: the pop group wraps the node where it stands.
    if (m_pList != nullptr)
        m_pList->AddBasePositionableItem(node, CVec2(kChatColumnWidth, 25.0f));
    if (m_pPopGroup != nullptr && node->GetParent() != nullptr)
        m_pPopGroup->AddItem(node);
    m_vRows.push_back(ERow::Divider);
}

// --- Events ---

void CGuildChatScreen::HandleEvent(CChatSystemBecameAvailable* /*event*/)
{
    EnableChatEdit();
}

void CGuildChatScreen::HandleEvent(CChatSystemBecameUnavailable* /*event*/) {}

// --- Helpers ---

CChatSystemManager* CGuildChatScreen::Chat() const
{
    return m_pGamePointers != nullptr ? m_pGamePointers->m_pChatSystemManager : nullptr;
}

namespace
{
const CScreenRegistration kGuildChatScreenRegistration("GuildChatScreen", MakeScreen<CGuildChatScreen>);
} // namespace
