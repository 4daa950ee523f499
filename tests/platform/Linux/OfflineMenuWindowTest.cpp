// In the real window, with no services address: the main menu says at once that it needs the
// internet, every word it shows stays inside the window and inside the button it labels, and its
// quit button still asks the quit question, whose texts stay on their panel and buttons.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Graphics/Objects/BaseButton.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Game/Application/Startup/MainMenuLinearTasks.h"
#include "Game/Screens/Generic/Menu/ConfirmationScreen.h"
#include "Game/Screens/Generic/Menu/TitleOverlayScreen.h"
#include "Game/Screens/PopupScreenBase.h"
#include "tests/platform/Linux/MenuWindowFixture.h"
#include "tests/platform/Linux/PanelBoxes.h"

namespace
{
using match_window::CMenuWindowFixture;

using panel_boxes::BoxOf;
using panel_boxes::CollectShownTexts;
using panel_boxes::Describe;
using panel_boxes::DrawnBoxOf;
using panel_boxes::Inside;
using panel_boxes::SBox;

// The part of the design area the window shows, in points.
SBox WindowBox()
{
    const CGlobalVariables* globals = CGlobalVariables::Instance();
    const float w = static_cast<float>(globals->screenWidth.load());
    const float h = static_cast<float>(globals->screenHeight.load());
    const float fullW = globals->fullWidth.load() > 0 ? static_cast<float>(globals->fullWidth.load()) : w;
    const float fullH = globals->fullHeight.load() > 0 ? static_cast<float>(globals->fullHeight.load()) : h;
    SBox box;
    box.left = (w - fullW) * 0.5f;
    box.top = (h - fullH) * 0.5f;
    box.right = box.left + fullW;
    box.bottom = box.top + fullH;
    return box;
}

// The shown buttons under the node, the node included.
void CollectButtons(CBasePositionableObject& node, std::vector<CBasePositionableObject*>& buttons)
{
    if (!node.GetVisibleConcat())
        return;
    if (dynamic_cast<CBaseButton*>(&node))
        buttons.push_back(&node);
    for (CBasePositionableObject& child : const_cast<CBasePositionableObject::ChildList&>(node.GetChildren()))
        CollectButtons(child, buttons);
}

// Whether any of the box lies in the window: what is parked outside it is not seen.
bool InView(const SBox& box, const SBox& window)
{
    return box.right > window.left && box.left < window.right && box.bottom > window.top && box.top < window.bottom;
}

// Every shown text under the node that comes into view lies wholly inside the window; every text
// a shown button in view holds lies inside that button. Returns the number of texts in view.
int ExpectTextsInPlace(CBasePositionableObject& node, const std::string& what)
{
    const SBox window = WindowBox();
    std::vector<const CTextObject*> texts;
    CollectShownTexts(node, texts);
    int inView = 0;
    for (const CTextObject* text : texts)
    {
        const SBox drawn = BoxOf(*text);
        if (!InView(drawn, window))
            continue;
        ++inView;
        EXPECT_GT(drawn.Width(), 0.0f) << what << ": \"" << text->GetText() << "\" has no width";
        EXPECT_TRUE(Inside(drawn, window)) << what << ": \"" << text->GetText() << "\" " << Describe(drawn)
                                           << " runs past the window " << Describe(window);
    }
    std::vector<CBasePositionableObject*> buttons;
    CollectButtons(node, buttons);
    for (CBasePositionableObject* button : buttons)
    {
        const SBox frame = DrawnBoxOf(*button);
        if (!InView(frame, window))
            continue;
        const std::string name = dynamic_cast<CBaseButton*>(button)->GetName();
        std::vector<const CTextObject*> labels;
        CollectShownTexts(*button, labels);
        for (const CTextObject* label : labels)
        {
            const SBox drawn = BoxOf(*label);
            if (name == "email_support")
            {
                // The support button is a square icon whose caption stands beside it, at its left.
                const float middle = (drawn.top + drawn.bottom) * 0.5f;
                EXPECT_LE(drawn.right, frame.left + panel_boxes::kSlack)
                    << what << ": the support caption " << Describe(drawn) << " runs onto its icon " << Describe(frame);
                EXPECT_TRUE(middle >= frame.top && middle <= frame.bottom)
                    << what << ": the support caption " << Describe(drawn) << " is not beside its icon "
                    << Describe(frame);
                continue;
            }
            EXPECT_TRUE(Inside(drawn, frame)) << what << ": \"" << label->GetText() << "\" " << Describe(drawn)
                                              << " runs past its button " << name << " " << Describe(frame);
        }
    }
    return inView;
}

CBasePositionableObject* FindButton(CBasePositionableObject& node, const std::string& name)
{
    std::vector<CBasePositionableObject*> buttons;
    CollectButtons(node, buttons);
    for (CBasePositionableObject* button : buttons)
    {
        if (dynamic_cast<CBaseButton*>(button)->GetName() == name)
            return button;
    }
    return nullptr;
}

// Whether the frame shows more than one colour: a picture, not an empty window.
bool HasPicture(const std::vector<unsigned char>& frame)
{
    for (size_t i = 4; i + 3 < frame.size(); i += 4)
    {
        for (size_t c = 0; c < 3; ++c)
        {
            if (frame[i + c] != frame[c])
                return true;
        }
    }
    return false;
}

class OfflineMenuWindowTest : public CMenuWindowFixture
{
protected:
    // The menu in its start-up, with the status line it shows.
    CTextObject* StatusLine() { return Menu() ? Menu()->GetStatusText() : nullptr; }
};
} // namespace

TEST_F(OfflineMenuWindowTest, TheMenuSaysItNeedsTheInternetKeepsItsWordsInPlaceAndStillQuits)
{
    ASSERT_EQ(std::getenv("KESH5_SERVICES_URL"), nullptr) << "this test is about the start without services";
    ASSERT_FALSE(vital_tasks::SkuDownloaded::HasServicesAddress());

    // The start-up, and within a second of it the words.
    ASSERT_TRUE(RunUntil(
        [this]
        {
            return Screens() != nullptr && Menu() != nullptr &&
                   Screens()->GetScreenRecursive("TQSplashScreen") == nullptr &&
                   Menu()->GetState() == CMainMenuScreen::eMM_StartupTasks;
        },
        3000))
        << "the menu never reached its start-up";
    ASSERT_TRUE(RunUntil(
        [this] { return StatusLine() != nullptr && StatusLine()->GetText() == "Internet Connection Required"; }, 60))
        << "the status line says \"" << (StatusLine() ? StatusLine()->GetText() : std::string()) << "\"";
    // The quit button slides in with the fade; a second more lets every slide end.
    RunForGameSeconds(1.0, 600);
    ASSERT_EQ(Menu()->GetState(), CMainMenuScreen::eMM_StartupTasks);
    EXPECT_EQ(StatusLine()->GetText(), "Internet Connection Required") << "the words were overwritten";

    // Every word in place: the menu's and the title's.
    auto& root = const_cast<CBasePositionableObject&>(Menu()->GetRoot());
    EXPECT_GE(ExpectTextsInPlace(root, "the offline menu"), 1);
    if (auto* title = Screens()->GetScreenRecursive<CTitleOverlayScreen>("TitleOverlayScreen");
        title && title->GetVersionText() && title->GetVersionText()->GetVisibleConcat())
    {
        EXPECT_TRUE(Inside(BoxOf(*title->GetVersionText()), WindowBox()))
            << "the version line " << Describe(BoxOf(*title->GetVersionText())) << " runs past the window";
    }
    CBasePositionableObject* quit = FindButton(root, "Quit");
    ASSERT_NE(quit, nullptr) << "no quit button in view";
    EXPECT_TRUE(Inside(DrawnBoxOf(*quit), WindowBox()))
        << "the quit button " << Describe(DrawnBoxOf(*quit)) << " is not wholly in the window";
    const std::vector<unsigned char> frame = Screenshot("offline_menu");
    EXPECT_TRUE(HasPicture(frame)) << "the window shows one colour";

    // The way out: the quit button asks, and its question keeps its words on its panel.
    ClickAt(*quit);
    ASSERT_TRUE(RunUntil([this] { return Screens()->GetScreenRecursive("ConfirmationScreen") != nullptr; }, 120))
        << "the quit button did not ask";
    RunForGameSeconds(0.5, 300);
    auto* question = dynamic_cast<CConfirmationScreen*>(Screens()->GetScreenRecursive("ConfirmationScreen"));
    ASSERT_NE(question, nullptr);
    Screenshot("offline_menu_quit_question");
    EXPECT_GE(ExpectTextsInPlace(*question->GetRoot(), "the quit question"), 2);
    // Its title and question on its panel, the first thing its container draws.
    ASSERT_NE(question->GetContainer(), nullptr);
    ASSERT_FALSE(question->GetContainer()->GetChildren().empty());
    const SBox panel = BoxOf(question->GetContainer()->GetChildren().front());
    for (const CTextObject* text : {question->GetTitleText(), question->GetMessageText()})
    {
        ASSERT_NE(text, nullptr);
        EXPECT_TRUE(Inside(BoxOf(*text), panel)) << "\"" << text->GetText() << "\" " << Describe(BoxOf(*text))
                                                 << " runs past the question's panel " << Describe(panel);
    }
}
