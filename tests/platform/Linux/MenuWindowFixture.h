#pragma once
// What the window tests of the menu's screens share: the program started in a window, its main menu
// brought up and moved out of the way so that a screen can be loaded over it, and frames read back.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "tests/platform/Linux/MatchWindowFixture.h"

namespace match_window
{
// Every visible text with words under the node; a node shrunk to nothing (a popped-out panel)
// shows none.
inline void CollectTexts(const CBasePositionableObject* node, std::vector<const CTextObject*>& texts)
{
    for (const CBasePositionableObject& child : node->GetChildren())
    {
        if (!child.m_bVisible || std::abs(child.GetScaleConcat().x) < 0.01f)
            continue;
        if (const auto* text = dynamic_cast<const CTextObject*>(&child); text && !text->GetText().empty())
            texts.push_back(text);
        CollectTexts(&child, texts);
    }
}

class CMenuWindowFixture : public CMatchWindowFixture
{
protected:
    CMainMenuScreen* Menu() { return Screens()->GetScreenRecursive<CMainMenuScreen>("MainMenuScreen"); }

    // The menu up and idle past its title.
    void BringUpMenu()
    {
        const CStartPacingHold startPace(*this);
        ASSERT_TRUE(RunUntil(
            [this]
            {
                return Screens() != nullptr && Menu() != nullptr &&
                       Screens()->GetScreenRecursive("TQSplashScreen") == nullptr &&
                       Menu()->GetState() >= CMainMenuScreen::eMM_StartupTasks;
            },
            3000))
            << "the menu never came up";
        if (Menu()->GetState() == CMainMenuScreen::eMM_StartupTasks)
            Menu()->ForceState(CMainMenuScreen::eMM_TitleIntro);
        ASSERT_TRUE(RunUntil([this] { return Menu()->GetState() == CMainMenuScreen::eMM_Idle; }, 900));
    }

    // The menu up and idle, then leaving, so that what is loaded over it is alone.
    void BringUpMenuAndMakeWay()
    {
        ASSERT_NO_FATAL_FAILURE(BringUpMenu());
        Menu()->ChangeState(CMainMenuScreen::eMM_LeaveMenu);
        RunForGameSeconds(1.0, 600);
    }

    // Runs that many frames (fewer when the program ends).
    void RunFrames(int frames)
    {
        RunUntil([] { return false; }, frames);
    }

    // A left click on the node's place, as the window reports one.
    void ClickAt(const CBasePositionableObject& node)
    {
        const CVec2 at = node.GetXYConcat();
        const float scale = CGlobalVariables::Instance()->viewScale;
        for (const Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP})
        {
            view.HandleEvent(PointerEvent(type, at, type == SDL_MOUSEBUTTONDOWN, scale));
            RunFrames(2);
        }
    }

    // The next presented frame, rows from the top, saved under the name when screenshots are asked for.
    std::vector<unsigned char> Screenshot(const std::string& name)
    {
        view.AskForFrame();
        std::vector<unsigned char> frame;
        EXPECT_TRUE(RunUntil([&] { return view.TakeFrame(frame); }, 600)) << "no frame was presented";
        SaveScreenshot(frame, name);
        return frame;
    }
};
} // namespace match_window
