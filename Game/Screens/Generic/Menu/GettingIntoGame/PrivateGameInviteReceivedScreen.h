#pragma once

#include <cstdint>
#include <string>

#include "Framework/NewFramework/BaseApplication/ScreenData.h"
#include "Framework/NewFramework/Events/Observer.h"
#include "Game/Objects/Matchmaking/PrivateMatchInvite.h"
#include "Game/Objects/Profile/PlayerStats.h"
#include "Game/Screens/PopupScreenBase.h"
#include "Game/Objects/Invites/PrivateGameInviteReceivedData.h"

class CFlashingButton;
class CSprite;
class CTextObject;
struct RoomInfo;
struct SPrivateGameInviteReceivedData;

// "PrivateGameInviteReceivedScreen": one received private-match invitation. As a bar it slides
// down from the top with the inviter and a line of text, closes by itself after five seconds and
// takes the player to the main menu when tapped; as a card it shows both players, the room's
// picture, mode, prize and entry cost, with Accept and Decline. Accepting checks the version, the
// club membership and the medallions first.
class CPrivateGameInviteReceivedScreen : public CPopupScreenBase,
                                         public CObserver<CPlayerStatsReceivedEvent>,
                                         public CScreenDataReceiver<SPrivateGameInviteReceivedData>
{
public:
    // An untouched bar closes after this many seconds fully shown.
    static constexpr float kBarSeconds = 5.0f;

    explicit CPrivateGameInviteReceivedScreen(CGameSystemPointers* pointers);
    ~CPrivateGameInviteReceivedScreen() override;

    // --- Screen ---
    void Init(IScreenData* data) override;
    void Uninit() override;
    void Input(const SGameTime& time) override;
    void Process(const SGameTime& time) override;
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;
    void HandleEvent(CPlayerStatsReceivedEvent* event, bool& handled) override;

    // --- Commands ---
    // Acts on the button as a press whose flash has ended.
    void ActOnButton(const std::string& name);

    // --- Texts ---
    // "Has invited you to a" plus "n" before Assault and Arena rooms that are no club rooms (card
    // only), then " game" on the bar.
    static std::string BuildInviteLine(const RoomInfo& room, bool notificationBar);
    // The card's title: the mode, " Game!", "Club " and "Custom " before it as the room is, in
    // capitals.
    static std::string BuildTitle(const RoomInfo& room);

    // --- Queries ---
    bool IsNotificationBar() const { return m_bNotificationBar; }
    bool VersionsMatch() const { return m_bVersionsMatch; }
    bool IsShortOfMedallions() const { return m_bShortOfMedallions; }
    bool AreStatsShown() const { return m_bStatsShown; }
    float GetTimeShown() const { return m_fTimeShown; }
    std::string GetInviterName() const;
    std::string GetInviteLineText() const;
    std::string GetTitleText() const;
    CFlashingButton* GetAcceptButton() const { return m_pAcceptButton; }

private:
    void HandlePlayerStats(bool valid, SPlayerStats stats);
    void CreateAvatars(const RoomInfo* room);
    void Accept();
    void Decline();
    const RoomInfo* Room() const;

    CPrivateMatchInvite m_Invite;
    std::string m_sMatchID;
    std::string m_sExtra;
    uint32_t m_uRoomIndex = 0;
    bool m_bNotificationBar = false;
    bool m_bShortOfMedallions = false;
    bool m_bVersionsMatch = false;
    bool m_bStatsShown = false;
    bool m_bAnswered = false; // accepted or declined: a second answer would be a second event
    CBaseButton* m_pPendingButton = nullptr;
    CFlashingButton* m_pAcceptButton = nullptr; // under the root
    CBasePositionableObject* m_pInviterAvatar = nullptr;
    CTextObject* m_pInviterName = nullptr;
    CTextObject* m_pInviteLine = nullptr;
    CTextObject* m_pTitle = nullptr;
    float m_fTimeShown = 0.0f;
    std::string m_sInviterID;
};
