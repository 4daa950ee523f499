#pragma once

#include <cstdint>
#include <vector>

#include "Game/Screens/Generic/Game/QuibSpawningScreen.h"
#include "Game/Screens/Phone/SidePanelPowers.h"

class CGameHudScreen;
class CPowerButton;

// What the phone's two quib sending panels share: a vertical list with two sets in each row and
// page arrows above and below it, up to three power buttons, and the camo and regrow toggles side
// by side near the panel's foot. The layouts say where the panel stands and when it closes.
class CQuibSpawningScreen_SidePanel : public CQuibSpawningScreen
{
public:
    // Texts keep at least this far from each other and from the panel's edges.
    static constexpr float kLabelGap = 4.0f;
    // The numbers that follow from whether the rules show the powers.
    struct SPanelNumbers
    {
        int rowsInView;       // items per page
        float heightFraction; // of the panel's height, for the list
        float scrollerY;      // the list's centre in the panel
        float restrictFirst;  // the first value of the list's restrict mode
        float upArrowExtra;   // added to the up arrow's y
        float downArrowExtra; // added to the down arrow's y
        float toggleLift;     // how far the toggles stand above their lowest place
        int nextPageRows;     // how far "NextPage" goes
    };
    // "PrevPage" always goes back three rows.
    static constexpr int kPrevPageRows = 3;
    // The first page's scroll.
    static constexpr float kFirstPage = -1.5f;
    // The two sets of a row stand this far either side of its middle.
    static constexpr float kSetOffset = 22.0f;

    explicit CQuibSpawningScreen_SidePanel(CGameSystemPointers* pointers);
    ~CQuibSpawningScreen_SidePanel() override;

    void Uninit() override;
    // The base's input, then the power buttons.
    void Input(const SGameTime& time) override;
    // The base's handling, then the page arrows (which the tutorial's button filter never stops).
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;
    CDynamicScroller* CreateScroller() override;

    // The first power button of the category, or null (the tutorial asks for category 4).
    CPowerButton* GetPowerButtonForCategory(uint64_t category) const;
    const std::vector<CPowerButton*>& GetPowerButtons() const { return m_Powers.GetButtons(); }
    // The panel's numbers under the current rules.
    SPanelNumbers GetNumbers() const;

    // The scroll after a page arrow, from the scroll s and the number of items n.
    static float PrevPageScroll(float s);
    static float NextPageScroll(float s, int n, int rows);

protected:
    // The node the list, arrows and toggles hang on, and the size they are placed by.
    virtual CBasePositionableObject* GetPanelNode() const = 0;
    virtual CVec2 GetPanelSize() const = 0;
    virtual SPanelNumbers NumbersWithPowers() const = 0;
    virtual SPanelNumbers NumbersWithoutPowers() const = 0;
    bool ArePowersDisabled() const;
    // The power buttons in the layout's slots, acting on the side that receives the sends.
    void BuildPowerButtons(CGameHudScreen* hud, const std::vector<CVec2>& slots);
    // The toggles a quarter of the panel's width either side of its middle, their lower edges a
    // toggle's height and the lift above the given line, with their labels above them.
    void PlaceToggles(float width, float line);

private:
    CSidePanelPowers m_Powers;
};
