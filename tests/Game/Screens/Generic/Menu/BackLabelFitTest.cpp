// The labels that stand off-centre on the menus' buttons ("BACK" right of the button's middle,
// "WEEKLY\nCOMPETITION") end inside their button's face, measured as drawn; our stroke font is
// wider than the faces were drawn for.
#include <gtest/gtest.h>

#include <string>

#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Game/Objects/UserInterface/UIHelpers.h"
#include "Game/Screens/Generic/Menu/GettingIntoGame/RoomSelectScreen.h"
#include "Game/Screens/Generic/Menu/GettingIntoGame/SelectPlayScreen.h"
#include "Game/Screens/Generic/Menu/MenuScreenData.h"
#include "tests/Game/Screens/PopupTestSupport.h"

namespace
{
// The label of that text among the node's descendants, or null.
CTextObject* FindBackLabelText(CBasePositionableObject& node, const std::string& text)
{
    for (const CBasePositionableObject& child : node.GetChildren())
    {
        auto* found = const_cast<CBasePositionableObject*>(&child);
        if (auto* label = dynamic_cast<CTextObject*>(found); label != nullptr && label->GetText() == text)
            return label;
        if (CTextObject* deeper = FindBackLabelText(*found, text))
            return deeper;
    }
    return nullptr;
}

class BackLabelFitTest : public PopupFixture
{
protected:
    void SetUp() override
    {
        PopupFixture::SetUp();
        bag->m_pPlayerProfile = &profile;
        CRoomSelectScreen::ResetForTests();
    }
    void TearDown() override
    {
        bag->m_pPlayerProfile = nullptr;
        CRoomSelectScreen::ResetForTests();
        PopupFixture::TearDown();
    }

    // The label on the screen's button of that name ends inside the button on both sides.
    void ExpectLabelInsideButton(CQuibsBaseScreen* screen, const std::string& buttonName, const std::string& text)
    {
        CBasePositionableObject* button = nullptr;
        for (CBaseButton* candidate : screen->GetButtons())
        {
            if (candidate != nullptr && candidate->GetName() == buttonName)
                button = dynamic_cast<CBasePositionableObject*>(candidate);
        }
        ASSERT_NE(button, nullptr) << "no button " << buttonName;
        CTextObject* label = FindBackLabelText(*button, text);
        ASSERT_NE(label, nullptr) << "the button has no label " << text;
        ASSERT_EQ(label->GetParent(), button) << "the label is not the button's own";
        label->RefreshVertices();
        const float half = label->GetW() * 0.5f;
        EXPECT_GT(half, 0.0f) << "the label has no width";
        EXPECT_LE(label->GetX() + half, button->GetHalfSize().x) << "the label spills out of the right edge";
        EXPECT_GE(label->GetX() - half, -button->GetHalfSize().x) << "the label spills out of the left edge";
    }
};

TEST_F(BackLabelFitTest, OffCentreLabelsOfTheRoadToTheArenasEndInsideTheirButtons)
{
    struct SCase
    {
        const char* screen;
        const char* button;
        const char* label;
    };
    const SCase cases[] = {
        {"SelectPlayScreen", "Back", "BACK"},
        {"RoomSelectScreen", "Back", "BACK"},
        {"RoomSelectScreen", "Leaderboard", "WEEKLY\nCOMPETITION"},
        {"TrainingScreen", "Back", "BACK"},
    };
    for (const SCase& test : cases)
    {
        SCOPED_TRACE(std::string(test.screen) + " " + test.button);
        SSelectPlayScreenData modes;
        SMatchMakingScreenData arenas;
        arenas.eGameMode = GM_Arena;
        IScreenData* data = std::string(test.screen) == "RoomSelectScreen"   ? static_cast<IScreenData*>(&arenas)
                            : std::string(test.screen) == "SelectPlayScreen" ? static_cast<IScreenData*>(&modes)
                                                                             : nullptr;
        auto* screen = Open<CQuibsBaseScreen>(test.screen, data);
        ASSERT_NE(screen, nullptr);
        for (int i = 0; i < 10; ++i)
            Frame(screen, 0.05f);
        ExpectLabelInsideButton(screen, test.button, test.label);
        menu->Unload(screen);
    }
}

TEST_F(BackLabelFitTest, ALabelLeftOfTheMiddleShrinksByItsLeftEdgeAndAFittingOneKeepsItsScale)
{
    CBasePositionableObject button;
    button.SetWH(CVec2(80.0f, 30.0f));
    auto* wide = new CTextObject(CVec2(-20.0f, 0.0f), fonts->GetFont("vudadure_30_yellow_grey_stroke"), "COMPETITION");
    wide->SetParent(&button);
    UIHelpers::FitLabelInButton(wide);
    wide->RefreshVertices();
    EXPECT_LT(wide->GetScale().x, 1.0f);
    EXPECT_GE(wide->GetX() - wide->GetW() * 0.5f, -40.0f) << "the label spills out of the left edge";

    auto* narrow = new CTextObject(CVec2(5.0f, 0.0f), fonts->GetFont("vudadure_30_yellow_grey_stroke"), "I");
    narrow->SetParent(&button);
    UIHelpers::FitLabelInButton(narrow);
    EXPECT_FLOAT_EQ(narrow->GetScale().x, 1.0f) << "a label that fits was scaled";
    button.DeleteChildren();
}
} // namespace
