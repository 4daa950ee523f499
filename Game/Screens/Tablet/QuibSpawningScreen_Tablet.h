#pragma once

#include "Game/Screens/Generic/Game/QuibSpawningScreen.h"

class CColouredQuad;

// The tablet's quib sending strip in a bottom corner for the whole match: four visible columns of
// two send buttons, a page arrow either side, and the camo and regrow toggles to their right.
class CQuibSpawningScreen_Tablet : public CQuibSpawningScreen
{
public:
    static constexpr float kPanelWidth = 216.0f;
    static constexpr float kPanelHeight = 65.0f;
    static constexpr int kVisibleColumns = 4;
    // The send buttons' rows stand at least this far above and below the panel's middle line.
    static constexpr float kRowOffset = 15.0f;

    explicit CQuibSpawningScreen_Tablet(CGameSystemPointers* pointers);
    ~CQuibSpawningScreen_Tablet() override;

    void Process(const SGameTime& time) override;
    // The base's handling, then the page arrows (which the tutorial's button filter never stops).
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;
    CDynamicScroller* CreateScroller() override;
    void InitLayout() override;

    // The scroll after a page arrow, from the scroll s and the number of items n (empty ones
    // included): a page is four columns.
    static float PrevPageScroll(float s);
    static float NextPageScroll(float s, int n);

    CColouredQuad* GetPanel() const { return m_pPanel; }

private:
    // How far the send buttons' rows stand from the middle line: the strip's spacing, or half a
    // button where our buttons are taller than it.
    float RowOffset() const;

    CColouredQuad* m_pPanel = nullptr; // child of the root
};
