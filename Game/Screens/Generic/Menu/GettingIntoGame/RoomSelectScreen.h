#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Graphics/Objects/DynamicScrollerDelegate.h"
#include "Game/Events/GameStateCheckCompleteEvent.h"
#include "Game/Events/SKUFieldUpdatedEvent.h"
#include "Game/Events/SKUSettingsProcessed.h"
#include "Game/Events/ScreenResizedEvent.h"
#include "Game/Screens/Generic/Menu/MainMenuSubScreen.h"
#include "Game/Screens/Generic/Menu/MenuScreenData.h"
#include "Game/Screens/RootedScreen.h"

class CDeck;
class CFlashingButton;
class CFlipCard;
class CFont;
class CPoppingObject;
class CSpriteButtonFromTexture;
class CRoomDataList;
class CRoomScrollerItem;
class CSprite;
class CTextObject;
struct RoomInfo;
struct SRuleSetInfo;

// The arena rooms of one game mode as a deck of cards, "RoomSelectScreen". A room's entry button
// runs the checks for entering (internet, account, club, medallions or a ticket), then the screen
// slides out and opens the matchmaking screen for that room. The main menu opens it with an
// SMatchMakingScreenData; the lobby sends the player back with an SRoomSelectScreenData.
class CRoomSelectScreen : public CRootedScreen,
                          public CMainMenuSubScreen,
                          public CDynamicScrollerDelegate,
                          public CObserver<CGameStateCheckCompleteEvent>,
                          public CObserver<CSKUFieldUpdatedEvent>,
                          public CObserver<CSKUSettingsProcessed>,
                          public CObserver<ScreenResizedEvent>
{
public:
    enum eRoomSelectState
    {
        SlideIn = 0,
        SlideOut = 1,
        Shown = 2,
        Away = 3,
        AwaitSettings = 4,
        Ready = 5
    };

    // --- Rules of the deck, free of the scene ---
    // What the starting card is chosen from, one entry per card in deck order.
    struct SCardFacts
    {
        std::string name;
        bool affordable = false;
        bool club = false;
    };
    // The card the deck starts on when it has no remembered card; a card named after the
    // wanted room wins in every case. 0 for an empty deck.
    static int ChooseStartingCard(const std::vector<SCardFacts>& cards, int gameMode, const std::string& wantedRoom);
    // One dot per two cards; the lit dot follows the centre card.
    static int GetScrollDotCount(int cards) { return (cards + 1) / 2; }
    static int GetLitScrollDot(int centreCard) { return centreCard / 2; }
    // Order by "order", a plain room before a club room of the same order.
    static bool RoomSort(const RoomInfo* a, const RoomInfo* b);
    // The population shown for a room: the services' count scaled, lifted to the configured range
    // when low, rounded down to the precision (at least 1) and capped. random: a draw of rand().
    static uint64_t GetActivePlayerCount(uint64_t stored, const CRoomDataList& settings, int32_t random);

    // What entering a room needs to know of the player and the machine.
    struct SEntryFacts
    {
        bool online = true;
        bool signedIn = true;
        bool clubMember = false;
        bool freeClubEntry = false; // the server time is known and a free entry is at hand
        uint64_t medallions = 0;
        uint32_t tickets = 0;
        bool watchAd = false;
        uint64_t now = 0;
    };
    enum eEntryCheck
    {
        ENTRY_NOT_CONNECTED, // "NOT CONNECTED!"
        ENTRY_SIGN_IN,       // the sign-in prompt
        ENTRY_CLUB_JOIN,     // the club-join popup is queued
        ENTRY_WATCH_AD,      // entry paid by an advertisement
        ENTRY_ENTER,         // the screen slides out towards matchmaking
        ENTRY_OUT_OF_TIME,   // a limited-time room outside its time: nothing happens
        ENTRY_STORE          // too few medallions: the store
    };
    static eEntryCheck CheckEntry(const RoomInfo& room, const SEntryFacts& facts);
    // The first label on a card's entry button.
    static std::string GetEntryLabel(const RoomInfo& room, const SEntryFacts& facts);

    // --- The cross promotion ---
    // The room an arena promotion promotes, and where its button leads.
    struct SArenaPromoData
    {
        std::string roomName;
        std::string url;
    };
    // What the promotions manager holds of one promotion.
    struct SPromotionFacts
    {
        std::string textureName;
        std::vector<std::string> tags;
        std::string link;
    };
    // The promoted room is named by the first tag that holds "arena_", after its first six
    // characters; the link is the promotion's.
    static SArenaPromoData ReadArenaPromotion(const SPromotionFacts& promotion);

    // --- Screen ---
    explicit CRoomSelectScreen(CGameSystemPointers* pointers);
    ~CRoomSelectScreen() override;

    void Init(IScreenData* data) override;
    void Uninit() override;
    void Show() override;
    void Process(const SGameTime& time) override;
    void Input(const SGameTime& time) override;
    // The scene, then the panel of the wait for the settings over it.
    void Draw() override;
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;
    void HandleButton(CBaseButton* button);
    bool CloseToScreen(const std::string& name, IScreenData* data) override;
    void CloseToMenu() override;
    void Close() override;
    bool ReShow();
    // Opens the matchmaking screen for the selected card.
    bool GoToMatchMakingScreen(bool unloadSelf);
    // The club was bought: the rooms are built again, so club rooms lose their "Join Club" labels.
    void ClubPurchaseComplete();
    void HandleEvent(CGameStateCheckCompleteEvent* event, bool& handled) override;
    void HandleEvent(ScreenResizedEvent* event, bool& handled) override;
    // The rooms or their rules changed on the services: the player is told the rooms reload.
    void HandleEvent(CSKUFieldUpdatedEvent* event, bool& handled) override;
    // Fresh settings were applied: a screen waiting for them builds its rooms now.
    void HandleEvent(CSKUSettingsProcessed* event, bool& handled) override;
    // The rooms are built from the settings at hand once the services took this long to answer;
    // the wait says so after the first second.
    static constexpr float kSettingsWaitLimit = 5.0f;
    static constexpr float kSettingsPanelDelay = 1.0f;
    static constexpr const char* kLoadingRoomsText = "Loading battle rooms...";
    // Whether a change of the rooms' rules may be shown now: the screen is up, nothing waits on a
    // press and the menu has no popup open or queued.
    bool AllowGameRuleUpdate();
    static constexpr const char* kReachabilityChangedMessage =
        "Room availability changed!\n\nThe battle rooms will be reloaded.";
    static constexpr const char* kRulesUpdatedMessage =
        "Game rules have been updated!\n\nThe battle rooms will be reloaded.";

    // --- Queries ---
    int GetState() const { return m_eState; }
    bool IsLoadingPanelShown() const;
    CDeck* GetDeck() const { return m_pDeck; }
    CFlashingButton* GetBackButton() const { return m_pBackButton; }
    const std::vector<CSprite*>& GetScrollDots() const { return m_vScrollDots; }
    const std::string& GetPendingAction() const { return m_sPendingAction; }
    int GetSelectedCard() const { return m_iSelectedCard; }
    int GetCentreCard() const { return m_iCentreCard; }
    CRoomScrollerItem* GetCard(int index) const;
    // The time banner's place on a card, along its foot below the population.
    static constexpr float kTimerBannerY = 106.0f;
    // The card's text of active players.
    std::string GetActivePlayerString(uint32_t roomIndex) const;
    // Whether the card's picture has a header above the rule name (all but pictures 20 to 22).
    static bool HasRoomHeader(int imageIndex);
    // The front's rule name: the rule set's front name, else the localised name of its first rule.
    std::string GetRuleName(const RoomInfo& room) const;
    // The rule set's icon in the "rule_icons" sheet: its own, else the first rule's; empty without.
    std::string GetRuleIcon(const RoomInfo& room) const;
    // What the room takes away, as an icon: no bonus tower, restricted towers, or a club's card
    // battle; empty for none. One stands in the place, the most telling first.
    static std::string GetRestrictionIcon(const RoomInfo& room);
    static constexpr const char* kArenaRulesMessage =
        "1) Medallion entry fee to each arena.\n2) Winner takes all.\n3) Keep an eye out for Club Arenas as they have "
        "special new rulesets and maps to play with.\n\nGet medallions by winning, playing Assault or Defensive modes, "
        "watching videos, or from the Store.";
    // The arena's rules on the player's first visit to the arenas; false when not shown.
    bool ShowArenaInfoPopup();
    // The card promotion is queued for a spotlight card the player lacks (or whose successor the
    // player lacks), at once for a new card and again a day after the last promotion.
    static constexpr uint64_t kCardPromotionRepeatMs = 86400000ull;
    static bool ShouldPromoteCard(uint64_t nowMs, uint64_t lastTimeMs, const std::string& lastCard,
                                  const std::string& spotlight, bool spotlightUnlocked, bool nextLockedOrUnknown);
    // Queues "CardPromotionPopup" in the card battles; false when it did not.
    bool ShowCardPromotionPopup();
    // Queues "NewCardPopup" for each new card whose unlock popup was not seen; the count queued.
    int ShowNewCardPopups();
    // Opens "SignInPopup" for a room that needs an account.
    void ShowSignInPrompt();
    // Explains club rooms to a non-member trying one for free, once: false when the player has
    // tried one before, and the entry goes on at once. Its OK enters; CANCEL stays.
    bool ShowClubInfoPopup();
    // The offer of a rewarded video before a battle: energy while the player has less than the
    // most, else medallions; empty title when none is offered.
    struct SVideoPrompt
    {
        std::string title;
        std::string message;
        std::string action;
    };
    static SVideoPrompt ChooseVideoPrompt(bool waitingForPrompt, bool canShowAds, uint64_t energy, uint64_t maxEnergy);
    // Opens the video prompt once per screen; false when it did not (adverts unavailable here).
    bool ShowVideoPrompt();
    bool WasVideoPromptShown() const { return m_bVideoPromptShown; }
    CBaseButton* GetUpgradesButton() const { return m_pUpgradesButton; }
    // Turns a card between its entry and its rules; any other card showing its rules turns back.
    void FlipCard(int index);
    // The screen a bottom or side button leads to ("Leaderboard", "Deck", "Upgrades"); null for
    // any other name.
    static const char* GetScreenForButton(const std::string& name);
    CFlashingButton* GetLeaderboardButton() const { return m_pLeaderboardButton; }
    CFlashingButton* GetBottomButton() const { return m_pBottomButton; }
    CPoppingObject* GetBottomPopper() const { return m_pBottomPopper; }
    CPoppingObject* GetCrossPromoPopper() const { return m_pCrossPromoPopper; }
    CSpriteButtonFromTexture* GetCrossPromoButton() const { return m_pCrossPromoButton; }
    const SArenaPromoData& GetPromotion() const { return m_Promotion; }
    // Forgets the statics that carry one visit over to the next.
    static void ResetForTests();

    static SMatchMakingScreenData s_matchmakingData;
    static int s_iStartingItem;
    static int s_eLastGameMode;
    static std::map<std::string, uint64_t> s_roomPlayers;

protected:
    // Opens the registry's screen of the name under the parent (tests see what would open).
    virtual CBaseScreen* OpenScreen(CBaseScreen* parent, const std::string& name, IScreenData* data, float depth);
    // Whether the machine can reach the services.
    virtual bool IsOnline() const;
    // Asks the services for fresh settings: true while they are on their way, false when none
    // will come (settings never set up, or a request that ended at once).
    virtual bool PollSettings();
    // Hands the settings at hand to the room and rule lists again, before the rooms are rebuilt.
    virtual void ReapplySettings();
    // The promotion tagged "arena" of the promotions manager; nothing without one.
    virtual std::optional<SPromotionFacts> FindArenaPromotion() const;

private:
    void CreateObjects();
    void DeleteObjects();
    // Fresh settings first when the services can give them, else the rooms at once.
    void AwaitSettingsOrBuild();
    // The rooms from the settings at hand; a scene still standing is replaced.
    void EndSettingsWait();
    // Step of the frame while the settings are awaited.
    void ProcessSettingsWait(float frameTime);
    void CreateLoadingPanel();
    // The promoted room's button beside the bottom one, hidden until its card is centred.
    void CreateCrossPromotion(float w, float h);
    // Step of the frame: the promoted room's card in the centre swaps the bottom button for the
    // promotion's, and back.
    void SwapCrossPromotion();
    // Sends the promotion's click and opens its link.
    void OpenPromotion(const std::string& url);
    void CreateRoomList(CBasePositionableObject* parent);
    CRoomScrollerItem* CreateRoomCard(const RoomInfo& room, const SEntryFacts& facts);
    // The entry button's labels: what the press costs, or what it does instead.
    void AddEntryLabels(CRoomScrollerItem& item, const RoomInfo& room, const SEntryFacts& facts);
    // The layout of a card's face by the room's kind: the face turning in, else the one turning away.
    static const char* GetCardFaceLayout(const RoomInfo& room, bool turningIn);
    // The card's turning faces over its two sides: side 0 the front, side 1 the rules.
    CFlipCard* MakeCardFlip(const RoomInfo& room, CBasePositionableObject* front, CBasePositionableObject* back) const;
    // The rule set's icon and the room's restriction on the card's front, each only with its art.
    void AddRuleIcons(CRoomScrollerItem& item, const RoomInfo& room, const CSprite* face);
    // One icon of the "rule_icons" sheet on the card's front; null when the sheet lacks it.
    CSprite* AddRuleIcon(CRoomScrollerItem& item, const std::string& cell, CVec2 at);
    // The room's rule set, or null when the list has none of its name.
    const SRuleSetInfo* RuleSetOf(const RoomInfo& room) const;
    std::shared_ptr<CFont> CardFont(const char* name) const;
    // "Awakens in:" with the time until the room starts.
    std::string GetAwakeningText(const RoomInfo& room, uint64_t now) const;
    // A span of time as the card tells it, in at most two parts ("1h 5m").
    std::string GetDurationText(uint64_t milliseconds) const;
    // Each frame: a waiting card counts down and opens when its room begins; a running
    // limited-time card tells its time left, and greys out for good when the room is over.
    void RefreshCards(uint64_t now);
    // At rest only the cards the window shows whole are drawn; while the deck moves all slide.
    void HideCutCards();
    void RequestPlayerCounts();
    SEntryFacts GatherEntryFacts(const RoomInfo& room) const;
    void EnterRoom(CBaseButton* button);
    void ProcessTransOutEnd();
    void ProcessSlide();
    void ShowAlert(const std::string& title, const std::string& message);
    // "ROOM UPDATE": its OK reloads the rooms.
    void ShowRoomsReloadAlert(const std::string& message);
    bool IsAlertOpen();
    // Step of the frame: a change of the internet's reach while the rooms are up asks to reload.
    void CheckReachability();
    CBaseScreen* ParentOrSelf();
    CBaseScreen* Root();
    class CMainMenuScreen* FindMainMenu();

    CBasePositionableObject* m_pLeftGroup = nullptr;
    CBasePositionableObject* m_pRoomsRoot = nullptr;
    CDeck* m_pDeck = nullptr;
    CFlashingButton* m_pBackButton = nullptr;
    CFlashingButton* m_pLeaderboardButton = nullptr;
    CFlashingButton* m_pBottomButton = nullptr; // the tower shop's or the deck editor's
    CBasePositionableObject* m_pRightGroup = nullptr;
    CBasePositionableObject* m_pBottomGroup = nullptr;
    CPoppingObject* m_pBottomPopper = nullptr; // holds the tower shop's or the deck editor's button
    CPoppingObject* m_pCrossPromoPopper = nullptr;
    CSpriteButtonFromTexture* m_pCrossPromoButton = nullptr; // "CrossPromo"
    SArenaPromoData m_Promotion;
    CTextObject* m_pEmptyText = nullptr;
    std::unique_ptr<CBasePositionableObject> m_pLoadingPanel; // "Loading battle rooms..." and a spinner
    float m_fSettingsWait = 0.0f;
    int m_eState = SlideIn;
    int m_iTransition = -1;
    std::string m_sPendingAction;
    CBaseButton* m_pPendingButton = nullptr;
    int m_iSelectedCard = -1;
    int m_iCentreCard = 0;
    bool m_bHasTicket = false;
    bool m_bEnteredViaAd = false;
    std::vector<CSprite*> m_vScrollDots;
    std::vector<CRoomScrollerItem*> m_vCards;
    bool m_bRoomsCreated = false;
    bool m_bShowNewTowers = false;
    bool m_bVideoPromptShown = false;
    bool m_bVideoAccepted = false;
    bool m_bNewCardsChecked = false;
    CBaseButton* m_pUpgradesButton = nullptr;
    bool m_bCloseRequested = false;
    bool m_bOffline = false;               // the last answer of the reachability check
    CBaseScreen* m_pAlertScreen = nullptr; // the alert opened last; compared, never followed
};
