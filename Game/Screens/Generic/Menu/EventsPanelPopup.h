#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Framework/NewFramework/Events/Event.h"
#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Graphics/Lists/UIListItem.h"
#include "Framework/NewFramework/Graphics/Lists/UIListListener_Click.h"
#include "Framework/NewFramework/Social/BREventsPanelManager.h"
#include "Game/Events/NewsSeen.h"
#include "Game/Events/ScreenResizedEvent.h"
#include "Game/Screens/PopupScreenBase.h"

class CBaseButton;
class CColouredQuad;
class CFlashingButton;
class CSprite;
class CUIList;
class CValueDisplay;
struct SCompoundSprite;

// One news panel in the popup's column, with the countdown to its event's end.
class CEventsPanelScrollerItem : public CUIListItem
{
public:
    // The countdown may be null; end: server milliseconds.
    CEventsPanelScrollerItem(std::string id, CVec2 size, CValueDisplay* countdown, uint64_t end);

    // Shows the seconds left, 0 once the end has passed.
    void Process(const SGameTime& time) override;

    const std::string& GetPanelId() const { return m_sId; }
    CValueDisplay* GetCountdown() const { return m_pCountdown; }

private:
    std::string m_sId;
    CValueDisplay* m_pCountdown;
    uint64_t m_uEnd;
};

// "EventsPanelPopup", the news: a scrolling column of the live events' banners that the panel
// manager holds, each with its countdown, the spotlighted card for a card spotlight, and a spinner
// until its image arrives. A tap acts out the panel's action through the main menu and closes the
// popup; "Back" closes it. Opening it records the news as seen. Main thread.
class CEventsPanelPopup : public CPopupScreenBase, public IUIListListener_Click, public CObserver<ScreenResizedEvent>
{
public:
    // A panel whose image has not arrived yet.
    struct PendingPanel
    {
        uint64_t index = 0;               // into the panels shown
        CColouredQuad* overlay = nullptr; // dark, with the spinner; deleted when the image shows
        CSprite* image = nullptr;
        bool requested = false; // the image's texture has been asked for
    };

    // The most panels one popup shows.
    static constexpr size_t kMaxPanels = 10;

    explicit CEventsPanelPopup(CGameSystemPointers* pointers);
    ~CEventsPanelPopup() override;

    void Init(IScreenData* data) override;
    void Uninit() override;
    void Process(const SGameTime& time) override;
    void Input(const SGameTime& time) override;
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;
    void HandleEvent(ScreenResizedEvent* event, bool& handled) override;
    void UIListClick(CUIList* list, int index) override;

    // --- Queries ---
    // The panels shown, in the manager's order.
    const std::vector<BREventPanelData>& GetPanels() const { return m_Panels; }
    const std::vector<PendingPanel>& GetPendingImages() const { return m_PendingImages; }
    CUIList* GetList() const { return m_pList; }
    CFlashingButton* GetBackButton() const { return m_pBackButton; }
    bool HasScroller() const { return m_bScrollerAdded; }

private:
    void BuildPanels();
    void AddPanel(size_t index, uint64_t now, const SCompoundSprite* timerLayout);
    void AddSpotlightCard(CUIListItem& item, const std::string& cardId);
    void PlaceBackButton();
    void HandleButton(const std::string& name);
    BREventsPanelManager* Manager() const;

    CBaseButton* m_pPendingButton = nullptr; // a flashing button acted on once its flash ends
    CUIList* m_pList = nullptr;              // child of the root
    bool m_bScrollerAdded = false;
    CFlashingButton* m_pBackButton = nullptr;
    std::vector<BREventPanelData> m_Panels;
    std::vector<PendingPanel> m_PendingImages;
};
