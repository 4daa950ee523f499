#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>

class CDownloadedSprite;
class CGameSystemPointers;
struct SStarterPackPopupData;
struct SGameTime;

// Schedules advertising and prompts.
class C_AdHandler
{
public:
    explicit C_AdHandler(CGameSystemPointers* pointers);
    virtual ~C_AdHandler();
    C_AdHandler(const C_AdHandler&) = delete;
    C_AdHandler& operator=(const C_AdHandler&) = delete;

    // Prepares the advertising providers the server settings name; this platform shows no ads.
    void SetupAdProviders() {}
    // A match started, or ended with the result; the scheduler counts matches between ads. With
    // no ads on this platform it counts only.
    void GameStarted() { ++m_uGamesStarted; }
    void GameEnded(bool won, bool tutorial);
    uint32_t GetGamesEnded() const { return m_uGamesEnded; }

    // The prompt to back the player's data up online. The first time, when the settings allow it,
    // it opens the online session to create an account; otherwise it shows "SignInPopup". Either
    // way the profile records the prompt as seen, so it is offered once, and is saved.
    void ShowSignInPrompt();
    // "SignInPopup" over every screen, its login reported as opened from the origin; nothing when
    // one is open already. Whether it opened one.
    bool OpenSignInPopup(const std::string& origin);
    // The question whether the game may send notifications; the main menu hears the answer
    // ("ConfirmYesNotifications" or "ConfirmNoNotifications") and keeps it in the profile. False,
    // with nothing shown, when no main menu is there to hear it.
    bool ShowPushNotesPrompt();

    // --- Adverts; this platform has no provider, so none can be shown ---
    // Whether an advert of the kind ("medallions", "energy", "interstitial") can be shown.
    virtual bool CanShowAds(const std::string& /*kind*/) const { return false; }
    // Whether the next battle should be preceded by the offer of a rewarded advert.
    virtual bool IsWaitingForVideoPrompt() const { return false; }
    // Opens the rewarded-advert popup for the reward; with no provider it answers "no advert
    // available" (CAdWillNotShow). The request was made: always true.
    bool ShowRewardedAd(const std::string& rewardType, const std::string& origin);
    // The cross-promotion prompt: the promotion tagged "landscape" in "CrossPromoPopup", when the
    // online services have downloaded one. Answers whether it opened.
    bool ShowCrossPromoPopup();
    // The starter pack offer: "StarterPackPopup" for the product, queued over the menu once the
    // offer is marked seen and the profile saved.
    void ShowStarterPackPopup(const std::string& productId);
    // What the starter pack popup shows for the product: its title, words, layout and offsets.
    static SStarterPackPopupData* MakeStarterPackPopupData(const std::string& productId);
    // The starter pack offer as the menu schedules it: shown when it starts, and once more when
    // less than a day of its time limit is left; never once bought, nor without server time, nor
    // to a player without kOfferBattleScore. Whether it asked for the popup.
    bool ShowStarterPackPrompt();
    // The cross promotion as the menu schedules it: the "landscape" promotion, at most once in
    // kCrossPromoIntervalMs (counted from the profile's TNCrossPromo, which an offer also moves on,
    // so the two never come one after the other), with server time, to a player with
    // kOfferBattleScore. Whether it opened.
    bool ShowCrossPromoPrompt();
    // What the idle main menu asks for when nothing is up: the starter pack offer, else the cross
    // promotion, else a live event's card. Whether it asked for one.
    bool ShowMenuPrompt();
    // The welcome offer of a running welcome event: its picture is downloaded first, and the popup
    // shows once it is ready (nothing when it fails). A second call while one loads does nothing.
    void ShowWelcomePopup();
    // The card of a live event that announces itself ("EventInfoPopup"), asked of the main menu's
    // popup queue: the first running information event, or multiplier or limited-time room event
    // that asks for its popup, which the player has not seen and may see. Each event is asked for
    // at most once a run, so one that cannot open is not asked for again. Whether it asked.
    bool ShowEventInfoPrompt();
    // Per frame: drives the welcome picture's download.
    void Process(const SGameTime& time);
    // The welcome picture still loading; null when none.
    CDownloadedSprite* GetWelcomeSprite() const { return m_pWelcomeSprite.get(); }

    // An advert that ended without its provider saying so.
    void AdEndedWithoutNotification() { m_bAdInProgress = false; }
    bool IsAdInProgress() const { return m_bAdInProgress; }
    // Reported with a declined offer.
    std::string GetProviderName() const { return "none"; }

    CGameSystemPointers* m_pGamePointers = nullptr;
    bool m_bAdInProgress = false;
    // Whether the sign-in prompt offers to create an account (server settings' "profile").
    bool m_bAttemptCreateAccount = true;
    // The product the club starter-pack offer sells.
    std::string m_sClubStarterPackProductId = "ClubStarterPack";
    // The product of the starter pack it offers; empty until set.
    std::string m_sStarterPackProductId;
    // What the menu offers when nothing set another product.
    static constexpr const char* kStarterPackProductId = "StarterPack";
    // A new player meets the game before it sells to them: the battle score the offers wait for,
    // the one the sign-in prompt waits for too.
    static constexpr uint64_t kOfferBattleScore = 100;
    // The least time between two cross promotions.
    static constexpr uint64_t kCrossPromoIntervalMs = 24ull * 60 * 60 * 1000;

private:
    // The welcome popup with the ready picture, which it then owns.
    void OpenWelcomePopup();

    std::unique_ptr<CDownloadedSprite> m_pWelcomeSprite;
    std::string m_sWelcomeMessage;
    int32_t m_iWelcomeY = 0;
    int32_t m_iStarterPackDays = -1;        // the offer's time limit, read once; -1 before
    std::set<std::string> m_EventInfoAsked; // the ids of the events whose card was asked for
    uint32_t m_uGamesStarted = 0;
    uint32_t m_uGamesEnded = 0;
};
