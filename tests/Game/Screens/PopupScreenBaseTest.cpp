// The popup base: slide and fade in over a quarter second, shown after half a second, slide out
// and unload.
#include "Game/Screens/PopupScreenBase.h"

#include "Framework/NewFramework/Graphics/Objects/ColouredQuad.h"
#include "tests/Game/Screens/PopupTestSupport.h"

namespace
{
class CPlainPopup : public CPopupScreenBase
{
public:
    CPlainPopup(CGameSystemPointers* pointers, float alpha) : CPopupScreenBase("PlainPopup", pointers)
    {
        m_fBackdropAlpha = alpha;
    }
};

class PopupScreenBaseTest : public PopupFixture
{
protected:
    CPlainPopup* OpenPlain(float alpha)
    {
        auto* popup = new CPlainPopup(bag.get(), alpha);
        menu->Load(popup, nullptr, -10, 0);
        popup->Show();
        return popup;
    }
};
} // namespace

TEST_F(PopupScreenBaseTest, AnEighthOfASecondIntoShowingIsThreeQuartersOut)
{
    CPlainPopup* popup = OpenPlain(200.0f);
    EXPECT_EQ(popup->GetSubState(), SUBSTATE_SHOWING);
    EXPECT_FLOAT_EQ(popup->GetRoot()->GetY(), 384.0f * 1.5f) << "starts half a screen below the bottom";

    Frame(popup, 0.125f);
    EXPECT_FLOAT_EQ(popup->GetTransitionValue(), 0.75f);
    EXPECT_EQ(popup->GetBackdrop()->GetCornerAlpha(COLOURED_CORNER_ALL), 50);
    EXPECT_FLOAT_EQ(popup->GetRoot()->GetY(), 192.0f + 0.75f * 384.0f);
    EXPECT_FLOAT_EQ(popup->GetRoot()->GetX(), 256.0f);
}

TEST_F(PopupScreenBaseTest, FullyShownBackdropHasThePopupsAlpha)
{
    struct SCase
    {
        float alpha;
        unsigned char shown;
    };
    for (const SCase c : {SCase{100.0f, 100}, SCase{200.0f, 200}, SCase{0.0f, 0}})
    {
        CPlainPopup* popup = OpenPlain(c.alpha);
        Frame(popup, 0.3f);
        EXPECT_EQ(popup->GetSubState(), SUBSTATE_SHOWING) << "the slide ends before the popup counts as shown";
        Frame(popup, 0.25f);
        EXPECT_EQ(popup->GetSubState(), SUBSTATE_SHOWN);
        EXPECT_FLOAT_EQ(popup->GetTransitionValue(), 0.0f);
        Frame(popup, 0.01f);
        EXPECT_EQ(popup->GetBackdrop()->GetCornerAlpha(COLOURED_CORNER_ALL), c.shown) << c.alpha;
        EXPECT_FLOAT_EQ(popup->GetRoot()->GetY(), 192.0f);
    }
}

TEST_F(PopupScreenBaseTest, HidingWhileShowingSlidesOutFromFullyInAndUnloads)
{
    CPlainPopup* popup = OpenPlain(100.0f);
    Frame(popup, 0.1f);
    popup->ChangeState(SUBSTATE_HIDING);
    Frame(popup, 0.0f);
    EXPECT_FLOAT_EQ(popup->GetTransitionValue(), 0.0f);
    Frame(popup, 0.125f);
    EXPECT_FLOAT_EQ(popup->GetTransitionValue(), 0.25f);
    EXPECT_NE(popup->GetState(), SCREEN_UNLOAD_REQUESTED);
    Frame(popup, 0.13f);
    EXPECT_EQ(popup->GetSubState(), SUBSTATE_IDLE);
    EXPECT_FLOAT_EQ(popup->GetTransitionValue(), 1.0f);
    EXPECT_EQ(popup->GetState(), SCREEN_UNLOAD_REQUESTED);

    // Uninitialising frees its transition and its content.
    const int before = transitions.GetNumTransitions();
    popup->Uninit();
    EXPECT_EQ(transitions.GetNumTransitions(), before - 1);
    EXPECT_EQ(popup->GetRoot(), nullptr);
}

TEST_F(PopupScreenBaseTest, BackdropCoversTheWidestLayoutOrAWiderWindow)
{
    struct SCase
    {
        int windowWidth;
        float backdropWidth;
    };
    // A 16:10 window is narrower than the widest layout; a 2:1 window is wider.
    for (const SCase c : {SCase{614, 384.0f * 16.0f / 9.0f}, SCase{768, 768.0f}, SCase{512, 384.0f * 16.0f / 9.0f}})
    {
        CGlobalVariables::Instance()->fullWidth = c.windowWidth;
        CPlainPopup* popup = OpenPlain(100.0f);
        EXPECT_NEAR(popup->GetBackdrop()->GetW(), c.backdropWidth, 0.01f) << c.windowWidth;
        EXPECT_FLOAT_EQ(popup->GetBackdrop()->GetH(), 384.0f);
        EXPECT_FLOAT_EQ(popup->GetBackdrop()->GetX(), 256.0f);
        EXPECT_EQ(popup->GetBackdrop()->GetCornerAlpha(COLOURED_CORNER_ALL), 0) << "clear before the slide";
    }
}

TEST_F(PopupScreenBaseTest, ShowingAndHidingLogTheName)
{
    CCaptureLog log;
    CPlainPopup* popup = OpenPlain(100.0f);
    EXPECT_TRUE(log.HasLineEndingWith("(PlainPopup)"));
    log.lines.clear();
    popup->Hide();
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_TRUE(log.HasLineEndingWith("(PlainPopup)"));
}
