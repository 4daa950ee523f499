#pragma once
// Whether a lobby step, as it stands on screen, shows every word and button whole inside the
// window, with the menu's currency bar put away so that nothing of the lobby stands under it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyModule.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyScreen.h"
#include "Game/Screens/Generic/Menu/PlayerStats/PlayerStatsOverlayScreen.h"
#include "tests/platform/Linux/PanelBoxes.h"

namespace lobby_step_fit
{
// The box of a node drawn about its centre, from its holders' offsets: a compound's parts keep
// the world place they had when last worked out, which their holder's drawing does not renew.
inline panel_boxes::SBox CentredBoxOf(const CBasePositionableObject& node)
{
    const CVec2 at = node.GetXYConcat();
    const CVec2 scale = node.GetScaleConcat();
    const CVec2 half(node.GetHalfSize().x * std::abs(scale.x), node.GetHalfSize().y * std::abs(scale.y));
    return {at.x - half.x, at.y - half.y, at.x + half.x, at.y + half.y};
}

inline void ExpectStepInsideTheWindow(CLobbyScreen& lobby, CScreenManager& screens, const std::string& step)
{
    SCOPED_TRACE(step);
    const float width = static_cast<float>(CGlobalVariables::Instance()->screenWidth.load());
    const float height = static_cast<float>(CGlobalVariables::Instance()->screenHeight.load());
    const panel_boxes::SBox window{0.0f, 0.0f, width, height};
    ASSERT_NE(lobby.GetModule(), nullptr);
    const SLobbyModuleData& shown = lobby.GetModule()->GetData();

    // 1. The words on the lobby's four panels.
    std::vector<const CTextObject*> texts;
    for (const CBasePositionableObject* panel :
         {shown.pTopPanel, shown.pBottomPanel, shown.pLeftPanel, shown.pRightPanel})
    {
        if (panel != nullptr)
            panel_boxes::CollectShownTexts(*panel, texts);
    }
    int measured = 0;
    for (const CTextObject* text : texts)
    {
        const panel_boxes::SBox box = panel_boxes::BoxOf(*text);
        if (box.Width() <= 0.0f)
            continue; // folded away (a closed chat fan's phrases): nothing is drawn
        ++measured;
        EXPECT_TRUE(panel_boxes::Inside(box, window))
            << "\"" << text->GetText() << "\" " << panel_boxes::Describe(box) << " is cut by the window";
    }
    EXPECT_GT(measured, 0) << "no words to measure";

    // 2. The buttons that show a picture.
    int buttons = 0;
    for (CBaseButton* button : lobby.GetButtons())
    {
        const auto* node = dynamic_cast<const CBasePositionableObject*>(button);
        if (node == nullptr || !node->GetVisibleConcat())
            continue;
        const panel_boxes::SBox box = CentredBoxOf(*node);
        if (box.Width() <= 0.0f)
            continue; // a touch area without a picture of its own
        ++buttons;
        EXPECT_TRUE(panel_boxes::Inside(box, window))
            << button->GetName() << " " << panel_boxes::Describe(box) << " is cut by the window";
    }
    EXPECT_GT(buttons, 0) << "no button to measure";

    // 3. The currency bar is away.
    auto* overlay = screens.GetScreenRecursive<CPlayerStatsOverlayScreen>("PlayerStatsOverlayScreen");
    if (overlay != nullptr)
    {
        EXPECT_EQ(overlay->GetState(), CPlayerStatsOverlayScreen::OVERLAY_HIDDEN)
            << "the currency bar covers the lobby";
    }
}
// A row of buttons as the step shows it: each one drawn, inside the window, left of the next, none
// lying on another, and all about one line.
struct SRowButton
{
    const char* name;
    const CBasePositionableObject* node;
};

inline void ExpectOneRowInsideTheWindow(const std::vector<SRowButton>& row)
{
    const float width = static_cast<float>(CGlobalVariables::Instance()->screenWidth.load());
    const float height = static_cast<float>(CGlobalVariables::Instance()->screenHeight.load());
    const panel_boxes::SBox window{0.0f, 0.0f, width, height};
    std::vector<panel_boxes::SBox> boxes;
    for (const SRowButton& button : row)
    {
        ASSERT_NE(button.node, nullptr) << button.name << " is missing";
        EXPECT_TRUE(button.node->GetVisibleConcat()) << button.name << " is hidden";
        const panel_boxes::SBox box = CentredBoxOf(*button.node);
        EXPECT_GT(box.Width(), 10.0f) << button.name << " has no picture";
        EXPECT_TRUE(panel_boxes::Inside(box, window))
            << button.name << " " << panel_boxes::Describe(box) << " is cut by the window";
        if (!boxes.empty())
        {
            const panel_boxes::SBox& before = boxes.back();
            EXPECT_LE(before.right, box.left) << (&button)[-1].name << " runs into " << button.name;
            const float middle = (box.top + box.bottom) * 0.5f;
            EXPECT_GT(middle, before.top) << button.name << " stands off the row";
            EXPECT_LT(middle, before.bottom) << button.name << " stands off the row";
        }
        boxes.push_back(box);
    }
}
} // namespace lobby_step_fit
