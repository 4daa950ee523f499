// The phone HUD's quit panel: the first "Quit" slides it up, the second asks to surrender, "No"
// and a tap beside it slide it back; and the towers and send buttons of matches without cards,
// which the wide layout swaps with its panels.
#include "Game/Screens/Phone/GameHudScreen_Phone.h"

#include <gtest/gtest.h>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/Math/Transitions/Transitions.h"
#include "Game/Events/TutorialEvent.h"
#include "tests/Game/Screens/Generic/Game/GameHudWorld.h"

namespace
{
class GameHudScreenPhoneTest : public ::testing::Test
{
protected:
    GameHudScreenPhoneTest()
    {
        world.bags[0]->m_pTransitions = &transitions;
        world.bags[1]->m_pTransitions = &transitions;
        world.screen->CopyFrom(*world.bags[0]);
    }
    CRecordingPhoneHud* Load()
    {
        // Offline, so the chat a live match opens stays out of the screens these tests count.
        world.packet.networked = false;
        CGlobalVariables::Instance()->screenWidth = 480;
        return world.Load<CRecordingPhoneHud>(UIParadigm_Phone);
    }
    // Frames until the slide has run its 0.15 s.
    void Settle(CGameHudScreen_Phone* hud)
    {
        for (int frame = 0; frame < 10; ++frame)
        {
            transitions.ProcessTransitions(0.05f);
            SGameTime time;
            time.fDeltaTime = 0.05f;
            hud->Process(time);
        }
    }
    void Press(CGameHudScreen_Phone* hud, const std::string& name)
    {
        CSpriteButton button(&world.input, name, CVec2(), nullptr, false);
        SButtonCB cb(TOUCH_FLAG_0, BUTTON_STATE_NONE, BUTTON_MODE_CLICK, nullptr);
        hud->ButtonPressed(&button, cb);
    }

    CTransitions transitions;
    CGameHudWorld world;
};
} // namespace

TEST_F(GameHudScreenPhoneTest, QuitTwiceOpensTheSurrenderConfirmationAndNoSlidesThePanelBack)
{
    CRecordingPhoneHud* hud = Load();
    ASSERT_NE(hud->GetQuitPanel(), nullptr);
    EXPECT_TRUE(hud->IsQuitSlideAt(0.0f));

    // The first press slides the panel up by 45 points and asks nothing yet.
    SButtonCB cb(TOUCH_FLAG_0, BUTTON_STATE_NONE, BUTTON_MODE_CLICK, nullptr);
    hud->ButtonPressed(hud->GetQuitButton(), cb);
    Settle(hud);
    EXPECT_TRUE(hud->IsQuitSlideAt(1.0f));
    EXPECT_FLOAT_EQ(hud->GetQuitPanel()->GetY(), -45.0f);
    EXPECT_TRUE(hud->opened.empty());

    // The second asks to surrender.
    Press(hud, "Quit");
    ASSERT_EQ(hud->opened.size(), 1u);
    EXPECT_EQ(hud->opened[0].name, "ConfirmationScreen");
    EXPECT_EQ(hud->opened[0].title, "SURRENDER?");

    // "No" slides it back down.
    Press(hud, "ConfirmNo");
    Settle(hud);
    EXPECT_TRUE(hud->IsQuitSlideAt(0.0f));
    EXPECT_FLOAT_EQ(hud->GetQuitPanel()->GetY(), 0.0f);
}

TEST_F(GameHudScreenPhoneTest, ATapBesideTheButtonsClosesTheShownPanel)
{
    CRecordingPhoneHud* hud = Load();
    Press(hud, "Quit");
    Settle(hud);
    ASSERT_TRUE(hud->IsQuitSlideAt(1.0f));

    // A touch ends far from any button.
    world.input.SetFirstTouch(0, 5.0f, 150.0f, &world, POINTER_MOUSE, 0.0f);
    hud->Input(SGameTime());
    world.input.EndOfFrame();
    world.input.SetReleasedTouch(0, 5.0f, 150.0f, &world, POINTER_MOUSE);
    hud->Input(SGameTime());
    world.input.EndOfFrame();
    Settle(hud);
    EXPECT_TRUE(hud->IsQuitSlideAt(0.0f));
    EXPECT_TRUE(hud->opened.empty());
}

TEST_F(GameHudScreenPhoneTest, TowersAndSendButtonsOnlyInMatchesWithoutCards)
{
    struct SCase
    {
        const char* name;
        bool cards;
        bool canSend;
        const char* send;
    };
    const SCase cases[] = {
        {"quibs", false, true, "Quibs"}, {"income", false, false, "Income"}, {"cards", true, true, ""}};
    for (const SCase& row : cases)
    {
        world.rules[0].GetInfo().UseCards = row.cards;
        world.rules[0].GetInfo().CanSendQuibs = row.canSend;
        CRecordingPhoneHud* hud = Load();
        if (row.cards)
        {
            EXPECT_EQ(hud->GetTowersButton(), nullptr) << row.name;
            EXPECT_EQ(hud->GetSendButton(), nullptr) << row.name;
            continue;
        }
        ASSERT_NE(hud->GetSendButton(), nullptr) << row.name;
        EXPECT_EQ(hud->GetSendButton()->GetName(), row.send) << row.name;
        // The towers button on the local side's end of the play rectangle, the send one opposite.
        EXPECT_LT(hud->GetTowersButton()->GetX(), hud->GetSendButton()->GetX()) << row.name;
    }
}

TEST_F(GameHudScreenPhoneTest, ATutorialLockOnTowersKeepsTheSendScreenClosed)
{
    CRecordingPhoneHud* hud = Load();
    hud->m_sAllowedButton = "Towers";
    Press(hud, "Quibs");
    EXPECT_TRUE(hud->opened.empty());

    Press(hud, "Towers");
    EXPECT_TRUE(hud->Opened("TowerSelectionScreen"));
}

namespace
{
// The phone HUD opening its panels as bare screens of their names, so that the HUD finds them
// open and closes them as the match would.
class COpeningPhoneHud : public CGameHudScreen_Phone
{
public:
    using CGameHudScreen_Phone::CGameHudScreen_Phone;

protected:
    CBaseScreen* OpenChildScreen(const std::string& name, IScreenData* /*data*/, float depth) override
    {
        auto* panel = new CBaseScreen(name);
        Load(panel, nullptr, depth, {});
        return panel;
    }
};
} // namespace

TEST_F(GameHudScreenPhoneTest, TheWideLayoutSwapsItsTowersAndSendButtonsWithThePanelsAndTellsTheTutorial)
{
    world.packet.networked = false;
    CGlobalVariables* globals = CGlobalVariables::Instance();
    struct SWidth
    {
        CGlobalVariables* globals;
        int width;
        ~SWidth() { globals->screenWidth = width; }
    } restore{globals, globals->screenWidth.load()};
    globals->screenWidth = 800;
    globals->layoutScale = 1.0f;
    globals->wideLayoutWidth = 512;
    ASSERT_TRUE(CGameHudScreen_Phone::IsWideLayout());
    CEventCounter<STutorialEvent> tutorial(world.bags[0]->m_pEventManager);
    auto* hud = world.Load<COpeningPhoneHud>(UIParadigm_Phone);
    auto cleanup = [hud]
    {
        SGameTime frame;
        frame.fDeltaTime = 1.0f / 60.0f;
        for (int pass = 0; pass < 3; ++pass)
        {
            hud->_ProcessVector(frame);
            hud->_Cleanup();
        }
    };
    CSpriteButton* towers = hud->GetTowersButton();
    CSpriteButton* send = hud->GetSendButton();
    ASSERT_NE(towers, nullptr);
    ASSERT_NE(send, nullptr);

    // The tower list opens with the match; only the send button answers.
    ASSERT_NE(hud->GetScreen("TowerSelectionScreen"), nullptr);
    EXPECT_TRUE(towers->IsDisabled());
    EXPECT_FALSE(send->IsDisabled());

    // Sends take the list's place, and the towers button comes back in the send button's place.
    Press(hud, "Quibs");
    cleanup();
    EXPECT_EQ(hud->GetScreen("TowerSelectionScreen"), nullptr);
    EXPECT_NE(hud->GetScreen("QuibSpawningScreen"), nullptr);
    EXPECT_FALSE(towers->IsDisabled());
    EXPECT_TRUE(towers->m_bVisible);
    EXPECT_TRUE(send->IsDisabled());
    EXPECT_FALSE(send->m_bVisible);
    EXPECT_EQ(tutorial.count, 0);

    // And back: the list again, which the tutorial hears of.
    Press(hud, "Towers");
    cleanup();
    EXPECT_EQ(hud->GetScreen("QuibSpawningScreen"), nullptr);
    EXPECT_NE(hud->GetScreen("TowerSelectionScreen"), nullptr);
    EXPECT_TRUE(towers->IsDisabled());
    EXPECT_FALSE(send->IsDisabled());
    EXPECT_TRUE(send->m_bVisible);
    EXPECT_EQ(tutorial.count, 1);
}
