#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/ScreenData.h"
#include "Game/Screens/PopupScreenBase.h"

class CFlashingButton;
class CTextObject;

// What a tip popup is opened with.
struct STipsInfo : public IScreenData
{
    uint32_t TipBits = 0;                // bit i: tip number i of the hints file is acceptable
    std::vector<float> Schedule;         // reveal times in seconds, ascending; empty: all at once
    std::function<void(float)> Callback; // told 0 when a scheduled text starts, then each time
    bool InGame = false;                 // the in-game box
};

// The popup of one tip under the name "TipsPopup": the first requested tip the player has not
// seen, with a title, a text (maybe revealed line by line on a schedule) and an OK button. When
// it closes the tip is recorded as seen, the profile saved and CTipScreenClosedEvent sent.
// The popup copies its data: the opener keeps what it passed.
class CTipsScreen : public CPopupScreenBase, public CScreenDataReceiver<STipsInfo>
{
public:
    // The last position of the reveal: show the whole text.
    static constexpr uint32_t kShowAll = UINT32_MAX;
    // Tips take bits 0 to 29 of the profile's mask.
    static constexpr uint32_t kTipMask = 0x3FFFFFFFu;

    explicit CTipsScreen(CGameSystemPointers* pointers);
    ~CTipsScreen() override;

    // Whether some requested tip among bits 0 to 29 is not seen yet.
    bool ShouldShowPopup(unsigned int tipBits) const;
    // The lowest requested tip not seen yet, -1 when none.
    int32_t GetFirstID(unsigned int tipBits) const;

    void Init(IScreenData* data) override;
    void Uninit() override;
    void Process(const SGameTime& time) override;
    void Input(const SGameTime& time) override;
    // Starts closing at once; answers true.
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;

    int32_t GetTipID() const { return m_TipID; }
    CFlashingButton* GetOKButton() const { return m_pOKButton; }
    CTextObject* GetText() const { return m_pText; }
    CTextObject* GetTitle() const { return m_pTitle; }

private:
    // The mask of tips seen in the player's profile, 0 without a profile.
    uint32_t GetSeenMask() const;
    // The text up to the break position (the whole text for kShowAll).
    void ShowTextUpTo(uint32_t position);

    int32_t m_TipID = -1;
    CFlashingButton* m_pOKButton = nullptr;      // in the root's tree
    CFlashingButton* m_pPressedButton = nullptr; // until the popup starts closing
    CTextObject* m_pText = nullptr;
    CTextObject* m_pTitle = nullptr;
    float m_Elapsed = 0.0f;
    std::string m_Text;
    std::vector<uint32_t> m_Breaks;
    std::vector<float> m_Schedule;
    std::function<void(float)> m_Callback;
};
