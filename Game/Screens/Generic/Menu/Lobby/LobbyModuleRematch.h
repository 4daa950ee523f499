#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "Framework/NewFramework/AdServer/AdEndedEvent.h"
#include "Framework/NewFramework/AdServer/AdListener.h"
#include "Framework/NewFramework/AdServer/AdRewardEvent.h"
#include "Framework/NewFramework/Events/Observer.h"
#include "Game/Events/AdWillNotShow.h"
#include "Game/Events/BonusXpFromAdEvent.h"
#include "Game/Events/OpenClanChatEvent.h"
#include "Game/Events/ScreenResizedEvent.h"
#include "Game/Objects/Matchmaking/MatchData.h"
#include "Game/Objects/Matchmaking/RelayMatchEvents.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyChat.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyModule.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbySlide.h"

class CCannedChatChoices;
class CCannedChatMessageDisplay;
class CCompoundSprite;
class CFlashingButton;
class CPlayerProfileV1;
class CPoppingObject;
class CRipplingTextObject;
class CSprite;
class CSpinner;
class CSpriteChangeButton;
class CXPDisplayObject;

// After a live match both players answer the rematch question and see each other's answer. When
// both accept, the former host creates a new match through matchmaking and tells the other client
// its id, the other joins it, each drops the old relay connection, and the lobby starts over at the
// waiting step with the same opponent. A refusal, a departure or a lost connection ends the
// agreement; the player leaves with Quit. Around the question it shows both players' figures, the
// power experience the match earned, the multipliers still to win, the clan keys and the offers
// that go with the end of a match (a doubled prize, bonus experience, the club, sharing).
class CLobbyModule_Rematch : public CLobbyModule,
                             public IAdListener,
                             public CObserver<CAdRewardEvent>,
                             public CObserver<CAdEndedEvent>,
                             public CObserver<CAdWillNotShow>,
                             public CObserver<COpenClanChatEvent>,
                             public CObserver<ScreenResizedEvent>,
                             public CObserver<MatchmakingEvents::CRematchReadyEvent>,
                             public CObserver<CBonusXpFromAdEvent>
{
public:
    // One line of the experience panel: the power category (0 for universal experience), the node
    // that pops it in and its counting display.
    struct SPowerItem
    {
        uint64_t category = 0;
        CPoppingObject* pPopper = nullptr;
        CXPDisplayObject* pDisplay = nullptr;
    };
    // The five bonus-experience advertisement values a profile keeps.
    struct SXpAdRecord
    {
        int32_t inventory = 0;
        int32_t gamesSinceDecline = 0;
        uint64_t lastRefill = 0;
        int32_t declines = 0;
        uint64_t lastDecline = 0;
    };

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
    void HandleEvent(ScreenResizedEvent* event, bool& handled) override;
    void HandleEvent(MatchmakingEvents::CRematchReadyEvent* event, bool& handled) override;
    void HandleEvent(CAdRewardEvent* event, bool& handled) override;
    void HandleEvent(CAdEndedEvent* event, bool& handled) override;
    void HandleEvent(CAdWillNotShow* event, bool& handled) override;
    void HandleEvent(COpenClanChatEvent* event, bool& handled) override;
    void HandleEvent(CBonusXpFromAdEvent* event, bool& handled) override;
    void AdStarted() override;
    void AdEnded(bool completed, eAdWatchType type) override;

    // Pops the experience items in one after another from the delay on, each counting a moment
    // after it appears.
    void PopInPowersXpDisplays(float delay);
    // Once the experience items are in: the offer of bonus experience for an advertisement.
    void CheckAndShowBonusXPPopup();
    // Once an advertisement both paid out and ended: its reward.
    void ProcessAdReward();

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
    // An amount earned under a multiplier as what it would have been without (truncated) and
    // what the multiplier added. A multiplier that is not a positive number counts as 1.
    static std::pair<long long, long long> SplitXp(int64_t amount, float multiplier);
    // The item's label, long or short; empty for a category outside Track to Economy.
    static const char* PowerItemLabel(uint64_t category, bool longForm);
    // The offer's inventory grown by the whole intervals passed since the last refill.
    static void RefillXpAdInventory(SXpAdRecord& record, uint64_t now);
    // Whether a player who declined may be offered again; counts the game.
    static bool IsXpAdOfferAllowed(SXpAdRecord& record, uint64_t now);
    static SXpAdRecord ReadXpAdRecord(const CPlayerProfileV1& profile);
    static void WriteXpAdRecord(const SXpAdRecord& record, CPlayerProfileV1& profile);
    // Empties the last match's experience changes.
    static void ClearLastXpChanges();
    // The double-prize conditions: a win, advertisements for "medallions", an Assault or Defense
    // room and medallions won.
    bool CanOfferDoublePrize() const;
    // The clan keys conditions (the winner's clan is not the loser's, and so on).
    bool ShouldPlayKeyAnimation() const;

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
    CCannedChatChoices* GetChatChoices() const { return m_pChat ? m_pChat->GetChoices() : nullptr; }
    bool IsClubOfferShown() const { return m_pClubGroup != nullptr; }
    CCannedChatMessageDisplay* GetChatDisplay(int player) const;
    const std::vector<SPowerItem>& GetPowerItems() const { return m_PowerItems; }
    CPoppingObject* GetXpPanel() const { return m_pXpPanel; }
    CPoppingObject* GetMultiplierPanel() const { return m_pMultiplierPanel; }
    // The multipliers the panel has a row for, largest first.
    const std::vector<int>& GetMultiplierRows() const { return m_MultiplierRows; }
    CPoppingObject* GetDoublePrizePanel() const { return m_pDoublePrizePanel; }
    CSpriteChangeButton* GetDoublePrizeButton() const { return m_pDoublePrizeButton; }
    CPoppingObject* GetSharePanel() const { return m_pSharePanel; }
    CFlashingButton* GetShareButton() const { return m_pShareButton; }
    CCompoundSprite* GetFigure(int player) const;
    bool IsBonusXpCheckDone() const { return m_bBonusCheckDone; }
    bool IsBonusXpOfferMade() const { return m_bBonusXpOfferMade; }
    // The last bonus offer: the universal bonus and the bonus per category.
    long long GetOfferedUniversalBonus() const { return m_llOfferedUniversalBonus; }
    const CBonusXpFromAdEvent::CategoryMap& GetOfferedBonuses() const { return m_OfferedBonuses; }
    // The medallions the last doubled prize added.
    long long GetLastDoubledPrize() const { return m_llLastDoubledPrize; }

private:
    struct SPlayerDisplay
    {
        CCompoundSprite* pBubble = nullptr;
        CCompoundSprite* pFigure = nullptr;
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
    void BuildSharePanel();
    void BuildXpPanel();
    void BuildPowerItems();
    void BuildMultiplierPanel();
    void BuildDoublePrizePanel();
    void AddPowerItem(uint64_t category, int64_t amount, float multiplier, float y, bool longLabels);
    void PlaceEdgeButtons();
    void PopOutPanels();
    void SendEveryplayAnalytics();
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
    std::unique_ptr<CLobbyChat> m_pChat;             // under the top edge panel
    CPoppingObject* m_pSharePanel = nullptr;         // on the main panel; only when sharing is possible
    CFlashingButton* m_pShareButton = nullptr;
    CBasePositionableObject* m_pXpGroup = nullptr; // owned; under the left or right edge panel
    CPoppingObject* m_pXpPanel = nullptr;
    CCompoundSprite* m_pXpIcon = nullptr;
    CBasePositionableObject* m_pMultiplierGroup = nullptr; // owned; under the other edge panel
    CPoppingObject* m_pMultiplierPanel = nullptr;
    std::vector<int> m_MultiplierRows;
    CPoppingObject* m_pDoublePrizePanel = nullptr; // owned; under the top edge panel
    CSpriteChangeButton* m_pDoublePrizeButton = nullptr;
    std::vector<SPowerItem> m_PowerItems; // under the experience panel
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

    // The advertisements' progress.
    bool m_bRewardReceived = false;
    bool m_bAdEnded = false;
    bool m_bBonusXpOfferMade = false;
    bool m_bBonusXpEventReceived = false;
    bool m_bBonusXpAdOver = false;
    bool m_bBonusCheckDone = false;
    long long m_llOfferedUniversalBonus = 0;
    CBonusXpFromAdEvent::CategoryMap m_OfferedBonuses;
    long long m_llLastDoubledPrize = 0;
};
