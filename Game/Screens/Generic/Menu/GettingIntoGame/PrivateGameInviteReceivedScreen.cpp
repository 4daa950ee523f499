#include "Game/Screens/Generic/Menu/GettingIntoGame/PrivateGameInviteReceivedScreen.h"

#include <memory>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Management/AssetBag.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredQuad.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Graphics/Sprites/AnimationSystem.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/MatchmakingVersion.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Audio/GameSFXManager.h"
#include "Game/Events/MoveToMainMenuEvent.h"
#include "Game/Factories/RoomDataList.h"
#include "Game/Factories/RuleSetDataList.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Matchmaking/RelayMatchEvents.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Profile/PlayerStatsAvatar.h"
#include "Game/Objects/Tournaments/TournamentService.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Screens/Generic/Menu/AlertScreen.h"
#include "Game/Screens/Generic/Menu/BattleCards/CardPopupParts.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyPopupData.h"
#include "Game/Objects/UserInterface/PopupLayouts.h"
#include "Game/Screens/Generic/Menu/Store/MedallionBuyPopup.h"
#include "Game/Screens/Screens.h"

namespace
{
constexpr const char* kStrokeFont = "vudadure_30_yellow_grey_stroke";
constexpr const char* kBlackFont = "vudadure_30_black_stroke";
constexpr const char* kChampionshipFolder = "Assets/JSON/UILayout/Championship/";
constexpr float kCardDimming = 230.0f;
constexpr float kCardY = -10.0f;
constexpr float kAvatarGap = 90.0f; // each avatar's distance from the card's centre
// The avatars' height on the card, below the two-line title and the invitation line above it.
constexpr float kCardAvatarY = -5.0f;

bool IsAssaultOrArena(const RoomInfo& room)
{
    return room.gameMode == 0 || room.gameMode == 2;
}

// A dark square framing an avatar; the quad is placed by its centre, and so is the avatar in it.
CColouredQuad* AvatarFrame(CBasePositionableObject* parent, CVec2 centre, float side)
{
    return CardPopupParts::Quad(parent, centre, CVec2(side, side), CRGBA(20, 24, 40, 200));
}
} // namespace

CPrivateGameInviteReceivedScreen::CPrivateGameInviteReceivedScreen(CGameSystemPointers* pointers)
    : CPopupScreenBase("PrivateGameInviteReceivedScreen", pointers)
{
}

CPrivateGameInviteReceivedScreen::~CPrivateGameInviteReceivedScreen() = default;

// --- Texts ---

std::string CPrivateGameInviteReceivedScreen::BuildInviteLine(const RoomInfo& room, bool notificationBar)
{
    std::string line = "Has invited you to a";
    if (notificationBar)
        return line + " game";
    if (IsAssaultOrArena(room) && !room.IsClubRoom())
        line += "n";
    return line;
}

std::string CPrivateGameInviteReceivedScreen::BuildTitle(const RoomInfo& room)
{
    std::string title =
        StringHelper::Format("%s!", (ToDisplayString(static_cast<eGameModes>(room.gameMode)) + " Game").c_str());
    if (room.IsClubRoom())
    {
        title = StringHelper::Format("Club %s", title.c_str());
        if (room.IsCustomRoom())
            title = StringHelper::Format("Custom %s", title.c_str());
    }
    return CardPopupParts::Upper(title);
}

// --- Screen ---

void CPrivateGameInviteReceivedScreen::Init(IScreenData* data)
{
    // 1. The base, and the data.
    CPopupScreenBase::Init(data);
    const auto* invite = ReceivedData(data);
    BR_ASSERT(invite != nullptr, "Invalid data provided to PrivateGameInviteReceivedScreen");

    // 2. The invitation; one that names no inviter is kept empty.
    if (invite != nullptr)
    {
        m_sMatchID = invite->matchID;
        m_sExtra = invite->extra;
        m_uRoomIndex = invite->roomIndex;
        m_bNotificationBar = invite->notificationBar;
        const CPrivateMatchInviterIDs& ids = invite->invite.inviterIDs;
        if (ids.BRID.empty() && ids.FBID.empty() && ids.GCID.empty() && ids.GPID.empty() && ids.STID.empty())
        {
            BR_ASSERT(false, "No inviter IDs specified in data when building PrivateGameInviteReceivedScreen");
        }
        else
        {
            m_Invite = invite->invite;
            m_sInviterID = m_Invite.inviterIDs.BRID;
            m_bVersionsMatch = m_Invite.matchmakingVersion == LegacyNet::GetMatchmakingVersionString();
        }
    }

    // 3. The room.
    const RoomInfo* room = Room();

    // 4. Card: can the player pay in?
    const CPlayerProfileV1* profile = m_pGamePointers != nullptr ? m_pGamePointers->m_pPlayerProfile : nullptr;
    if (!m_bNotificationBar && room != nullptr && room->entryCost != 0)
        m_bShortOfMedallions = profile == nullptr || profile->Medallions < room->entryCost;

    // 5. The bar dims nothing and starts a screen above the top.
    const CGlobalVariables* display = CGlobalVariables::Instance();
    const float screenHeight = static_cast<float>(display->screenHeight.load());
    m_fBackdropAlpha = m_bNotificationBar ? 0.0f : kCardDimming;
    if (m_bNotificationBar)
        m_pRoot->SetY(-screenHeight);

    // 6. Hidden until the inviter's statistics have been shown.
    m_pRoot->m_bVisible = false;
    StartUsingAsset(CAssetBag::ASSET_FONT, kStrokeFont);
    StartUsingAsset(CAssetBag::ASSET_FONT, kBlackFont);
    for (const char* sheet : {"shared_sheet", "lobby_screen", "championship", "main_menu", "rule_icons"})
        StartUsingAsset(CAssetBag::ASSET_TEXTURE, sheet);
    CTextureManager* textures = m_pGamePointers != nullptr ? m_pGamePointers->m_pTextureManager : nullptr;
    const bool club = room != nullptr && room->IsClubRoom();

    // 7. Card: the glow behind everything.
    if (!m_bNotificationBar)
    {
        if (CSprite* glow = CardPopupParts::Sprite(m_pGamePointers, "main_menu", "sun_glow", m_pRoot.get()))
            glow->SetScale(2.25f, 2.25f);
    }

    // 8. The body: the card with the room's picture, or the bar, which is one button.
    if (!m_bNotificationBar)
    {
        CCompoundSprite* card =
            PopupLayouts::MakeCompound(textures, m_pEventManager, kChampionshipFolder,
                                       club ? "club_card_invitation.json" : "level_card_invitation.json");
        const int32_t picture = room != nullptr ? room->imageIndex : 0;
        const CAnimationSystem* animation = card->GetAnimationSystem();
        const float length = animation != nullptr ? animation->GetLength() : 0.0f;
        if (picture >= 0 && static_cast<float>(picture) <= length)
        {
            card->SetTime(static_cast<float>(picture));
        }
        else
        {
            BR_ASSERT(false, "ImageIndex out of bounds for private game invite card, defaulting to "
                             "DEFAULT_ROOM_CARD_IMAGE_INDEX");
            card->SetTime(0.0f);
        }
        card->SetY(kCardY);
        m_pRoot->AddChild(card);
    }
    else
    {
        SCompoundSprite* layout =
            textures != nullptr
                ? textures->LoadCompound(PopupLayouts::kMainMenuFolder,
                                         club ? "club_invite_notification_bar.json" : "invite_notification_bar.json",
                                         false)
                : nullptr;
        auto* bar =
            m_pRoot->AddChild(std::make_unique<CFlashingButton>(m_pInput, "Home", CVec2(), layout, false, "TAP"));
        bar->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
    }

    // 9. and 10. The players and the inviter's name.
    CreateAvatars(room);

    // 11. to 13. Card: the prize, the buttons, the texts.
    const float halfWidth = 150.0f;
    if (!m_bNotificationBar)
    {
        if (room != nullptr && room->payout != 0)
        {
            CardPopupParts::Text(m_pGamePointers, kBlackFont, "PRIZE", m_pRoot.get(), CVec2(0.0f, 40.0f));
            CardPopupParts::Text(m_pGamePointers, kStrokeFont, std::to_string(room->payout), m_pRoot.get(),
                                 CVec2(0.0f, 58.0f));
        }
        m_pAcceptButton =
            CardPopupParts::FlashingButton(m_pGamePointers, this, "Accept", PopupLayouts::kLobbyFolder,
                                           PopupLayouts::kReadyButton, m_pRoot.get(), CVec2(halfWidth - 55.0f, 105.0f));
        CardPopupParts::Text(m_pGamePointers, kStrokeFont, "ACCEPT", m_pAcceptButton, CVec2(0.0f, -5.0f));
        if (club && profile != nullptr && !profile->HasCurrentClubRoomMembership() && profile->HasFreeClubMemberEntry())
            CardPopupParts::Text(m_pGamePointers, kBlackFont, "1 entry available", m_pRoot.get(),
                                 CVec2(halfWidth - 55.0f, 135.0f));
        if (room != nullptr && room->entryCost != 0)
            CardPopupParts::Text(m_pGamePointers, kStrokeFont, std::to_string(room->entryCost), m_pAcceptButton,
                                 CVec2(0.0f, 12.0f));
        CFlashingButton* decline =
            CardPopupParts::FlashingButton(m_pGamePointers, this, "Decline", PopupLayouts::kLobbyFolder,
                                           PopupLayouts::kQuitButton, m_pRoot.get(), CVec2(55.0f - halfWidth, 105.0f));
        CardPopupParts::Text(m_pGamePointers, kStrokeFont, "DECLINE", decline, CVec2(0.0f, -5.0f));
    }
    if (room != nullptr)
    {
        const CVec2 linePosition = m_bNotificationBar ? CVec2(-80.0f, 22.0f) : CVec2(0.0f, -112.0f);
        m_pInviteLine =
            CardPopupParts::Text(m_pGamePointers, kBlackFont, BuildInviteLine(*room, m_bNotificationBar), m_pRoot.get(),
                                 linePosition, m_bNotificationBar ? SPRITE_ALIGNMENT_LEFT : SPRITE_ALIGNMENT_CENTRE);
        if (m_bNotificationBar)
            m_pInviteLine->SetScale(0.6f, 0.6f);
        if (!m_bNotificationBar)
        {
            m_pTitle = CardPopupParts::Text(m_pGamePointers, kStrokeFont, BuildTitle(*room), m_pRoot.get(),
                                            CVec2(0.0f, -80.0f));
            m_pTitle->SetWrap(halfWidth * 2.0f * 0.6f, true);
        }
    }

    // 14. Card: the rule set's icon, for rooms that are not custom.
    if (!m_bNotificationBar && room != nullptr && !room->IsCustomRoom())
    {
        CRuleSetDataList* rules = m_pGamePointers != nullptr ? m_pGamePointers->m_pRuleSetDataList : nullptr;
        const SRuleSetInfo* ruleSet = rules != nullptr ? rules->GetInfo(room->ruleSet) : nullptr;
        if (ruleSet == nullptr && rules != nullptr)
        {
            BR_ASSERT(false, StringHelper::Format("Ruleset could not be found (%s)", room->ruleSet.c_str()).c_str());
            LOG_ERROR("Rule set could not be found ... just using default!");
            ruleSet = rules->GetDefaultRules();
        }
        if (ruleSet != nullptr)
        {
            std::string icon = ruleSet->DisplayIcon;
            if (icon.empty() && !ruleSet->RuleNames.empty())
                icon = "rulesIcon_" + ruleSet->RuleNames.front();
            if (!icon.empty() && textures != nullptr && textures->GetSpriteInfoPtr("rule_icons", icon) != nullptr)
                CardPopupParts::Sprite(m_pGamePointers, "rule_icons", icon, m_pRoot.get(), CVec2(90.0f, -60.0f));
        }
    }

    // 15. Statistics answers, and the fanfare.
    CObserver<CPlayerStatsReceivedEvent>::Subscribe(m_pEventManager);
    const int sound = C_GameSFXManager::GetSFXID("TOWER_LEVEL_UP");
    if (sound >= 0)
        C_GameSFXManager::Instance()->Play(sound);

    // 16. The inviter's statistics that came with the invitation.
    const bool valid = !m_sInviterID.empty() && m_Invite.inviterStats.BRID == m_sInviterID;
    BR_ASSERT(valid, "Expected valid inviter stats");
    HandlePlayerStats(valid, m_Invite.inviterStats);
}

void CPrivateGameInviteReceivedScreen::CreateAvatars(const RoomInfo* /*room*/)
{
    // The inviter starts with a default picture; the statistics replace it.
    const SPlayerStats inviter(m_sInviterID);
    // On the bar the frame stays within the bar's 31 points of height.
    const float side = m_bNotificationBar ? 30.0f : 64.0f;
    const CVec2 inviterAt = m_bNotificationBar ? CVec2(-105.0f, 18.0f) : CVec2(-kAvatarGap, kCardAvatarY);
    m_pInviterAvatar = AvatarFrame(m_pRoot.get(), inviterAt, side);
    if (std::unique_ptr<CSprite> avatar = NPlayerStats::GetAvatarSprite(inviter, GetAssetBag(), m_pGamePointers, false))
    {
        avatar->SetXY(0.0f, 0.0f);
        if (m_bNotificationBar)
            avatar->SetScale(0.6f, 0.6f);
        m_pInviterAvatar->AddChild(avatar.release());
    }
    if (m_bNotificationBar)
    {
        m_pInviterName =
            CardPopupParts::Text(m_pGamePointers, kBlackFont, inviter.Name, m_pRoot.get(),
                                 CVec2(inviterAt.x + side * 0.5f + 6.0f, inviterAt.y - 9.0f), SPRITE_ALIGNMENT_LEFT);
        m_pInviterName->SetScale(0.75f, 0.75f);
        return;
    }

    // Card: the local player on the right, "V" between them.
    m_pInviterName = CardPopupParts::Text(m_pGamePointers, kBlackFont, inviter.Name, m_pRoot.get(),
                                          CVec2(inviterAt.x, inviterAt.y + side * 0.5f + 14.0f));
    m_pInviterName->SetScale(1.25f, 1.25f);
    const CVec2 localAt(kAvatarGap, inviterAt.y);
    CColouredQuad* localFrame = AvatarFrame(m_pRoot.get(), localAt, side);
    const CPlayerProfileV1* profile = m_pGamePointers != nullptr ? m_pGamePointers->m_pPlayerProfile : nullptr;
    const SPlayerStats local = profile != nullptr ? profile->GetPlayerStats(true) : SPlayerStats(std::string());
    if (std::unique_ptr<CSprite> avatar = NPlayerStats::GetAvatarSprite(local, GetAssetBag(), m_pGamePointers, false))
    {
        avatar->SetXY(0.0f, 0.0f);
        localFrame->AddChild(avatar.release());
    }
    CTextObject* versus =
        CardPopupParts::Text(m_pGamePointers, kBlackFont, "V", m_pRoot.get(), CVec2(0.0f, kCardAvatarY));
    versus->SetScale(1.25f, 1.25f);
}

void CPrivateGameInviteReceivedScreen::HandlePlayerStats(bool valid, SPlayerStats stats)
{
    // 1. Shown from the next frame on, and nothing beneath takes input any more.
    m_bStatsShown = true;
    SetScreenProperty(SCREEN_BLOCKS_INPUT, true);
    // 2. Nothing to show.
    if (!valid)
        return;
    // 3. The platform picture comes from the ids the invitation carries.
    if (stats.UseSocialAvatar)
    {
        stats.FBID = m_Invite.inviterIDs.FBID;
        stats.GCID = m_Invite.inviterIDs.GCID;
        stats.GPID = m_Invite.inviterIDs.GPID;
        stats.STID = m_Invite.inviterIDs.STID;
    }
    // 4. The new picture in the old one's place.
    if (m_pInviterAvatar != nullptr)
    {
        m_pInviterAvatar->DeleteChildren();
        if (std::unique_ptr<CSprite> avatar =
                NPlayerStats::GetAvatarSprite(stats, GetAssetBag(), m_pGamePointers, false))
        {
            avatar->SetXY(0.0f, 0.0f);
            if (m_bNotificationBar)
                avatar->SetScale(0.6f, 0.6f);
            m_pInviterAvatar->AddChild(avatar.release());
        }
    }
    // 5. The name.
    if (m_pInviterName != nullptr)
        m_pInviterName->SetText(stats.Name);
}

void CPrivateGameInviteReceivedScreen::Uninit()
{
    CObserver<CPlayerStatsReceivedEvent>::Unsubscribe(CObserver<CPlayerStatsReceivedEvent>::GetSubscribedManager());
    m_pPendingButton = nullptr;
    m_pAcceptButton = nullptr;
    m_pInviterAvatar = nullptr;
    m_pInviterName = nullptr;
    m_pInviteLine = nullptr;
    m_pTitle = nullptr;
    CPopupScreenBase::Uninit();
}

void CPrivateGameInviteReceivedScreen::Input(const SGameTime& time)
{
    if (m_eSubState != SUBSTATE_SHOWN || m_pPendingButton != nullptr)
        return;
    // Return on the card is the Accept button, checks and all.
    if (m_pAcceptButton != nullptr && m_pInput != nullptr && m_pInput->IsKey(SPECIAL_KEY_RETURN, KEYSTATE_PRESSED) &&
        m_pAcceptButton->ActOnKeyPress(SPECIAL_KEY_RETURN))
        return;
    InputAll(time);
}

void CPrivateGameInviteReceivedScreen::Process(const SGameTime& time)
{
    // 1. The slide runs once the inviter is known.
    if (m_bStatsShown)
        CPopupScreenBase::Process(time);
    // 2. The bar comes down from the top.
    const float screenHeight = static_cast<float>(CGlobalVariables::Instance()->screenHeight.load());
    if (m_bNotificationBar && m_pRoot)
        m_pRoot->SetY(-screenHeight * GetTransitionValue());
    // 3. Seen once the statistics are in.
    if (m_pRoot)
        m_pRoot->m_bVisible = m_bStatsShown;
    // 4. The bar goes by itself when nobody touches it.
    if (m_bNotificationBar && m_eSubState == SUBSTATE_SHOWN && m_pPendingButton == nullptr)
    {
        m_fTimeShown += time.fDeltaTime;
        if (m_fTimeShown > kBarSeconds)
            ChangeState(SUBSTATE_HIDING);
    }
    // 5. The pressed button acts once its flash is over.
    if (m_pRoot)
        m_pRoot->Process_r(time);
    if (CBaseButton* button = TakeButtonAfterFlash(m_pPendingButton))
        ActOnButton(button->GetName());
    // 6. A tournament match takes precedence over the invitation.
    Tournament::CService* tournaments = m_pGamePointers != nullptr ? m_pGamePointers->m_pTournamentService : nullptr;
    if (m_eSubState == SUBSTATE_SHOWN && tournaments != nullptr && tournaments->HasPendingOrActiveMatch())
        Decline();
}

bool CPrivateGameInviteReceivedScreen::HandleBackButton()
{
    // The club or medallion popup on top takes the back key.
    if (!GetChildren().empty())
        return false;
    Decline();
    return true;
}

void CPrivateGameInviteReceivedScreen::ButtonPressed(CBaseButton* button, SButtonCB& /*cb*/)
{
    if (button != nullptr)
        m_pPendingButton = button;
}

void CPrivateGameInviteReceivedScreen::ActOnButton(const std::string& name)
{
    if (name == "Accept")
    {
        const RoomInfo* room = Room();
        const CPlayerProfileV1* profile = m_pGamePointers != nullptr ? m_pGamePointers->m_pPlayerProfile : nullptr;
        const bool member = profile != nullptr && profile->HasCurrentClubRoomMembership();
        const bool freeEntry = profile != nullptr && profile->HasFreeClubMemberEntry();
        // 1. Peers on other versions cannot play together, whatever the room.
        if (!m_bVersionsMatch)
        {
            SAlertScreenData alert(nullptr, "VERSION MISMATCH!",
                                   "Unable to play against this opponent. Please make sure both players have the "
                                   "latest version of Kesh Vornix and try again.");
            alert.messageAlignment = SPRITE_ALIGNMENT_LEFT;
            alert.wrapFactor = 0.9f;
            CardPopupParts::OpenScreen(m_pGamePointers, m_pScreenManager, "AlertScreen", &alert, -10);
            Decline();
            return;
        }
        // 2. A club room for someone who is not in the club: the offer, and the invitation waits.
        if (room != nullptr && room->IsClubRoom() && !member && !freeEntry)
        {
            // The club popup reads its data while it is opened.
            SClubJoinPopupData offer;
            offer.delegate = this;
            CardPopupParts::OpenScreen(m_pGamePointers, this, "ClubJoinPopup", &offer, -1);
            return;
        }
        // 3. A free club entry pays for the room.
        if (room != nullptr && room->IsClubRoom() && !member && freeEntry)
        {
            Accept();
            return;
        }
        // 4. Otherwise the medallions must do.
        if (!m_bShortOfMedallions)
        {
            Accept();
            return;
        }
        SMedallionBuyPopupData buy("HandfulMedallions");
        CardPopupParts::OpenScreen(m_pGamePointers, this, "MedallionBuyPopup", &buy, -1);
    }
    else if (name == "Decline")
    {
        Decline();
    }
    else if (name == "Home")
    {
        ChangeState(SUBSTATE_HIDING);
        CEventManager::SendEvent(m_pEventManager, std::make_unique<CMoveToMainMenuEvent>("MainMenuScreen"));
    }
}

void CPrivateGameInviteReceivedScreen::HandleEvent(CPlayerStatsReceivedEvent* event, bool& /*handled*/)
{
    if (event != nullptr && !m_sInviterID.empty() && event->m_Stats.BRID == m_sInviterID)
        HandlePlayerStats(event->m_bSuccess, event->m_Stats);
}

void CPrivateGameInviteReceivedScreen::Accept()
{
    if (m_bAnswered)
        return;
    m_bAnswered = true;
    CEventManager::SendEvent(m_pEventManager,
                             std::make_unique<MatchmakingEvents::CPrivateInviteAcceptedEvent>(m_Invite));
    ChangeState(SUBSTATE_HIDING);
}

void CPrivateGameInviteReceivedScreen::Decline()
{
    if (m_bAnswered)
        return;
    m_bAnswered = true;
    CEventManager::SendEvent(m_pEventManager,
                             std::make_unique<MatchmakingEvents::CPrivateInviteDeclinedEvent>(m_Invite));
    ChangeState(SUBSTATE_HIDING);
}

const RoomInfo* CPrivateGameInviteReceivedScreen::Room() const
{
    CRoomDataList* rooms = m_pGamePointers != nullptr ? m_pGamePointers->m_pRoomDataList : nullptr;
    return rooms != nullptr ? rooms->GetInfo(m_uRoomIndex) : nullptr;
}

std::string CPrivateGameInviteReceivedScreen::GetInviterName() const
{
    return m_pInviterName != nullptr ? m_pInviterName->GetText() : std::string();
}

std::string CPrivateGameInviteReceivedScreen::GetInviteLineText() const
{
    return m_pInviteLine != nullptr ? m_pInviteLine->GetText() : std::string();
}

std::string CPrivateGameInviteReceivedScreen::GetTitleText() const
{
    return m_pTitle != nullptr ? m_pTitle->GetText() : std::string();
}

namespace
{
const CScreenRegistration kPrivateGameInviteReceivedScreenRegistration("PrivateGameInviteReceivedScreen",
                                                                       MakeScreen<CPrivateGameInviteReceivedScreen>);
} // namespace
