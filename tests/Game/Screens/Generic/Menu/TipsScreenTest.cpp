// The tips popup: which tip it picks, the line-by-line reveal, how it closes and what it records.
#include "Game/Screens/Generic/Menu/TipsScreen.h"

#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Platform/Clock.h"
#include "Game/Events/LocalSaveEvent.h"
#include "Game/Events/TipScreenClosedEvent.h"
#include "Game/Managers/HintsManager.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "tests/Game/Screens/PopupTestSupport.h"
#include "tests/Support/EventRecorder.h"
#include "tests/Support/EventCounter.h"
#include "tests/Support/ScopedClock.h"

namespace
{
// Six tips of our own; tip 4 comes in three lines.
constexpr const char* kHintsFile = R"({"Hints": [], "Tips": [
    ["s0", "zero", "Tip zero"], ["s1", "one", "Tip one"], ["s2", "two", "Tip two"],
    ["s3", "three", "Tip three"], ["s4", "first\nsecond\nthird", "Tip four"], ["s5", "five", "Tip five"]]})";

class TipsScreenTest : public PopupFixture
{
protected:
    void SetUp() override
    {
        PopupFixture::SetUp();
        hintsFolder.WriteFile("Assets/JSON/hints.json", kHintsFile);
        {
            CScopedEnv resources("KESH5_RESOURCES", hintsFolder.Path().c_str());
            hintsFiles = std::make_unique<OSXFileIO>();
        }
        IBasePointers hintsBase;
        hintsBase.m_pFileIO = hintsFiles.get();
        hintsBag = std::make_unique<CGameSystemPointers>(hintsBase);
        CHintsManager::DestroyInstance();
        CHintsManager::Instance()->SetGamePointers(hintsBag.get());
        CHintsManager::Instance()->BuildCache();

        // Every close saves: the clock moves a second between closes so no save is held back.
        CPlayerProfileV1::ResetSaveState();
        bag->m_pPlayerProfile = &profile;
        profile.SetGameSystemPointers(bag.get());
        closedWatch.Subscribe(events);
        saveWatch.Subscribe(events);
    }

    void TearDown() override
    {
        closedWatch.Unsubscribe(events);
        saveWatch.Unsubscribe(events);
        profile.SetGameSystemPointers(nullptr);
        bag->m_pPlayerProfile = nullptr;
        CHintsManager::DestroyInstance();
        CPlayerProfileV1::ResetSaveState();
        PopupFixture::TearDown();
    }

    CTipsScreen* OpenTips(STipsInfo& info) { return Open<CTipsScreen>("TipsPopup", &info); }

    // Frames until the popup counts as shown.
    void ShowFully(CTipsScreen* tips)
    {
        for (int i = 0; i < 6; ++i)
            Frame(tips, 0.1f);
        ASSERT_EQ(tips->GetSubState(), SUBSTATE_SHOWN);
    }

    // Frames until the popup asked to be unloaded, then the screen tree's passes until it is gone.
    void CloseOut(CTipsScreen* tips)
    {
        for (int i = 0; i < 10 && tips->GetState() != SCREEN_UNLOAD_REQUESTED; ++i)
            Frame(tips, 0.1f);
        ASSERT_EQ(tips->GetState(), SCREEN_UNLOAD_REQUESTED);
        FinishAssetLoads(tips);
        clock.Advance(1.0);
        SGameTime time;
        time.fDeltaTime = 0.016f;
        for (int i = 0; i < 4 && menu->GetScreenRecursive("TipsPopup"); ++i)
            manager->Tick(time);
        ASSERT_EQ(menu->GetScreenRecursive("TipsPopup"), nullptr);
    }

    CTempDir hintsFolder;
    std::unique_ptr<OSXFileIO> hintsFiles;
    std::unique_ptr<CGameSystemPointers> hintsBag;
    CManualClock clock{100.0, 1700000000};
    CScopedClock scopedClock{clock};
    CEventRecorder<CTipScreenClosedEvent, int32_t> closedWatch{[](const CTipScreenClosedEvent& event)
                                                               { return event.GetTipID(); }};
    CEventCounter<CLocalSaveEvent> saveWatch;
};
} // namespace

TEST_F(TipsScreenTest, TipsThreeAndFiveWithThreeSeenShowsFiveAndRecordsBoth)
{
    profile.TipsSeen = 1 << 3;
    STipsInfo info;
    info.TipBits = (1u << 3) | (1u << 5);
    info.InGame = true;
    CTipsScreen* tips = OpenTips(info);
    ASSERT_NE(tips, nullptr);
    EXPECT_TRUE(tips->HasScreenProperty(SCREEN_BLOCKS_INPUT));
    EXPECT_FLOAT_EQ(tips->GetBackdropAlpha(), 0.0f);
    EXPECT_EQ(tips->GetTipID(), 5);
    EXPECT_EQ(tips->GetTitle()->GetText(), "Tip five");
    EXPECT_EQ(tips->GetText()->GetText(), "five");
    EXPECT_EQ(tips->GetOKButton()->GetName(), "Continue");
    EXPECT_FALSE(tips->GetOKButton()->IsDisabled());
    // The opener's record is its own.
    EXPECT_EQ(info.TipBits, (1u << 3) | (1u << 5));

    ShowFully(tips);
    EXPECT_TRUE(tips->HandleBackButton());
    CloseOut(tips);
    EXPECT_EQ(profile.TipsSeen, (1 << 3) | (1 << 5));
    EXPECT_EQ(closedWatch.seen, std::vector<int32_t>{5});
    EXPECT_EQ(saveWatch.count, 1);
}

TEST_F(TipsScreenTest, OnlyBitsZeroToTwentyNineCountAsTips)
{
    struct SCase
    {
        int32_t seen;
        uint32_t requested;
        bool show;
        int32_t first;
    };
    const SCase cases[] = {
        {0, 0, false, -1},
        {0, 1u << 30, false, -1},
        {0, (1u << 31) | (1u << 30), false, -1},
        {0, (1u << 31) | (1u << 29), true, 29},
        {1 << 2, 1u << 2, false, -1},
        {1 << 2, (1u << 2) | (1u << 7) | (1u << 4), true, 4},
        {-1, 0xFFFFFFFFu, false, -1},
        {0, 0xFFFFFFFFu, true, 0},
    };
    CTipsScreen tips(bag.get());
    for (const SCase& c : cases)
    {
        profile.TipsSeen = c.seen;
        EXPECT_EQ(tips.ShouldShowPopup(c.requested), c.show) << c.requested;
        EXPECT_EQ(tips.GetFirstID(c.requested), c.first) << c.requested;
    }
}

TEST_F(TipsScreenTest, AScheduledTextRevealsLineByLineOnceShownAndOnlyThenEnablesOk)
{
    std::vector<float> calls;
    STipsInfo info;
    info.TipBits = 1u << 4;
    info.Schedule = {0.3f, 0.6f};
    info.Callback = [&calls](float t) { calls.push_back(t); };
    CTipsScreen* tips = OpenTips(info);
    CFlashingButton* ok = tips->GetOKButton();
    EXPECT_EQ(tips->GetText()->GetText(), "first");
    EXPECT_EQ(calls, std::vector<float>{0.0f});
    EXPECT_TRUE(ok->IsDisabled());

    // The first time passes during the slide-in, which does not count.
    ShowFully(tips);
    EXPECT_EQ(tips->GetText()->GetText(), "first");
    EXPECT_EQ(calls.size(), 1u);

    // Return does nothing while the text is still coming.
    Press(SPECIAL_KEY_RETURN);
    Frame(tips, 0.31f);
    EXPECT_EQ(tips->GetText()->GetText(), "first\nsecond");
    EXPECT_EQ(calls, (std::vector<float>{0.0f, 0.3f}));
    EXPECT_TRUE(ok->IsDisabled());
    EXPECT_EQ(tips->GetSubState(), SUBSTATE_SHOWN);

    Frame(tips, 0.3f);
    EXPECT_EQ(tips->GetText()->GetText(), "first\nsecond\nthird");
    EXPECT_EQ(calls, (std::vector<float>{0.0f, 0.3f, 0.6f}));
    EXPECT_FALSE(ok->IsDisabled());

    Press(SPECIAL_KEY_RETURN);
    Frame(tips, 0.016f);
    Frame(tips, 0.016f);
    EXPECT_EQ(tips->GetSubState(), SUBSTATE_HIDING);
}

TEST_F(TipsScreenTest, MoreScheduleTimesThanLineBreaksKeepTheWholeText)
{
    std::vector<float> calls;
    STipsInfo info;
    info.TipBits = 1u << 4;
    info.Schedule = {0.1f, 0.2f, 0.3f, 0.4f};
    info.Callback = [&calls](float t) { calls.push_back(t); };
    CTipsScreen* tips = OpenTips(info);
    ShowFully(tips);
    Frame(tips, 1.0f);
    EXPECT_EQ(tips->GetText()->GetText(), "first\nsecond\nthird");
    EXPECT_EQ(calls.size(), 5u);
    EXPECT_FALSE(tips->GetOKButton()->IsDisabled());

    // A one-line text with a schedule shows whole from the start.
    STipsInfo single;
    single.TipBits = 1u << 1;
    single.Schedule = {0.5f};
    CTipsScreen* other = OpenTips(single);
    EXPECT_EQ(other->GetText()->GetText(), "one");
    EXPECT_TRUE(other->GetOKButton()->IsDisabled());
}

TEST_F(TipsScreenTest, AClickClosesOnlyOnceTheFlashHasRun)
{
    STipsInfo info;
    info.TipBits = 1u;
    CTipsScreen* tips = OpenTips(info);
    ShowFully(tips);
    CFlashingButton* ok = tips->GetOKButton();
    SButtonCB click(TOUCH_FLAG_0, BUTTON_STATE_NONE, BUTTON_MODE_CLICK, nullptr);
    ok->SetClicked();
    ok->NotifiyListeners(click);
    ASSERT_TRUE(ok->IsFlashing());
    Frame(tips, 0.05f);
    EXPECT_EQ(tips->GetSubState(), SUBSTATE_SHOWN) << "the flash still runs";
    for (int i = 0; i < 10 && tips->GetSubState() == SUBSTATE_SHOWN; ++i)
        Frame(tips, 0.1f);
    EXPECT_FALSE(ok->IsFlashing());
    EXPECT_EQ(tips->GetSubState(), SUBSTATE_HIDING);

    CloseOut(tips);
    EXPECT_EQ(profile.TipsSeen, 1);
    EXPECT_EQ(closedWatch.seen, std::vector<int32_t>{0});
}

TEST_F(TipsScreenTest, EveryCloseSavesEvenWithNoTipLeft)
{
    profile.TipsSeen = 0b11;
    for (uint32_t bits : {0b1u, 0b110u})
    {
        STipsInfo info;
        info.TipBits = bits;
        CTipsScreen* tips = OpenTips(info);
        ShowFully(tips);
        tips->HandleBackButton();
        CloseOut(tips);
    }
    EXPECT_EQ(closedWatch.seen, (std::vector<int32_t>{-1, 2}));
    EXPECT_EQ(profile.TipsSeen, 0b111);
    EXPECT_EQ(saveWatch.count, 2);
}

TEST_F(TipsScreenTest, AnInGameTipKeepsItsTitleAndItsOKButtonInsideItsPanel)
{
    STipsInfo info;
    info.TipBits = 1u << 5;
    info.InGame = true;
    CTipsScreen* tips = OpenTips(info);
    ASSERT_NE(tips, nullptr);
    ShowFully(tips);
    const CFlashingButton* ok = tips->GetOKButton();
    ASSERT_NE(ok, nullptr);
    const auto* panel = dynamic_cast<const CBasePositionableObject*>(ok->GetParent());
    ASSERT_NE(panel, nullptr);
    const float halfWidth = panel->GetW() * 0.5f;
    const float halfHeight = panel->GetH() * 0.5f;
    ASSERT_GT(halfWidth, 0.0f) << "the panel was not drawn from its layout";

    // The button and the title, both centred on their positions, lie within the panel.
    const CVec2 at = ok->GetXY();
    const float buttonHalfWidth = ok->GetW() * ok->GetScale().x * 0.5f;
    const float buttonHalfHeight = ok->GetH() * ok->GetScale().y * 0.5f;
    EXPECT_GE(at.x - buttonHalfWidth, -halfWidth);
    EXPECT_LE(at.x + buttonHalfWidth, halfWidth);
    EXPECT_GE(at.y - buttonHalfHeight, -halfHeight);
    EXPECT_LE(at.y + buttonHalfHeight, halfHeight);
    const CTextObject* title = tips->GetTitle();
    EXPECT_GE(title->GetXY().y, -halfHeight) << "the title stands above the panel";
    EXPECT_LT(title->GetXY().y, 0.0f) << "the title is in the panel's upper half";
}
