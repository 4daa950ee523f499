#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/ScreenData.h"
#include "Framework/NewFramework/Math/Types/Vec2.h"
#include "Game/Screens/PopupScreenBase.h"

class CBaseButton;
class CMainMenuScreen;
class CTextObject;
class IButtonDelegate;

// What the advert and prompt scheduler opens the event info popup with, filled from the event.
struct SEventInfoPopupData : public IScreenData
{
    IButtonDelegate* m_pButtonDelegate = nullptr; // told of every press first; may be null
    std::string m_sUnused;
    std::string m_sBackgroundFile;
    std::string m_sBackgroundFolder; // empty: "Assets/JSON/UILayout/"
    std::string m_sImageFile;        // empty: no image
    std::string m_sImageFolder;      // empty: "Assets/JSON/UILayout/"
    std::string m_sTitle;
    std::string m_sMessage;
    std::string m_sSecondMessage;
    std::string m_sEventType;
    std::string m_sEventId; // when set, the event is found by its id instead of its type
    std::vector<std::string> m_TexturesToLoad;
    CVec2 m_vBackgroundPosition;
    CVec2 m_vImageOffset;
    CVec2 m_vImageScale{1.0f, 1.0f};
    CVec2 m_vMessageOffset;
    CVec2 m_vMessageScale{1.0f, 1.0f};
    CVec2 m_vTitleOffset;
    CVec2 m_vTitleScale{1.2f, 1.2f};
};

// "EventInfoPopup": one live event as a card with its title, messages, a countdown for offers and
// limited-time rooms, and buttons to the store, the room or the tower shop. Showing it marks the
// event seen. An event that is not active when it opens builds nothing and the popup leaves at
// once. Main thread.
class CEventInfoPopup : public CPopupScreenBase, public CScreenDataReceiver<SEventInfoPopupData>
{
public:
    explicit CEventInfoPopup(CGameSystemPointers* pointers);

    void Init(IScreenData* data) override;
    // Slides in; a popup without its event does not.
    void Show() override;
    void Process(const SGameTime& time) override;
    void Input(const SGameTime& time) override;
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;

    // --- Actions ---
    void GoToStore();
    void GoToRoom();
    void GoToTower();

    // --- Queries ---
    // Whether the event was active and the card built.
    bool IsBuilt() const { return m_bBuilt; }
    // The countdown's text; empty without a countdown.
    std::string GetCountdownText() const;
    // The multiplier's text ("x3"); empty for other kinds.
    const std::string& GetMultiplierText() const { return m_sMultiplierText; }
    const std::string& GetRoomId() const { return m_sRoomId; }
    bool IsCloseRequested() const { return m_bCloseRequest; }

private:
    void AddButton(const std::string& name, const std::string& label, CVec2 position);
    CMainMenuScreen* FindMainMenu() const;
    CBaseScreen* FindScreen(const std::string& name) const;

    std::string m_sEventType;
    std::string m_sRoomId;
    IButtonDelegate* m_pForwardedDelegate = nullptr; // may be null
    CTextObject* m_pCountdownText = nullptr;         // child of the root; null without a countdown
    bool m_bCloseRequest = false;
    uint64_t m_uEndTime = 0;
    bool m_bBuilt = false;
    std::string m_sMultiplierText;
};
