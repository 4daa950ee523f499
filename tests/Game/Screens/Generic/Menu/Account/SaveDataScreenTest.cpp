// The save-conflict popup: both saves side by side, and each choice carried through to the end:
// the cloud file client hears exactly one answer, the cloud copy replaces the local file only
// whole and readable, and keeping the local save uploads it.
#include "Game/Screens/Generic/Menu/Account/SaveDataScreen.h"

#include <functional>

#include <memory>
#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/BRFileClientTypes.h"
#include "Framework/NewFramework/Utilities/JSON/LocalDataFormat.h"
#include "Game/Events/AcceptedServerSaveEvent.h"
#include "Game/Events/BattleScoreUpdated.h"
#include "Game/Events/ChoseServerSave.h"
#include "Game/Objects/Profile/ProfileFileStore.h"
#include "Game/Objects/UserInterface/Spinner.h"
#include "Game/Screens/Generic/Menu/ConfirmationScreen.h"
#include "tests/Game/Objects/Profile/ProfileAnalytics.h"
#include "tests/Game/Objects/Profile/ProfileTestSupport.h"
#include "tests/Game/Screens/PopupTestSupport.h"
#include "tests/Game/TestGame.h"
#include "tests/Support/ScopedClock.h"

namespace
{
constexpr const char* c_ConflictFolder = "conflicts";
constexpr const char* c_ProfileName = "Profile.save";

// The application, whose menu restart the test decides and counts.
class CRestartingGame : public CTestGame
{
public:
    bool RestartMenu() override
    {
        ++restarts;
        if (onRestart)
            onRestart();
        return restartWorks;
    }
    int restarts = 0;
    bool restartWorks = true;
    std::function<void()> onRestart; // what the restart does to the screens at once
};

class SaveDataScreenTest : public PopupFixture
{
protected:
    SaveDataScreenTest()
        : dataHome("XDG_DATA_HOME", (folder.Path() / "data").c_str()),
          cacheHome("XDG_CACHE_HOME", (folder.Path() / "cache").c_str()), clock(100.0, 1700000000)
    {
    }

    void SetUp() override
    {
        CPlayerProfileV1::ResetSaveState();
        PopupFixture::SetUp();
        bag->m_pApp = &game;
        live = new CPlayerProfileV1(); // the bag owns it
        live->SetSaveFileName(c_ProfileName);
        live->SetTowerNames(&names);
        live->SetGameSystemPointers(bag.get());
        live->Validate();
        live->BattleScore = 120;
        live->Medallions = 30;
        live->m_uEnergy = 5;
        live->m_uEnergyCap = 10;
        bag->Own(bag->m_OwnedPlayerProfile, std::unique_ptr<CPlayerProfileV1>(live));
        ASSERT_TRUE(live->Save(files.get(), nullptr));
        clock.Advance(1.0);
        localText = ReadDocument(c_ProfileName);
        ASSERT_FALSE(localText.empty());
    }

    void TearDown() override
    {
        PopupFixture::TearDown();
        CPlayerProfileV1::ResetSaveState();
    }

    // The cloud's copy, as the file client leaves it in the cache: another device's save.
    void WriteCloudCopy(uint64_t battleScore, int64_t savedAt)
    {
        CPlayerProfileV1 other;
        other.SetTowerNames(&names);
        other.BattleScore = battleScore;
        other.Medallions = 700;
        other.m_uEnergy = 17;
        // The record is stamped with the clock's time as it is written.
        const std::time_t now = clock.GetCalendarTime();
        clock.SetCalendarTime(static_cast<std::time_t>(savedAt));
        nlohmann::ordered_json root;
        const bool built = other.BuildJSON(root);
        clock.SetCalendarTime(now);
        ASSERT_TRUE(built);
        cloudBytes = LocalDataFormat::Wrap(root.dump());
        WriteCache(std::string(c_ConflictFolder) + "/" + c_ProfileName, cloudBytes);
    }

    void WriteCache(const std::string& name, const std::string& bytes)
    {
        CProfileFileStore cache(files.get(), eFileLocation_Cache);
        ASSERT_TRUE(cache.Write(name, bytes, false).Succeeded());
    }

    std::string ReadDocument(const std::string& name)
    {
        CProfileFileStore documents(files.get(), eFileLocation_Documents);
        std::string bytes;
        documents.Read(name, bytes);
        return bytes;
    }

    // Opens the popup over the conflict and lets its opening fade run.
    CSaveDataScreen* OpenConflict(bool waitForFade = true)
    {
        data = std::make_unique<SCloudProfileAvailableData>(c_ConflictFolder, c_ProfileName, eFileLocation_Cache,
                                                            [this](int answer) { answers.push_back(answer); });
        CSaveDataScreen* popup = Open<CSaveDataScreen>("SaveDataScreen", data.get());
        if (popup && waitForFade)
        {
            for (int i = 0; i < 3; ++i)
                Frame(popup, 0.1f);
        }
        return popup;
    }

    void Press(CSaveDataScreen* popup, const std::string& name)
    {
        CSpriteButton button(&input, name, CVec2(), nullptr, false);
        SButtonCB click(TOUCH_FLAG_0, BUTTON_STATE_NONE, BUTTON_MODE_CLICK, nullptr);
        popup->ButtonPressed(&button, click);
    }

    // Picks a side and answers the warning.
    void Choose(CSaveDataScreen* popup, const std::string& side, bool accept)
    {
        Press(popup, side);
        auto* warning = dynamic_cast<CConfirmationScreen*>(popup->GetScreen("ConfirmationScreen"));
        ASSERT_NE(warning, nullptr);
        EXPECT_EQ(warning->GetTitleText() ? warning->GetTitleText()->GetText() : "", "WARNING!");
        Press(popup, accept ? "ConfirmYes" : "ConfirmNo");
        popup->Unload(warning);
    }

    static std::vector<std::string> TextsBelow(const CBasePositionableObject* node)
    {
        std::vector<std::string> texts;
        if (!node)
            return texts;
        for (const CBasePositionableObject& child : node->GetChildren())
        {
            if (const auto* text = dynamic_cast<const CTextObject*>(&child))
                texts.push_back(text->GetText());
            for (const std::string& inner : TextsBelow(&child))
                texts.push_back(inner);
        }
        return texts;
    }

    CTempDir folder;
    CScopedEnv dataHome;
    CScopedEnv cacheHome;
    CManualClock clock;
    CScopedClock scopedClock{clock};
    CTestTowerNames names;
    CProfileAnalytics analytics;
    CRestartingGame game;
    CPlayerProfileV1* live = nullptr;
    std::string localText;
    std::string cloudBytes;
    std::unique_ptr<SCloudProfileAvailableData> data;
    std::vector<int> answers;
};
} // namespace

TEST(SaveDataDateTest, MonthsOutsideTheYearHaveNoName)
{
    struct SCase
    {
        unsigned int month;
        const char* name;
    };
    for (const SCase c : {SCase{0, "NoMonth"}, SCase{1, "January"}, SCase{9, "September"}, SCase{12, "December"},
                          SCase{13, "NoMonth"}, SCase{4000000000u, "NoMonth"}})
        EXPECT_EQ(CSaveDataScreen::GetMonth(c.month), c.name) << c.month;
}

TEST(SaveDataDateTest, SaveDatesAreWrittenInUTCWhateverTheTimeZone)
{
    for (const char* zone : {"UTC0", "JST-9", "HST10"})
    {
        CScopedEnv tz("TZ", zone);
        tzset();
        EXPECT_EQ(CSaveDataScreen::FormatSaveDate(0), "01 January 1970") << zone;
        EXPECT_EQ(CSaveDataScreen::FormatSaveDate(1782948600), "01 July 2026") << zone; // 23:30 UTC
        EXPECT_EQ(CSaveDataScreen::FormatSaveDate(951782400), "29 February 2000") << zone;
    }
    tzset();
}

TEST_F(SaveDataScreenTest, BothSavesAreShownSideBySide)
{
    WriteCloudCopy(900, 1782948600);
    CEventRecorder<CBattleScoreUpdated> scores(*events);
    CSaveDataScreen* popup = OpenConflict();
    ASSERT_NE(popup, nullptr);

    const CSaveDataScreen::SSaveInfo& local = popup->GetSaveInfo(SAVE_TYPE_LOCAL);
    EXPECT_TRUE(local.hasData);
    EXPECT_EQ(local.battleScore, 120u);
    const CSaveDataScreen::SSaveInfo& cloud = popup->GetSaveInfo(SAVE_TYPE_CLOUD);
    EXPECT_TRUE(cloud.hasData);
    EXPECT_EQ(cloud.battleScore, 900u);
    EXPECT_EQ(cloud.medallions, 700u);
    EXPECT_EQ(cloud.savedAt, 1782948600);

    const std::vector<std::string> localTexts = TextsBelow(popup->GetSideDisplay(SAVE_TYPE_LOCAL));
    EXPECT_EQ(localTexts, (std::vector<std::string>{"LOCAL", "120", "5/10", "30", "14 November 2023"}));
    const std::vector<std::string> cloudTexts = TextsBelow(popup->GetSideDisplay(SAVE_TYPE_CLOUD));
    EXPECT_EQ(cloudTexts, (std::vector<std::string>{"THE CLOUD", "900", "17/20", "700", "01 July 2026"}));
    ASSERT_EQ(scores.seen.size(), 1u);
    EXPECT_EQ(scores.seen[0].m_uTotal, 120u);
}

TEST_F(SaveDataScreenTest, AnUnreadableCloudCopyShowsTheDefaults)
{
    WriteCache(std::string(c_ConflictFolder) + "/" + c_ProfileName, "not a profile");
    CSaveDataScreen* popup = OpenConflict();
    ASSERT_NE(popup, nullptr);
    const CSaveDataScreen::SSaveInfo& cloud = popup->GetSaveInfo(SAVE_TYPE_CLOUD);
    EXPECT_EQ(cloud.battleScore, 0u);
    EXPECT_EQ(cloud.energy, 20u);
}

TEST_F(SaveDataScreenTest, ChoicesWaitForTheOpeningFade)
{
    WriteCloudCopy(900, 0);
    CSaveDataScreen* popup = OpenConflict(false);
    ASSERT_NE(popup, nullptr);
    Frame(popup, 0.1f);
    Press(popup, "UseLocal");
    EXPECT_FALSE(popup->IsLocalChosen());
    EXPECT_EQ(popup->GetScreen("ConfirmationScreen"), nullptr);

    Frame(popup, 0.1f);
    Frame(popup, 0.1f);
    EXPECT_EQ(popup->GetFadeState(), CSaveDataScreen::FADE_SHOWN);
    Press(popup, "UseLocal");
    EXPECT_TRUE(popup->IsLocalChosen());
    EXPECT_NE(popup->GetScreen("ConfirmationScreen"), nullptr);
}

TEST_F(SaveDataScreenTest, CancellingForgetsTheChoiceAndTheNextWarningActsOnTheNewSide)
{
    WriteCloudCopy(900, 0);
    CSaveDataScreen* popup = OpenConflict();
    ASSERT_NE(popup, nullptr);
    Choose(popup, "UseCloud", false);
    EXPECT_FALSE(popup->IsCloudChosen());
    EXPECT_TRUE(answers.empty());

    Choose(popup, "UseLocal", true);
    EXPECT_EQ(answers, std::vector<int>{BRCONFLICT_KEEP_LOCAL});
    EXPECT_EQ(game.restarts, 0); // waiting for the upload
}

TEST_F(SaveDataScreenTest, TakingTheCloudReplacesTheLocalFileAndReloads)
{
    WriteCloudCopy(900, 1782948600);
    CEventRecorder<ChoseServerSave> chose(*events);
    CEventRecorder<CAcceptedServerSaveEvent> accepted(*events);
    CSaveDataScreen* popup = OpenConflict();
    ASSERT_NE(popup, nullptr);

    Choose(popup, "UseCloud", true);
    EXPECT_EQ(answers, std::vector<int>{BRCONFLICT_TAKE_SERVER});
    EXPECT_EQ(live->BattleScore, 900u);
    EXPECT_EQ(live->Medallions, 700u);
    EXPECT_EQ(ReadDocument(c_ProfileName), cloudBytes);
    EXPECT_EQ(ReadDocument(std::string("Old") + c_ProfileName), localText); // the save given up
    EXPECT_EQ(game.restarts, 1);
    EXPECT_EQ(chose.seen.size(), 1u);
    EXPECT_EQ(accepted.seen.size(), 1u);
    const auto manual = analytics.Named("manualConflict");
    ASSERT_EQ(manual.size(), 1u);
    EXPECT_EQ(manual[0].pairs.at("save"), "server");
    EXPECT_TRUE(analytics.Named("profileFileCopyFailed").empty());
}

TEST_F(SaveDataScreenTest, ACloudCopyThatDoesNotReadLeavesTheLocalFileWhole)
{
    // A copy cut short on its way: the local file is kept and reloaded; the file client still
    // hears the answer.
    WriteCloudCopy(900, 0);
    CSaveDataScreen* popup = OpenConflict();
    ASSERT_NE(popup, nullptr);
    WriteCache(std::string(c_ConflictFolder) + "/" + c_ProfileName, cloudBytes.substr(0, cloudBytes.size() / 2));

    Choose(popup, "UseCloud", true);
    EXPECT_EQ(ReadDocument(c_ProfileName), localText);
    EXPECT_EQ(live->BattleScore, 120u);
    EXPECT_EQ(answers, std::vector<int>{BRCONFLICT_TAKE_SERVER});
    const auto failed = analytics.Named("profileFileCopyFailed");
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].pairs.at("stage"), "CSaveDataScreen::AcceptServerSave");
    EXPECT_EQ(failed[0].pairs.at("source"), std::string(c_ConflictFolder) + "/" + c_ProfileName);
    EXPECT_EQ(failed[0].pairs.at("destination"), c_ProfileName);
}

TEST_F(SaveDataScreenTest, KeepingTheLocalSaveUploadsItAndRestartsOnceItIsUp)
{
    WriteCloudCopy(900, 0);
    CSaveDataScreen* popup = OpenConflict();
    ASSERT_NE(popup, nullptr);
    clock.Advance(1.0);
    live->Medallions = 31;

    Choose(popup, "UseLocal", true);
    EXPECT_EQ(answers, std::vector<int>{BRCONFLICT_KEEP_LOCAL});
    EXPECT_TRUE(popup->IsAwaitingUpload());
    EXPECT_TRUE(popup->GetLocalSpinner()->m_bVisible);
    EXPECT_FALSE(popup->GetUseLocalButton()->m_bVisible);
    EXPECT_NE(ReadDocument(c_ProfileName), localText); // saved with the change
    const auto manual = analytics.Named("manualConflict");
    ASSERT_EQ(manual.size(), 1u);
    EXPECT_EQ(manual[0].pairs.at("save"), "local");

    events->SendEvent(std::make_unique<ProfileUploadCompleted>(c_ProfileName, true, BRError()));
    EXPECT_FALSE(popup->IsAwaitingUpload());
    EXPECT_EQ(game.restarts, 1);
}

TEST_F(SaveDataScreenTest, AFailedUploadOffersTheChoiceAgainAndTheFileClientHearsOnlyOnce)
{
    WriteCloudCopy(900, 0);
    CSaveDataScreen* popup = OpenConflict();
    ASSERT_NE(popup, nullptr);
    Choose(popup, "UseLocal", true);

    // The upload fails: the choice is offered again.
    events->SendEvent(std::make_unique<ProfileUploadCompleted>(c_ProfileName, false, BRError()));
    EXPECT_FALSE(popup->IsAwaitingUpload());
    EXPECT_FALSE(popup->GetLocalSpinner()->m_bVisible);
    EXPECT_TRUE(popup->GetUseLocalButton()->m_bVisible);
    EXPECT_EQ(game.restarts, 0);

    Choose(popup, "UseCloud", true);
    EXPECT_EQ(answers, std::vector<int>{BRCONFLICT_KEEP_LOCAL});
    EXPECT_EQ(live->BattleScore, 900u); // the cloud save is still taken here
    const auto repeated = analytics.Named("profileConflictError");
    ASSERT_EQ(repeated.size(), 1u);
    EXPECT_EQ(repeated[0].pairs.at("reason"), "Callback has already been called");
}

TEST_F(SaveDataScreenTest, AnUploadResultBeforeAnyChoiceIsIgnored)
{
    WriteCloudCopy(900, 0);
    CSaveDataScreen* popup = OpenConflict();
    ASSERT_NE(popup, nullptr);
    events->SendEvent(std::make_unique<ProfileUploadCompleted>(c_ProfileName, true, BRError()));
    EXPECT_EQ(game.restarts, 0);
    EXPECT_TRUE(answers.empty());
}

TEST_F(SaveDataScreenTest, AMenuThatCannotRestartBacksThePopupOutAfterAnswering)
{
    game.restartWorks = false;
    WriteCloudCopy(900, 0);
    CSaveDataScreen* popup = OpenConflict();
    ASSERT_NE(popup, nullptr);
    CCaptureLog log;
    Choose(popup, "UseCloud", true);
    EXPECT_EQ(answers, std::vector<int>{BRCONFLICT_TAKE_SERVER});
    EXPECT_TRUE(log.HasLineContaining("profileConflictError: Should not have got here"));
    EXPECT_EQ(popup->GetFadeState(), CSaveDataScreen::FADE_BACKING_OUT);
    Frame(popup, 0.25f);
    EXPECT_EQ(popup->GetState(), SCREEN_UNLOAD_REQUESTED);
}

TEST_F(SaveDataScreenTest, TheBackKeyDoesNotCloseIt)
{
    WriteCloudCopy(900, 0);
    CSaveDataScreen* popup = OpenConflict();
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->HandleBackButton());
    EXPECT_TRUE(answers.empty());
}

TEST_F(SaveDataScreenTest, APopupRemovedUnansweredAnswersUnresolvedOnce)
{
    WriteCloudCopy(900, 0);
    CSaveDataScreen* popup = OpenConflict();
    ASSERT_NE(popup, nullptr);
    popup->Uninit();
    popup->Uninit();
    EXPECT_EQ(answers, std::vector<int>{BRCONFLICT_UNRESOLVED});
    EXPECT_EQ(ReadDocument(c_ProfileName), localText);
}

TEST_F(SaveDataScreenTest, AChoiceThatReachesARemovedPopupChangesNothing)
{
    for (const char* side : {"UseCloud", "UseLocal"})
    {
        SCOPED_TRACE(side);
        answers.clear();
        WriteCloudCopy(900, 0);
        CSaveDataScreen* popup = OpenConflict();
        ASSERT_NE(popup, nullptr);
        Press(popup, side);
        // The menu restarts under the popup and its warning before ACCEPT arrives.
        popup->Uninit();
        CCaptureLog log;
        Press(popup, "ConfirmYes");
        EXPECT_EQ(answers, std::vector<int>{BRCONFLICT_UNRESOLVED});
        EXPECT_TRUE(log.HasLineContaining("after the popup closed"));
        EXPECT_EQ(ReadDocument(c_ProfileName), localText);
        EXPECT_EQ(live->BattleScore, 120u);
        EXPECT_FALSE(popup->IsAwaitingUpload());
        EXPECT_EQ(game.restarts, 0);
        EXPECT_TRUE(analytics.Named("manualConflict").empty());
    }
}

TEST_F(SaveDataScreenTest, TheFileClientHearsTheCloudChoiceBeforeTheRestartRemovesThePopup)
{
    WriteCloudCopy(900, 0);
    CSaveDataScreen* popup = OpenConflict();
    ASSERT_NE(popup, nullptr);
    // A restart that takes the popup out at once.
    game.onRestart = [popup] { popup->Uninit(); };
    Choose(popup, "UseCloud", true);
    EXPECT_EQ(answers, std::vector<int>{BRCONFLICT_TAKE_SERVER});
    EXPECT_EQ(live->BattleScore, 900u);
    EXPECT_EQ(game.restarts, 1);
    EXPECT_TRUE(analytics.Named("profileConflictError").empty());
}
