// The custom club in the real window, as the play modes open it: its three corner buttons as drawn
// stay inside the window and clear of each other, and each keeps its words on its own art.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Game/Objects/UI/FlashingButton.h"
#include "Game/Screens/Generic/Menu/GettingIntoGame/CustomClubScreen.h"
#include "tests/Support/DrawnFrame.h"
#include "tests/platform/Linux/MenuWindowFixture.h"

using match_window::CMenuWindowFixture;

namespace
{
// Rounding to whole points when placed.
constexpr float kClubButtonSlack = 0.5f;

bool IsClubNodeBelow(const CBasePositionableObject* node, const CBasePositionableObject* ancestor)
{
    for (const CBasePositionableObject* up = node; up != nullptr; up = up->GetParent())
    {
        if (up == ancestor)
            return true;
    }
    return false;
}

// What the frame drew of the button: its art, and its words apart.
struct SClubButtonDrawn
{
    ::SDrawnBox art;
    ::SDrawnBox words;
};

SClubButtonDrawn ClubButtonDrawnOf(const CDrawnFrame& frame, const CBasePositionableObject* button)
{
    SClubButtonDrawn drawn;
    for (const SDrawnObject& object : frame.Objects())
    {
        if (!object.visible || object.box.IsEmpty() || !IsClubNodeBelow(object.node, button))
            continue;
        if (object.text != nullptr)
            drawn.words.Add(object.box);
        else
            drawn.art.Add(object.box);
    }
    return drawn;
}

std::string DescribeClubBox(const ::SDrawnBox& box)
{
    return "[" + std::to_string(box.min.x) + ", " + std::to_string(box.min.y) + " .. " + std::to_string(box.max.x) +
           ", " + std::to_string(box.max.y) + "]";
}

class CustomClubWindowTest : public CMenuWindowFixture
{
};
} // namespace

TEST_F(CustomClubWindowTest, TheCornerButtonsStayInsideTheWindowAndClearOfEachOther)
{
    ASSERT_NO_FATAL_FAILURE(BringUpMenu());
    Menu()->HandleButton("CustomClub", "");
    ASSERT_TRUE(RunUntil([this] { return Screens()->GetScreenRecursive("CustomClubScreen") != nullptr; }, 300));
    RunFrames(60);
    auto* club = Screens()->GetScreenRecursive<CCustomClubScreen>("CustomClubScreen");
    ASSERT_NE(club, nullptr);
    ASSERT_NE(club->GetBackButton(), nullptr);
    ASSERT_NE(club->GetChallengeButton(), nullptr);
    ASSERT_NE(club->GetAdvancedRulesButton(), nullptr);

    CDrawnFrame frame;
    Screenshot("custom_club_buttons");
    const CGlobalVariables* globals = CGlobalVariables::Instance();
    ::SDrawnBox window;
    window.Add(CVec2(0.0f, 0.0f));
    window.Add(CVec2(static_cast<float>(globals->screenWidth.load()), static_cast<float>(globals->screenHeight.load())));

    const struct
    {
        const char* name;
        const CBasePositionableObject* button;
    } buttons[] = {{"BACK", club->GetBackButton()},
                   {"CREATE MATCH", club->GetChallengeButton()},
                   {"ADVANCED SETTINGS", club->GetAdvancedRulesButton()}};
    std::vector<SClubButtonDrawn> drawn;
    for (const auto& button : buttons)
    {
        SCOPED_TRACE(button.name);
        drawn.push_back(ClubButtonDrawnOf(frame, button.button));
        const SClubButtonDrawn& it = drawn.back();
        ASSERT_FALSE(it.art.IsEmpty()) << "the button was not drawn";
        ASSERT_FALSE(it.words.IsEmpty()) << "its words were not drawn";
        EXPECT_TRUE(window.Holds(it.art, kClubButtonSlack)) << DescribeClubBox(it.art) << " is cut by the window";
        EXPECT_TRUE(it.art.Holds(it.words, kClubButtonSlack))
            << "its words " << DescribeClubBox(it.words) << " run past its art " << DescribeClubBox(it.art);
    }
    for (size_t a = 0; a < drawn.size(); ++a)
    {
        for (size_t b = a + 1; b < drawn.size(); ++b)
        {
            const ::SDrawnBox both = drawn[a].art.Intersection(drawn[b].art);
            EXPECT_TRUE(both.IsEmpty() || both.Area() <= kClubButtonSlack)
                << buttons[a].name << " " << DescribeClubBox(drawn[a].art) << " overlaps " << buttons[b].name << " "
                << DescribeClubBox(drawn[b].art);
        }
    }
}
