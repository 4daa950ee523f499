#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Game/Objects/Profile/DailySpinSettings.h"
#include "Game/Screens/Generic/Menu/ConfirmationScreen.h"

class CCollectResourceContainer;
class CGameSystemPointers;
class CPlayerProfileV1;
class CPrizeWheel;
class CTransitions;
struct BRError;
struct BRResponseBankDailySpinPrize;

// The daily prize wheel popup "DailySpinPopup", opened by the main menu's daily-spin button: SPIN!
// asks the services to spin the wheel, which draw the prize and keep the spin's time, and the
// popup adds what they answer to the profile, tells the balances on show and saves it (a prize of
// a kind it cannot add is refused, logged and not announced); CLOSE (or the back key) leaves. A spin
// waits at most kSpinDeadline for its answer. The wheel over the panel turns while the answer is
// awaited and slows to rest on a sector of the prize's kind; then the prize is announced and its
// icons fly to their counter on the balance bar. Main thread only.
class DailySpinPopup : public CConfirmationScreen
{
public:
    // The wheel's settings, kept beside the profile that reads them too.
    using Settings = SDailySpinSettings;

    // Seconds a spin waits for the services' answer.
    static constexpr float kSpinDeadline = 20.0f;
    // The most icons that fly for one prize.
    static constexpr unsigned kMostFlyingIcons = 8;
    // The wheel's gap to the panel's left edge and to the words, and its centre's height in the
    // panel (the words' own).
    static constexpr float kWheelInset = 14.0f;
    static constexpr float kWheelY = 10.0f;

    explicit DailySpinPopup(CGameSystemPointers* pointers);
    ~DailySpinPopup() override;

    // The question's panel with SPIN! and CLOSE; the screen data is not used.
    void Init(IScreenData* data) override;
    void Process(const SGameTime& time) override;
    // SPIN! spins and keeps the popup up; CLOSE closes it.
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;

    // Asks the services for a spin when one is due and none is under way; the line below the
    // title says what happened.
    void Spin();
    // The services' answer to a spin (error null on success).
    void SpinAnswered(const BRResponseBankDailySpinPrize& prize, const BRError* error);
    bool IsSpinning() const { return m_bSpinning; }
    CPrizeWheel* GetWheel() const { return m_pWheel; }
    CCollectResourceContainer* GetPrizeFlight() const { return m_pPrizeFlight; }

private:
    // The line shown before a spin: due now, or the time to wait.
    std::string ReadyText() const;
    void SaveProfile(CPlayerProfileV1& profile);
    void ShowText(const std::string& text);
    // Once the wheel has come to rest on the prize: its words, and its icons on their way.
    void AnnouncePrize();

    std::unique_ptr<CTransitions> m_pPrizeTweens;        // the flying icons' tweens
    CPrizeWheel* m_pWheel = nullptr;                     // under the root
    CCollectResourceContainer* m_pPrizeFlight = nullptr; // under the root, drawn over the wheel
    // The prize the wheel is slowing down to, announced when it rests.
    std::string m_sPrizeText;
    bool m_bPrizeIsEnergy = false;
    unsigned m_uPrizeIcons = 0;
    bool m_bSpinning = false;
    float m_fWaited = 0.0f;
    // The answer's callback holds a weak copy: it never reaches a popup that is gone.
    std::shared_ptr<int> m_pAlive = std::make_shared<int>(0);
};
