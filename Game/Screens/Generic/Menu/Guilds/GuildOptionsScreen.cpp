#include "Game/Objects/UserInterface/UIHelpers.h"
#include "Game/Screens/Generic/Menu/Guilds/GuildOptionsScreen.h"

#include <algorithm>
#include <memory>

#include "Framework/NewFramework/BaseApplication/App.h"
#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Lists/UIList.h"
#include "Framework/NewFramework/Graphics/Lists/UIListController_Scroller.h"
#include "Framework/NewFramework/Graphics/Management/AssetBag.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredButton.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteChangeButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Framework/NewFramework/Loc/Loc.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Networking/BRAPI/SignedInUser.h"
#include "Framework/NewFramework/Loc/LocText.h"
#include "Game/Factories/WeeklyAwardsDataList.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Chat/ChatSystemManager.h"
#include "Game/Objects/Guilds/Guild.h"
#include "Game/Objects/Leaderboards/LeaderboardType.h"
#include "Game/Objects/Profile/Badges/Badges.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/UserInterface/AnchoredObject.h"
#include "Game/Objects/UserInterface/ExplodedPoppingObject.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Screens/Generic/Menu/BattleCards/CardPopupParts.h"
#include "Game/Screens/Generic/Menu/ConfirmationScreen.h"
#include "Game/Screens/Generic/Menu/Guilds/GuildInfoSubScreen.h"
#include "Game/Screens/Generic/Menu/Guilds/GuildScreenParts.h"
#include "Game/Screens/Generic/Menu/Guilds/LocalGuildEvents.h"
#include "Game/Screens/Generic/Menu/Guilds/PoppingBadgeListItem.h"
#include "Game/Screens/Screens.h"

namespace
{
constexpr const char* kOptionsClansFolder = "Assets/JSON/UILayout/Clans/";
constexpr int32_t kStatusAndBadgeBit = 512;
constexpr int32_t kOrderedStatuses[] = {NGuild::EStatus::OPEN, NGuild::EStatus::FILTERED, NGuild::EStatus::CLOSED};

const GuildScreenParts::SButtonFrames kSideFrames{"clans_sheet", "clans_side_button", "clans_side_button_pressed", ""};

CExplodedPoppingObject* OptionsGroup(CGameSystemPointers* pointers, ePoppingState initial,
                                     CBasePositionableObject* parent)
{
    auto* group = parent->AddChild(std::make_unique<CExplodedPoppingObject>(
        pointers, CExplodedPoppingObject::POP_IN_ORDER, 0.2f, initial, TRANSITION_BACK_OUT, TRANSITION_LINEAR, 0.2f));
    return group;
}

bool Moving(const CPoppingObject* group)
{
    return group != nullptr && (group->GetPoppingState() == POPPING_IN || group->GetPoppingState() == POPPING_OUT);
}

bool Shown(const CPoppingObject* group)
{
    return group != nullptr && group->GetPoppingState() == POPPED_IN;
}
} // namespace

CGuildOptionsScreen::CGuildOptionsScreen(CGameSystemPointers* pointers)
    : CPopupScreenBase("GuildOptionsScreen", pointers)
{
    m_fBackdropAlpha = 200.0f;
    // A back press stops at this popup.
    SetScreenProperty(SCREEN_BLOCKS_INPUT, true);
}

CGuildOptionsScreen::~CGuildOptionsScreen() = default;

// --- Layout ---

void CGuildOptionsScreen::Init(IScreenData* data)
{
    // 1. The base, fonts and sheets.
    CPopupScreenBase::Init(data);
    for (const char* font : {"vudadure_30_black_stroke", "vudadure_20_black_stroke", "vudadure_30_yellow_grey_stroke"})
        StartUsingAsset(CAssetBag::ASSET_FONT, font);
    for (const char* texture : {"lobby_screen", "reward_badges", "large_badges"})
        StartUsingAsset(CAssetBag::ASSET_TEXTURE, texture);

    // 2. The hub's record and overlays.
    auto* subData = ReceivedData(data);
    if (subData == nullptr || subData->pGuildInfo == nullptr)
    {
        BR_ASSERT(false, "CGuildOptionsScreen - no screen data provided");
        return;
    }
    m_pGuildInfo = subData->pGuildInfo;
    m_vOverlayObjects = subData->vOverlayObjects;
    CGameSystemPointers* p = m_pGamePointers;

    // 3. The panel; 4. the banner.
    CCompoundSprite* panel =
        CardPopupParts::Layout(p, kOptionsClansFolder, "options_panel.json", m_pRoot.get(), CVec2(0.0f, -10.0f));
    m_Banner = GuildScreenParts::TitleBanner(p, panel, -panel->GetH() / 2.0f, "OPTIONS");

    // 5. The side menu.
    m_pSideMenu = OptionsGroup(p, POPPED_IN, m_pRoot.get());
    const NGuild::SMemberInfo* me = NGuild::GetMemberInfo(SignedInUserID(), *m_pGuildInfo);
    const bool canEdit = me != nullptr && (me->ePermissions & kStatusAndBadgeBit) != 0;
    const auto side = [&](const char* name, const char* label, float y)
    {
        CSpriteChangeButton* button =
            GuildScreenParts::LabelledButton(p, this, name, kSideFrames, label, -5.0f, m_pSideMenu, CVec2(0.0f, y));
        m_pSideMenu->AddItem(button);
        m_vSideButtons.push_back(button);
    };
    if (canEdit)
    {
        side("Status", "CHANGE\nSTATUS", -110.0f);
        side("MinimumBadge", "MINIMUM\nBADGE", 0.0f);
    }
    side("Leave", "LEAVE\nCLAN", canEdit ? 110.0f : 0.0f);

    // 6. The status panel.
    m_pStatusPanel = OptionsGroup(p, POPPED_OUT, m_pRoot.get());
    float y = -110.0f;
    for (int32_t status : kOrderedStatuses)
    {
        CSpriteChangeButton* button = GuildScreenParts::LabelledButton(
            p, this, "Status_" + NGuild::EStatus::Serialise(status), kSideFrames,
            NGuild::EStatus::GetDisplayString(status), -5.0f, m_pStatusPanel, CVec2(0.0f, y));
        button->SetDisabled(true);
        CCompoundSprite* highlight =
            CardPopupParts::Layout(p, kOptionsClansFolder, "clans_side_button_highlight.json", button);
        highlight->m_bVisible = m_pGuildInfo->eStatus == status;
        m_pStatusPanel->AddItem(button);
        m_StatusButtons[status] = button;
        m_StatusHighlights[status] = highlight;
        y += 110.0f;
    }

    // 7. The chosen badge.
    if (!m_pGuildInfo->sMetadata.MinBadge.id.empty())
        m_ChosenBadge = m_pGuildInfo->sMetadata.MinBadge;
    else
    {
        m_ChosenBadge = NBadges::SBadgeWinData();
        m_ChosenBadge.id = "no_badge";
        m_ChosenBadge.type = "WORLD";
    }

    // 8. The badge panel and strip.
    m_pBadgePanel = OptionsGroup(p, POPPED_OUT, m_pRoot.get());
    m_pBadgeList = m_pRoot->AddChild(std::make_unique<CUIList>(p, CVec2(), CVec2(335.0f, 80.0f)));
    m_pBadgeList->m_vCellSize = CVec2(50.0f, 50.0f);
    m_pBadgeList->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    m_pBadgeList->SetScissor(true, CVec2(-2.5f, 0.0f), CVec2(340.0f, 85.0f));
    auto scroller = std::make_shared<CUIListController_Scroller>(p, true, false);
    m_pBadgeList->AddController(scroller);
    BuildBadgeChoices();
    scroller->SetScroll(CVec2(1000.0f, 0.0f));

    // 9. The back button.
    const CGlobalVariables* display = CGlobalVariables::Instance();
    const float screenW = static_cast<float>(display->screenWidth.load());
    const float screenH = static_cast<float>(display->screenHeight.load());
    auto* anchor = m_pRoot->AddChild(std::make_unique<CAnchoredObject>());
    CFlashingButton* back = CardPopupParts::FlashingButton(p, this, "Back", CardPopupParts::kMainMenuFolder,
                                                           "back_button.json", anchor, CVec2());
    back->SetXY(back->GetW() + 5.0f - screenW / 2.0f, 2.0f - back->GetH() - screenH / 2.0f);
    UIHelpers::FitLabelInButton(CardPopupParts::Text(p, "vudadure_30_yellow_grey_stroke", "BACK", back,
                                                     CVec2(20.0f, 5.0f), SPRITE_ALIGNMENT_CENTRE,
                                                     SPRITE_ALIGNMENT_BOTTOM));
}

void CGuildOptionsScreen::BuildBadgeChoices()
{
    // 1. No badge first.
    NBadges::SBadgeWinData none;
    none.id = "no_badge";
    none.type = "WORLD";
    none.rank = none.minRank = none.maxRank = none.score = none.count = -1;
    AddBadgeChoice(none);

    // 2. The world award bands, last band first.
    const CWeeklyAwardsDataList* awards =
        m_pGamePointers != nullptr ? m_pGamePointers->m_pWeeklyAwards[NLeaderboard::EType::WORLD] : nullptr;
    if (awards == nullptr)
        return;
    const CPlayerProfileV1* profile = m_pGamePointers->m_pPlayerProfile;
    for (size_t index = awards->GetCount(); index-- > 0;)
    {
        const SWeeklyAwardInfo* band = awards->GetInfoAt(index);
        if (band == nullptr)
            continue;
        NBadges::SBadgeWinData badge;
        badge.id = band->badge;
        badge.type = "WORLD";
        badge.cc = profile != nullptr ? profile->LeaderboardCountryCode : std::string();
        badge.rank = badge.maxRank = band->banding;
        badge.minRank = band->minRank;
        badge.score = badge.count = -1;
        AddBadgeChoice(badge);
    }
}

void CGuildOptionsScreen::AddBadgeChoice(const NBadges::SBadgeWinData& badge)
{
    // 3. Choices without an id give nothing.
    if (badge.id.empty())
        return;
    m_BadgesByID[badge.id] = badge;
    CGameSystemPointers* p = m_pGamePointers;

    // 3.1 The display.
    CBasePositionableObject* display = nullptr;
    if (badge.id == "no_badge")
    {
        CSprite* sprite = CardPopupParts::Sprite(p, "reward_badges", "no_badge_icon", nullptr);
        if (sprite->GetW() > 0.0f)
            display = sprite;
        else
            delete sprite;
    }
    else
    {
        CFontManager* fonts = p ? p->m_pFontManager : nullptr;
        display = NBadges::GetBadgeDisplayObj(badge, p, fonts ? fonts->GetFont("vudadure_20") : nullptr, 0, 0, badge.cc,
                                              false);
    }
    if (display == nullptr)
        return;

    // 3.2 The item; 3.3 its clear select button; 3.4 into the strip; 3.5 the highlight.
    auto* item = new CPoppingBadgeListItem(m_pBadgeList->m_vCellSize, p, badge);
    item->m_pPoppingNode->AddChild(display);
    item->m_pSelectButton =
        new CColouredButton(p ? p->m_pInput : nullptr, "select_badge_" + badge.id, CVec2(), CVec2(50.0f, 50.0f), false);
    item->m_pSelectButton->SetColour(CRGBA(0, 0, 0, 0), COLOURED_CORNER_ALL);
    item->m_pSelectButton->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
    item->m_pSelectButton->SetDisabled(true);
    display->AddChild(item->m_pSelectButton);
    m_pBadgeList->AddItem(item);
    item->m_pHighlight = CardPopupParts::Layout(p, "Assets/JSON/UILayout/Championship/", "featured_highlight.json",
                                                item->m_pPoppingNode);
    item->m_pHighlight->m_bVisible = badge.id == m_ChosenBadge.id && badge.type == m_ChosenBadge.type;
}

void CGuildOptionsScreen::Uninit()
{
    CObserver<NGuild::CUpdateGuildResultEvent>::Unsubscribe(m_pEventManager);
    CObserver<NGuild::CLeaveGuildResultEvent>::Unsubscribe(m_pEventManager);
    CObserver<NGuild::CUpdateOwnerResultEvent>::Unsubscribe(m_pEventManager);
    CPopupScreenBase::Uninit();
    m_pBadgeList = nullptr;
    m_pSideMenu = m_pStatusPanel = m_pBadgePanel = nullptr;
    m_vSideButtons.clear();
    m_StatusButtons.clear();
    m_StatusHighlights.clear();
    m_pPendingButton = nullptr;
    m_Banner = GuildScreenParts::SBanner();
}

// --- Per frame ---

void CGuildOptionsScreen::Process(const SGameTime& time)
{
    CPopupScreenBase::Process(time);
    if (m_pRoot != nullptr)
        m_pRoot->Process_r(time);
    GuildScreenParts::FitBanner(m_Banner);
    if (CBaseButton* button = TakeButtonAfterFlash(m_pPendingButton))
        HandleButton(button);
}

bool CGuildOptionsScreen::AnyGroupMoving() const
{
    return Moving(m_pSideMenu) || Moving(m_pStatusPanel) || Moving(m_pBadgePanel);
}

void CGuildOptionsScreen::Input(const SGameTime& time)
{
    if (m_bBusy || GetSubState() != SUBSTATE_SHOWN || AnyGroupMoving())
        return;
    InputAll(time);
    if (m_pBadgeList != nullptr)
        m_pBadgeList->Input(time, m_bBadgeInput);
}

void CGuildOptionsScreen::Draw()
{
    CPopupScreenBase::Draw();
    for (CBasePositionableObject* object : m_vOverlayObjects)
    {
        if (object != nullptr)
            object->Draw(true);
    }
}

void CGuildOptionsScreen::ButtonPressed(CBaseButton* button, SButtonCB& /*cb*/)
{
    if (dynamic_cast<CFlashingButton*>(button) != nullptr)
        m_pPendingButton = button;
    else
        HandleButton(button);
}

void CGuildOptionsScreen::SetSideButtonsDisabled(bool disabled)
{
    for (CBaseButton* button : m_vSideButtons)
        button->SetDisabled(disabled);
}

bool CGuildOptionsScreen::HandleBackButton()
{
    if (m_bBusy || GetSubState() != SUBSTATE_SHOWN || AnyGroupMoving())
        return false;
    if (Shown(m_pStatusPanel))
    {
        m_pStatusPanel->PopOut(0.0f);
        m_pSideMenu->PopIn(0.2f);
        for (const auto& [status, button] : m_StatusButtons)
            button->SetDisabled(true);
        SetSideButtonsDisabled(false);
        return true;
    }
    if (Shown(m_pBadgePanel))
    {
        for (CUIListItem* entry : m_pBadgeList->GetItems())
        {
            auto* item = dynamic_cast<CPoppingBadgeListItem*>(entry);
            if (item == nullptr)
                continue;
            item->m_pPoppingNode->PopOut(0.0f);
            item->m_pSelectButton->SetDisabled(true);
        }
        m_bBadgeInput = false;
        m_pBadgePanel->PopOut(0.0f);
        m_pSideMenu->PopIn(0.2f);
        SetSideButtonsDisabled(false);
        return true;
    }
    ChangeState(SUBSTATE_HIDING);
    return true;
}

// --- Buttons ---

void CGuildOptionsScreen::HandleButton(CBaseButton* button)
{
    if (button == nullptr || m_pGuildInfo == nullptr)
        return;
    const std::string name = button->GetName();
    if (name.find("ConfirmYes_ChangeStatusTo") != std::string::npos)
    {
        const std::string marker = "_ChangeStatusTo_";
        const size_t at = name.find(marker);
        if (at != std::string::npos)
            UpdateGuildStatus(NGuild::EStatus::TryParse(name.substr(at + marker.size())));
    }
    else if (name.find("Status_") != std::string::npos && name.rfind("Confirm", 0) != 0)
    {
        const std::string target = GuildScreenParts::ButtonKey(name);
        const int32_t status = NGuild::EStatus::TryParse(target);
        const bool applicants =
            std::any_of(m_pGuildInfo->mMembers.begin(), m_pGuildInfo->mMembers.end(),
                        [](const auto& entry) { return entry.second.ePermissions == NGuild::EPermissions::PENDING; });
        if (m_pGuildInfo->eStatus == NGuild::EStatus::FILTERED && applicants &&
            (status == NGuild::EStatus::OPEN || status == NGuild::EStatus::CLOSED))
        {
            const std::string message =
                status == NGuild::EStatus::OPEN
                    ? "Are you sure you want to Open the clan? This will accept any pending requests."
                    : "Are you sure you want to Close the clan? This will decline any pending requests.";
            OpenConfirmation("CHANGE STATUS?", message, "_ChangeStatusTo_" + target);
            return;
        }
        UpdateGuildStatus(status);
    }
    else if (name == "Status")
    {
        m_pSideMenu->PopOut(0.0f);
        m_pStatusPanel->PopIn(0.2f);
        for (const auto& [status, statusButton] : m_StatusButtons)
            statusButton->SetDisabled(status == m_pGuildInfo->eStatus);
        SetSideButtonsDisabled(true);
    }
    else if (name == "MinimumBadge")
    {
        m_pSideMenu->PopOut(0.0f);
        SetSideButtonsDisabled(true);
        for (CUIListItem* entry : m_pBadgeList->GetItems())
        {
            if (auto* item = dynamic_cast<CPoppingBadgeListItem*>(entry))
            {
                item->m_pPoppingNode->PopIn(0.2f);
                item->m_pSelectButton->SetDisabled(false);
            }
        }
        m_pBadgePanel->PopIn(0.0f);
        m_bBadgeInput = true;
    }
    else if (name.find("select_badge_") != std::string::npos)
    {
        const std::string id = name.substr(name.find("select_badge_") + 13);
        for (CUIListItem* entry : m_pBadgeList->GetItems())
        {
            auto* item = dynamic_cast<CPoppingBadgeListItem*>(entry);
            if (item == nullptr)
                continue;
            const bool chosen = item->m_Badge.id == id;
            if (item->m_pHighlight != nullptr)
                item->m_pHighlight->m_bVisible = chosen;
            if (chosen)
                m_ChosenBadge = item->m_Badge;
        }
        UpdateGuildMinimumBadge(m_ChosenBadge);
    }
    else if (name == "Leave")
    {
        std::string message = "Are you sure you want to leave the clan?";
        if (IsOwner())
        {
            // Applicants cannot lead a clan: only members count as the ones leadership goes to.
            const bool others = std::any_of(m_pGuildInfo->mMembers.begin(), m_pGuildInfo->mMembers.end(),
                                            [&](const auto& entry) {
                                                return entry.first != SignedInUserID() &&
                                                       (entry.second.ePermissions & NGuild::EPermissions::MEMBER) != 0;
                                            });
            message += others ? "\n\nLeadership of the clan will be transfered to another member."
                              : "\n\nThe clan will be disbanded.";
        }
        OpenConfirmation("LEAVE?", message, "_Leave");
    }
    else if (name == "ConfirmYes_Leave")
    {
        LeaveClan();
    }
    else if (name == "Back")
    {
        HandleBackButton();
    }
}

void CGuildOptionsScreen::OpenConfirmation(const std::string& title, const std::string& message,
                                           const std::string& suffix)
{
    SConfirmationScreenData data(this, nullptr, title, message);
    data.buttonNameSuffix = suffix;
    CardPopupParts::OpenScreen(m_pGamePointers, this, "ConfirmationScreen", &data, -5);
}

// --- Requests ---

namespace
{
eREACH_Availability OptionsReachability(CApp* app)
{
    return app != nullptr ? app->GetGoogleReachable() : static_cast<eREACH_Availability>(0);
}
} // namespace

uint32_t CGuildOptionsScreen::RequestUpdateGuild(const NGuild::SGuildInfo& guild)
{
    return NGuild::UpdateGuild(m_pEventManager, OptionsReachability(m_pApp), guild);
}

uint32_t CGuildOptionsScreen::RequestLeaveGuild(bool allowDisband)
{
    return NGuild::LeaveGuild(m_pEventManager, OptionsReachability(m_pApp), m_pGuildInfo->sGuildID, allowDisband);
}

uint32_t CGuildOptionsScreen::RequestUpdateOwner(const std::string& newOwnerID, int32_t oldOwnerLevel)
{
    return NGuild::UpdateOwner(m_pEventManager, OptionsReachability(m_pApp), m_pGuildInfo->sGuildID, newOwnerID,
                               oldOwnerLevel);
}

uint32_t CGuildOptionsScreen::RequestAcceptMember(const std::string& memberID, bool accept)
{
    return NGuild::AcceptMember(m_pEventManager, OptionsReachability(m_pApp), m_pGuildInfo->sGuildID, memberID, accept);
}

bool CGuildOptionsScreen::IsOwner() const
{
    return m_pGuildInfo != nullptr && !m_pGuildInfo->sOwnerID.empty() && m_pGuildInfo->sOwnerID == SignedInUserID();
}

void CGuildOptionsScreen::ShowSpinner(bool show, const std::string& text)
{
    if (m_pEventManager != nullptr)
        m_pEventManager->SendEvent(std::make_unique<NGuild::CLocalGuildSpinnerEvent>(show, text));
}

void CGuildOptionsScreen::SendStatusRequest()
{
    CObserver<NGuild::CUpdateGuildResultEvent>::Subscribe(m_pEventManager);
    RequestUpdateGuild(*m_pGuildInfo);
}

void CGuildOptionsScreen::UpdateGuildStatus(int32_t status)
{
    // 1. At once in the record; 2. busy; 3. the request.
    m_pGuildInfo->eStatus = status;
    m_bBusy = true;
    ShowSpinner(true, "Updating clan status...");
    SendStatusRequest();
}

void CGuildOptionsScreen::UpdateGuildMinimumBadge(const NBadges::SBadgeWinData& badge)
{
    NBadges::SBadgeWinData& minimum = m_pGuildInfo->sMetadata.MinBadge;
    if (badge.id == minimum.id)
        return;
    minimum.id = badge.id;
    minimum.type = badge.type;
    minimum.minRank = badge.minRank;
    minimum.maxRank = badge.maxRank;
    m_bBusy = true;
    ShowSpinner(true, "Updating clan badge requirements...");
    SendStatusRequest();
}

void CGuildOptionsScreen::LeaveClan()
{
    // 1. An owner with other members hands the clan over first.
    const std::string me = SignedInUserID();
    std::vector<NGuild::SMemberInfo> others;
    for (const auto& [id, member] : m_pGuildInfo->mMembers)
    {
        // Applicants cannot take over: the service refuses a hand-over to one.
        if (id != me && (member.ePermissions & NGuild::EPermissions::MEMBER) != 0)
            others.push_back(member);
    }
    const bool owner = IsOwner();
    const bool promote = owner && !others.empty();

    // 2. Busy.
    m_bBusy = true;
    ShowSpinner(true, promote ? "Promoting new leader..." : "Leaving clan...");

    // 3. Leaving directly; 4. or promoting.
    if (!promote)
    {
        CObserver<NGuild::CLeaveGuildResultEvent>::Subscribe(m_pEventManager);
        RequestLeaveGuild(owner);
        return;
    }
    std::sort(others.begin(), others.end(), &NGuild::SortByPermissionsScoreDescending);
    const NGuild::SMemberInfo& next = others.front();
    CObserver<NGuild::CUpdateOwnerResultEvent>::Subscribe(m_pEventManager);
    RequestUpdateOwner(next.sStats.BRID.empty() ? next.sMemberID : next.sStats.BRID, NGuild::EPermissions::MEMBER);
}

void CGuildOptionsScreen::SendChatMessage(CChatSystemManager* chat, CChatMessage::eChatMessageType type,
                                          const std::string& name, const std::string& text, int32_t rank)
{
    if (chat == nullptr)
    {
        LOG_ERROR("Couldn't send chat message, Chat System is NULL");
        return;
    }
    std::string scratch;
    chat->SendChatMessage(scratch, CChatMessage(type, name, text, rank));
}

// --- Results ---

void CGuildOptionsScreen::HandleEvent(NGuild::CUpdateGuildResultEvent* event, bool& /*handled*/)
{
    // 1. Done waiting.
    CObserver<NGuild::CUpdateGuildResultEvent>::Unsubscribe(m_pEventManager);
    m_bBusy = false;
    ShowSpinner(false, std::string());
    if (m_pGuildInfo == nullptr)
        return;

    // 2. A failure keeps what was written.
    if (!event->bSuccess)
    {
        if (m_pEventManager != nullptr)
            m_pEventManager->SendEvent(std::make_unique<NGuild::CLocalGuildErrorEvent>("Unable to update status.",
                                                                                       event->eError, std::string()));
        return;
    }

    // 3. The service's status; the applicants follow it.
    m_pGuildInfo->eStatus = event->sGuildInfo.eStatus;
    std::vector<std::string> applicants;
    for (const auto& [id, member] : m_pGuildInfo->mMembers)
    {
        if (member.ePermissions == NGuild::EPermissions::PENDING)
            applicants.push_back(id);
    }
    if (m_pGuildInfo->eStatus == NGuild::EStatus::OPEN)
    {
        for (const std::string& id : applicants)
            RequestAcceptMember(id, true);
    }
    else if (m_pGuildInfo->eStatus == NGuild::EStatus::CLOSED)
    {
        for (const std::string& id : applicants)
        {
            RequestAcceptMember(id, false);
            m_pGuildInfo->mMembers.erase(id);
        }
    }
    if (Shown(m_pStatusPanel) || (m_pStatusPanel != nullptr && m_pStatusPanel->GetPoppingState() == POPPING_IN))
    {
        for (const auto& [status, button] : m_StatusButtons)
        {
            button->SetDisabled(status == m_pGuildInfo->eStatus);
            m_StatusHighlights[status]->m_bVisible = status == m_pGuildInfo->eStatus;
        }
    }
    if (m_pEventManager != nullptr)
        m_pEventManager->SendEvent(std::make_unique<NGuild::CLocalGuildInfoModifiedEvent>(m_pGuildInfo->sGuildID));
}

void CGuildOptionsScreen::HandleEvent(NGuild::CUpdateOwnerResultEvent* event, bool& /*handled*/)
{
    // 1. Done with the hand-over.
    CObserver<NGuild::CUpdateOwnerResultEvent>::Unsubscribe(m_pEventManager);
    if (m_pGuildInfo == nullptr)
        return;

    // 2. A failure leaves the player in the clan.
    if (!event->bSuccess)
    {
        if (m_pEventManager != nullptr)
            m_pEventManager->SendEvent(std::make_unique<NGuild::CLocalGuildErrorEvent>(
                "Unable to transfer clan leadership.", event->eError, std::string()));
        m_bBusy = false;
        ShowSpinner(false, std::string());
        return;
    }

    // 3. The announcement and the analytics for the new leader.
    const std::string newOwner = event->sGuildInfo.sOwnerID;
    if (const NGuild::SMemberInfo* member = NGuild::GetMemberInfo(newOwner, *m_pGuildInfo))
    {
        SendChatMessage(m_pGamePointers ? m_pGamePointers->m_pChatSystemManager : nullptr,
                        CChatMessage::eCHAT_AnnouncePositive, member->sStats.Name, LocText(m_pLoc, 151u),
                        member->ePermissions);
        GuildScreenParts::SendMemberChange(*m_pGuildInfo, newOwner,
                                           GuildScreenParts::PermissionText(member->ePermissions), "LEADER:1016",
                                           member->sStats.MedallionsCurrent, 0, 0);
    }

    // 4. Then the leave; still busy.
    CObserver<NGuild::CLeaveGuildResultEvent>::Subscribe(m_pEventManager);
    RequestLeaveGuild(false);
}

void CGuildOptionsScreen::HandleEvent(NGuild::CLeaveGuildResultEvent* /*event*/, bool& /*handled*/)
{
    // The result is the hub's; the popup closes either way.
    CObserver<NGuild::CLeaveGuildResultEvent>::Unsubscribe(m_pEventManager);
    m_bBusy = false;
    if (!HandleBackButton())
        ChangeState(SUBSTATE_HIDING);
}

namespace
{
const CScreenRegistration kGuildOptionsScreenRegistration("GuildOptionsScreen", MakeScreen<CGuildOptionsScreen>);
} // namespace
