#pragma once

#include <memory>
#include <string>

#include "Game/Screens/PopupScreenBase.h"

class CSpinner;
class CTextObject;
struct BRError;
struct IScreenData;
struct BRMessageUserOnlineCheck;
struct BRResponseUserOnlineCheck;

// "AlreadyOnlineScreen": an account plays on one device at a time. While another device holds
// the signed-in account the player is told so and held here; the screen asks the online services
// again after each countdown, and once the way is clear marks this device online and closes.
// The only other way out is quitting. Main thread only.
class CAlreadyOnlineScreen : public CPopupScreenBase
{
public:
    explicit CAlreadyOnlineScreen(CGameSystemPointers* pointers);
    ~CAlreadyOnlineScreen() override;

    // Builds the texts and spinner and marks the profile invalid while the screen is up.
    void Init(IScreenData* data) override;
    // The countdown, its text, and the online check when it runs out.
    void Process(const SGameTime& time) override;
    // Only clicks count; the confirmation's buttons arrive here as its delegate.
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;
    // Asks whether to quit the game; always handled.
    bool HandleBackButton() override;
    // "Quit" asks to quit, "ConfirmYesQuit" quits.
    void HandleButton(const std::string& name);

    // Without a network: says so and counts down again; otherwise asks the online services.
    void CheckOnlineStatus();
    // The answer: clear unless another session than ours holds the account.
    void OnCheckOnlineCompleted(const BRError* error, const BRResponseUserOnlineCheck& response);
    // Seconds between two checks: "settings"."always_online"."check_timer_seconds" when above 0,
    // else 10.
    float get_retry_timer_limit() const;

    float GetCountdown() const { return m_fCountdown; }
    CTextObject* GetTitleText() const { return m_pTitle; }
    CTextObject* GetReasonText() const { return m_pReason; }
    CTextObject* GetCountdownText() const { return m_pCountdownText; }
    CSpinner* GetSpinner() const { return m_pSpinner; }

    static constexpr float kDefaultRetrySeconds = 10.0f;

protected:
    // Sends the online check; the answer comes back through OnCheckOnlineCompleted.
    virtual void SendOnlineCheck(const BRMessageUserOnlineCheck& message);

private:
    bool IsReachable() const;
    // The title and reason for the network's state.
    void ShowReasons();

    float m_fCountdown = kDefaultRetrySeconds; // below 0 while a check runs
    float m_fRetryLimit = kDefaultRetrySeconds;
    CTextObject* m_pTitle = nullptr; // the texts and spinner hang below the root
    CTextObject* m_pReason = nullptr;
    CTextObject* m_pCountdownText = nullptr;
    CSpinner* m_pSpinner = nullptr;
    std::shared_ptr<IScreenData> m_pQuitData; // the quit question while it is up
    // Answers that come back after the screen went are dropped.
    std::shared_ptr<int> m_pAlive = std::make_shared<int>(0);
};
