#pragma once

#include <array>
#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "Framework/NewFramework/Events/Observer.h"
#include "Game/Objects/Matchmaking/MatchData.h"
#include "Game/Objects/Matchmaking/RelayMatchEvents.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyModule.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbySlide.h"

class CCannedChatChoices;
class CCannedChatMessageDisplay;
class CCompoundSprite;
class CFlashingButton;
class CRipplingTextObject;
class CSprite;
class CSpinner;
class CSpriteChangeButton;

// After a live match both players answer the rematch question and see each other's answer. When
// both accept, the former host creates a new match through matchmaking and tells the other client
// its id, the other joins it, each drops the old relay connection, and the lobby starts over at the
// waiting step with the same opponent. A refusal, a departure or a lost connection ends the
// agreement; the player leaves with Quit.
class CLobbyModule_Rematch : public CLobbyModule, public CObserver<MatchmakingEvents::CRematchReadyEvent>
{
public:
    enum eSyncState
    {
        SYNC_WAITING = 0,   // for both answers
        SYNC_REQUESTED = 1, // the new match asked of matchmaking
        SYNC_READY = 2,     // the new match exists; the old connection is closing
        SYNC_PROCEEDING = 3 // matchmaking connects to the new match
    };
    static constexpr float kDefaultGraceSeconds = 12.0f;
    // An answer icon pops in, then holds before the hand-over may start.
    static constexpr float kIconPopSeconds = 0.4f;
    static constexpr float kIconHoldSeconds = 1.0f;
    static constexpr float kPanelPopSeconds = 0.2f;

    CLobbyModule_Rematch(eLobbyState state, eLobbyState next, const SLobbyModuleData& data);
    ~CLobbyModule_Rematch() override;

    void Enter() override;
    void Exit() override;
    void Process(const SGameTime& time) override;
    void Input(const SGameTime& time) override;
    void HandleButton(CBaseButton* button) override;
    bool HandleBackButton() override;
    void HandleEvent(MatchmakingEvents::CRematchReadyEvent* event, bool& handled) override;

    // Records and shows one player's answer; a repeated answer changes nothing.
    void SetRematchReady(int32_t player, bool accept, bool animate);
    // The hand-over, each active frame.
    void ProcessRematchSync(const SGameTime& time);
    // Connection losses are ignored for the grace time from now.
    void ResetIgnoreDCTimer();
    // A club room whose player has neither a membership nor a free entry: the club offer takes the
    // Rematch button's place.
    bool ShouldJoinClub() const;

    // The grace time from the "settings" block: "network"."rematch_grace_timer", 12 s when missing or
    // not a number.
    static float ReadGraceTime(const nlohmann::json& settings);
    // A rewarded prize doubled by the multiplier the offer gives.
    static uint32_t GetBoostedPrize(uint32_t medallions, uint32_t multiplier);

    int GetSyncState() const { return m_iSyncState; }
    int GetResponseCount() const { return m_iResponseCount; }
    float GetGraceTime() const { return m_fGraceTime; }
    float GetIgnoreDisconnectTime() const { return m_fIgnoreDCTimer; }
    const CMatchData& GetRematchMatch() const { return m_RematchMatch; }
    bool IsIconAnimating(int player) const;
    const std::string& GetTitleText() const { return m_sTitle; }
    float GetTitleY() const;
    const std::string& GetBubbleText(int player) const;
    const std::string& GetAnswerIcon(int player) const;
    bool IsCentreSpinnerShown() const;
    bool IsPlayerSpinnerShown(int player) const;
    CSpriteChangeButton* GetRematchButton() const { return m_pRematchButton; }
    CFlashingButton* GetReportButton() const { return m_pReportButton; }
    CFlashingButton* GetQuitButton() const { return m_pQuitButton; }
    bool HasReportedDisconnect() const { return m_bDisconnectReported; }
    CCannedChatChoices* GetChatChoices() const { return m_pChatChoices; }
    bool IsClubOfferShown() const { return m_pClubGroup != nullptr; }
    CCannedChatMessageDisplay* GetChatDisplay(int player) const;

private:
    struct SPlayerDisplay
    {
        CCompoundSprite* pBubble = nullptr;
        CTextObject* pBubbleText = nullptr;
        CSprite* pIcon = nullptr;
        CSpinner* pSpinner = nullptr;
        std::string sBubble;
        std::string sIcon;
        float fIconTime = -1.0f; // seconds into the icon's pop-in; below 0 when none runs
        bool bResponded = false; // this module has shown the player's answer
    };

    void BuildScreen();
    void BuildRematchButton();
    void BuildReportButton();
    void BuildPlayerDisplays();
    void BuildQuitButton();
    void BuildChat();
    void BuildClubOffer();
    void ProcessChat();
    void SetTitle(const std::string& text, float y);
    void AnimatePlayerDisplays(float dt);
    void ApplyPanelPop();
    // A live relay match: the rules give a live opponent and the game runs with a connection.
    bool IsOnline() const;
    bool HasLiveOpponent() const;
    bool CanAffordRematch() const;
    // The phrase the player's bubble shows for the answer.
    std::string ChooseBubblePhrase(int32_t player, bool accept) const;
    void ReportLostConnection();

    CBasePositionableObject* m_pMainPanel = nullptr; // owned; under the bottom edge panel
    CBasePositionableObject* m_pLeftGroup = nullptr; // owned; under the left edge panel
    CBasePositionableObject* m_pChatGroup = nullptr; // owned; under the top edge panel
    CCannedChatChoices* m_pChatChoices = nullptr;
    std::array<CCannedChatMessageDisplay*, 2> m_ChatDisplays{};
    CSpriteChangeButton* m_pRematchButton = nullptr;
    CBasePositionableObject* m_pClubGroup = nullptr; // on the main panel; only while offered
    CRipplingTextObject* m_pTitle = nullptr;
    CSpinner* m_pCentreSpinner = nullptr;
    CFlashingButton* m_pReportButton = nullptr;
    CFlashingButton* m_pQuitButton = nullptr;
    std::array<SPlayerDisplay, 2> m_Players;
    std::string m_sTitle;

    CLobbySlide m_MainSlide; // the slide in and out; inactive when none runs
    CLobbySlide m_PanelPop;  // the main panel's scale
    bool m_bPanelIn = false;
    int m_iResponseCount = 0;
    bool m_bDisconnectReported = false;
    int m_iSyncState = SYNC_WAITING;
    CMatchData m_RematchMatch;
    float m_fIgnoreDCTimer = 0.0f;
    float m_fGraceTime = kDefaultGraceSeconds;
    int32_t m_iLastWinner = -1; // of the match just played; leaving rewrites the lobby's winner
};
