#pragma once

#include <string>

#include "Framework/NewFramework/BaseApplication/ScreenData.h"
#include "Game/Screens/PopupScreenBase.h"

class CBaseButton;
class CCompoundSprite;
class CTextObject;

// The promotion to show: the invitation, the picture's texture (already downloaded and
// registered) and the page it links to.
struct SCrossPromoPopupData : public IScreenData
{
    std::string text;
    std::string textureName;
    std::string targetURL;
};

// The full-screen popup that advertises another of the maker's games: its picture on a backing,
// a line of text, "GET IT" (opens the link in the browser) and "BACK". Each press of either button
// is reported as "CrossPromoClick"; the back key closes without a report.
class CCrossPromoPopup : public CPopupScreenBase, public CScreenDataReceiver<SCrossPromoPopupData>
{
public:
    explicit CCrossPromoPopup(CGameSystemPointers* pointers);
    ~CCrossPromoPopup() override;

    void Init(IScreenData* data) override;
    // A pressed flashing button once its flash ends, then the nodes.
    void Process(const SGameTime& time) override;
    // Only while shown.
    void Input(const SGameTime& time) override;
    // Closes without a report; consumed.
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;

    // "Back" or "Open" by name; any other button does nothing.
    void HandleButton(CBaseButton* button);
    void Close();

    // Whether the link may be handed to the browser: http and https only.
    static bool IsOpenableURL(const std::string& url);

    // --- Queries ---
    const std::string& GetTargetURL() const { return m_sTargetURL; }
    CCompoundSprite* GetBacking() const { return m_pBacking; }
    CTextObject* GetText() const { return m_pText; }
    CBaseButton* GetBackButton() const { return m_pBackButton; }
    CBaseButton* GetOpenButton() const { return m_pOpenButton; }

private:
    void SendClick(int clicked) const;

    CBaseButton* m_pPendingButton = nullptr;
    std::string m_sTargetURL;
    CCompoundSprite* m_pBacking = nullptr; // under the root
    CTextObject* m_pText = nullptr;        // under the backing
    CBaseButton* m_pBackButton = nullptr;  // under the root
    CBaseButton* m_pOpenButton = nullptr;  // under the root
};
