#pragma once

#include <memory>

class CGameSystemPointers;
class IButtonDelegate;
struct SConfirmationScreenData;

// The offer of a rewarded advert before a battle, made at most once per menu unless an accepted
// advert ended, and the player's answer to it. Main thread only.
class CMainMenuVideoPrompt
{
public:
    // The offer's question, when the ad handler wants one and an advert can be had; null when none
    // is to be made. Marks the offer made; the caller puts the question up, answered to the delegate.
    std::shared_ptr<SConfirmationScreenData> MakeOffer(CGameSystemPointers* pointers, IButtonDelegate* delegate);
    // The player answered (watched or declined): the pressed mode may open once the advert is over.
    void Accept() { m_bRewardAccepted = true; }
    // The accepted advert ended or will not show: the offer may be made again.
    void Reset();
    bool WasShown() const { return m_bShown; }
    bool IsWaitingForVideo() const { return m_bShown && m_bRewardAccepted; }

private:
    bool m_bShown = false;
    bool m_bRewardAccepted = false;
};
