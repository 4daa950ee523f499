#pragma once

#include <cstdint>
#include <string>

#include "Framework/NewFramework/Events/Observer.h"
#include "Game/Events/BattleScoreUpdated.h"
#include "Game/Events/EnergyUpdated.h"
#include "Game/Events/HideBuyInGameCurrencyButtonsEvent.h"
#include "Game/Events/HideEarnEnergyEvent.h"
#include "Game/Events/HideEarnMedallionsEvent.h"
#include "Game/Events/MedallionsUpdated.h"
#include "Game/Events/ShowBuyInGameCurrencyButtonsEvent.h"
#include "Game/Events/ShowEarnEnergyEvent.h"
#include "Game/Events/ShowEarnMedallionsEvent.h"
#include "Game/Events/ShowOverlayBattlescore.h"
#include "Game/Events/ShowOverlayOpenTokens.h"
#include "Game/Events/ShowPlayerStatsOverlay.h"
#include "Game/Screens/QuibsBaseScreen.h"

class CColouredQuad;
class CPlayerProfileV1;
class CSpriteChangeButton;
class CTextObject;

// The currency bar over the menus: the player's medallions, energy, battle score and open
// tournament tokens, with the buttons that buy medallions and energy in the store and, beside
// them, the ones that earn them by watching an advert (no provider serves this platform, so their
// press is answered "no advert available"). The main menu keeps it as a child;
// other screens steer it only through events (in or away, counters, buttons) and the few calls
// below. Totals are 64-bit and saturate: a counter shows the largest value, never a wrapped one.
class CPlayerStatsOverlayScreen : public CQuibsBaseScreen,
                                  public CObserver<CShowPlayerStatsOverlay>,
                                  public CObserver<CMedallionsUpdated>,
                                  public CObserver<CEnergyUpdated>,
                                  public CObserver<CBattleScoreUpdated>,
                                  public CObserver<CShowOverlayBattlescore>,
                                  public CObserver<CShowOverlayOpenTokens>,
                                  public CObserver<CShowEarnEnergyEvent>,
                                  public CObserver<CHideEarnEnergyEvent>,
                                  public CObserver<CShowEarnMedallionsEvent>,
                                  public CObserver<CHideEarnMedallionsEvent>,
                                  public CObserver<CShowBuyInGameCurrencyButtonsEvent>,
                                  public CObserver<CHideBuyInGameCurrencyButtonsEvent>
{
public:
    // The states ChangeState knows: in view, or slid away above the screen.
    enum eOverlayState : int32_t
    {
        OVERLAY_SHOWN = 0,
        OVERLAY_HIDDEN = 1
    };
    // Seconds the bar takes to slide fully in or out.
    static constexpr float kSlideTime = 0.25f;

    explicit CPlayerStatsOverlayScreen(CGameSystemPointers* pointers);
    ~CPlayerStatsOverlayScreen() override;

    // --- Screen ---
    // Builds the bar from the profile's totals, in view, and starts listening.
    void Init(IScreenData* data) override;
    void Uninit() override;
    // Slides towards the state's place by frame time.
    void Process(const SGameTime& time) override;
    void Input(const SGameTime& time) override;
    void Draw() override;
    // A buy button asks the main menu for the store, opened on that currency's cheapest offer; an
    // earn button asks for a rewarded advert of that currency.
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;

    // --- Commands ---
    // Moves the bar to a state; an unknown state is logged and ignored.
    void ChangeState(int32_t state);
    void ShowBattleScore()
    {
        m_bBattleScoreShown = true;
        RefreshCounters();
    }
    void HideBattleScore()
    {
        m_bBattleScoreShown = false;
        RefreshCounters();
    }

    // --- Events ---
    // The medallions event is a cue to read the profile's totals again.
    void HandleEvent(CShowPlayerStatsOverlay* event, bool& handled) override;
    void HandleEvent(CMedallionsUpdated* event, bool& handled) override;
    void HandleEvent(CEnergyUpdated* event, bool& handled) override;
    void HandleEvent(CBattleScoreUpdated* event, bool& handled) override;
    void HandleEvent(CShowOverlayBattlescore* event, bool& handled) override;
    void HandleEvent(CShowOverlayOpenTokens* event, bool& handled) override;
    void HandleEvent(CShowEarnEnergyEvent* event, bool& handled) override;
    void HandleEvent(CHideEarnEnergyEvent* event, bool& handled) override;
    void HandleEvent(CShowEarnMedallionsEvent* event, bool& handled) override;
    void HandleEvent(CHideEarnMedallionsEvent* event, bool& handled) override;
    void HandleEvent(CShowBuyInGameCurrencyButtonsEvent* event, bool& handled) override;
    void HandleEvent(CHideBuyInGameCurrencyButtonsEvent* event, bool& handled) override;

    // --- Queries ---
    int32_t GetState() const { return m_iState; }
    // 0 fully away, 1 fully in view.
    float GetSlide() const { return m_fSlide; }
    // The totals plus what the last show event held back, saturating.
    uint64_t GetShownMedallions() const;
    uint64_t GetShownEnergy() const;
    uint64_t GetBattleScore() const { return m_uBattleScore; }
    uint64_t GetOpenTokens() const { return m_uOpenTokens; }
    bool IsBattleScoreShown() const { return m_bBattleScoreShown; }
    bool IsOpenTokensShown() const { return m_bOpenTokensShown; }
    bool IsEarnEnergyShown() const { return m_bEarnEnergyShown; }
    bool IsEarnMedallionsShown() const { return m_bEarnMedallionsShown; }
    bool AreBuyButtonsShown() const { return m_bBuyButtonsShown; }
    // The buy button of the medallions or the energy counter; null for another counter.
    CSpriteChangeButton* GetBuyButton(int counter) const;
    // Whether a buy button can be seen and pressed now: shown by the events, and the main menu it
    // would ask for the store idle (any other screen over the menu would swallow the request).
    bool AreBuyButtonsLive() const;
    // The product the store opens on for the counter's buy button; empty for another counter.
    static const char* BuyProductFor(int counter);
    // The earn button of the medallions or the energy counter; null for another counter.
    CSpriteChangeButton* GetEarnButton(int counter) const;
    // Whether the counter's earn button can be seen and pressed now: shown by its events.
    bool IsEarnButtonLive(int counter) const;
    // The reward an earn button's advert is for: "medallions" or "energy"; null for another counter.
    static const char* EarnRewardFor(int counter);
    // The text a counter shows now.
    const std::string& GetCounterText(int index) const;
    // Where a counter's text stands on the screen while the bar is in view, in design points.
    static CVec2 CounterCentre(int counter);

    // Whether the bar takes input; the room select clears it while an advertisement runs.
    bool m_bInputEnabled = true;

    // The counters' texts, in this order.
    enum eCounter : int32_t
    {
        COUNTER_MEDALLIONS = 0,
        COUNTER_ENERGY = 1,
        COUNTER_BATTLE_SCORE = 2,
        COUNTER_OPEN_TOKENS = 3,
        COUNTER_COUNT = 4
    };

private:
    void SubscribeAll();
    void UnsubscribeAll();
    void RefreshCounters();
    void ReadProfile(const CPlayerProfileV1& profile);
    void PlaceBuyButtons();
    // Whether the main menu the buttons would ask is idle (or there is none).
    bool IsMenuIdle() const;
    // The advert for the counter's reward, and word when none can be shown.
    void AskForAdvert(int counter);

    CBasePositionableObject m_Root;
    CColouredQuad* m_pBar = nullptr; // owned by m_Root
    CTextObject* m_pCounterTexts[COUNTER_COUNT] = {};
    CSpriteChangeButton* m_pBuyMedallions = nullptr;  // owned by m_Root
    CSpriteChangeButton* m_pBuyEnergy = nullptr;      // owned by m_Root
    CSpriteChangeButton* m_pEarnMedallions = nullptr; // owned by m_Root
    CSpriteChangeButton* m_pEarnEnergy = nullptr;     // owned by m_Root
    std::string m_sCounterTexts[COUNTER_COUNT];
    int32_t m_iState = OVERLAY_SHOWN;
    float m_fSlide = 1.0f;
    uint64_t m_uMedallions = 0;
    uint64_t m_uEnergy = 0;
    uint64_t m_uBattleScore = 0;
    uint64_t m_uOpenTokens = 0;
    uint32_t m_uHeldMedallions = 0;
    uint32_t m_uHeldEnergy = 0;
    bool m_bBattleScoreShown = true;
    bool m_bOpenTokensShown = false;
    bool m_bEarnEnergyShown = false;
    bool m_bEarnMedallionsShown = false;
    bool m_bBuyButtonsShown = true;
};
