// The weekly challenge popup: the download with its deadline, the alert of every failure, and the
// challenge shown once its replay is read.
#include "Game/Screens/Generic/Menu/ChallengePopUp.h"

#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Graphics/Objects/NineSlice.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Graphics/Sprites/SpriteInfo.h"
#include "Framework/NewFramework/Networking/BRAPI/BRError.h"
#include "Framework/NewFramework/Networking/BRAPI/BRUtilities.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Objects/Replays/Replay.h"
#include "Game/Objects/Replays/ReplayManager.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Objects/UserInterface/Spinner.h"
#include "Game/Screens/Generic/Menu/AlertScreen.h"
#include "Game/Objects/UserInterface/MenuPopupEvents.h"
#include "tests/Game/Screens/PopupTestSupport.h"

namespace
{
// A challenge file around a recording: its match's metadata and the recording, base64 over zlib.
std::string ChallengeFile(const std::string& recording, const std::string& metadata = R"({"map":"nowhere"})")
{
    std::string compressed;
    compress(std::vector<char>(recording.begin(), recording.end()), compressed);
    return R"({"metadata":{"metadata":)" + metadata + R"(},"replay":")" + base64_encode(compressed) + "\"}";
}

// Every popup asked for on the manager.
class CMenuPopupLog : public CObserver<COpenMenuPopupEvent>
{
public:
    void HandleEvent(COpenMenuPopupEvent* event) override
    {
        const auto* alert = dynamic_cast<const SAlertScreenData*>(event->pScreenData.get());
        opened.push_back(
            {event->sScreenName, alert != nullptr ? alert->title : "", alert != nullptr ? alert->message : ""});
    }
    struct SOpened
    {
        std::string screen;
        std::string title;
        std::string message;
    };
    std::vector<SOpened> opened;
};

class ChallengePopUpTest : public PopupFixture
{
protected:
    void SetUp() override
    {
        PopupFixture::SetUp();
        replays = std::make_unique<Replays::CReplayManager>(files.get());
        bag->m_pReplayManager = replays.get();
        replays->SetDownloader(
            [this](const std::string& url, std::function<void(bool, const std::string&, const BRError*)> done)
            {
                urls.push_back(url);
                pending = std::move(done);
            });
        popups.Subscribe(events);
        challenge.id = "week-12";
        challenge.gameId = "ghost_0012";
        challenge.reward = 300;
    }
    void TearDown() override
    {
        popups.Subscribe(nullptr);
        bag->m_pReplayManager = nullptr;
        PopupFixture::TearDown();
    }
    CChallengePopup* OpenChallenge(const CVornixSpecialEvents::BRRazeviChallenge* which)
    {
        SChallengePopUpScreenData data;
        if (which)
            data.challenge = std::make_shared<const CVornixSpecialEvents::BRRazeviChallenge>(*which);
        return Open<CChallengePopup>("ChallengePopUp", &data);
    }
    // Frames through the slide-in, whatever the popup does once shown.
    void SlideIn(CChallengePopup* popup)
    {
        for (int i = 0; i < 6; ++i)
            Frame(popup, 0.1f);
    }
    void ShowFully(CChallengePopup* popup)
    {
        for (int i = 0; i < 6; ++i)
            Frame(popup, 0.1f);
        ASSERT_EQ(popup->GetSubState(), SUBSTATE_SHOWN);
    }
    static void Click(CFlashingButton* button)
    {
        SButtonCB click(TOUCH_FLAG_0, BUTTON_STATE_NONE, BUTTON_MODE_CLICK, nullptr);
        button->NotifiyListeners(click);
    }

    std::unique_ptr<Replays::CReplayManager> replays;
    std::vector<std::string> urls;
    std::function<void(bool, const std::string&, const BRError*)> pending;
    CMenuPopupLog popups;
    CVornixSpecialEvents::BRRazeviChallenge challenge;
};
} // namespace

TEST_F(ChallengePopUpTest, NoChallengeShowsTheAlertAndCloses)
{
    CChallengePopup* popup = OpenChallenge(nullptr);
    SlideIn(popup);
    ASSERT_EQ(popups.opened.size(), 1u);
    EXPECT_EQ(popups.opened[0].screen, "AlertScreen");
    EXPECT_EQ(popups.opened[0].title, "ERROR OCCURRED");
    EXPECT_EQ(
        popups.opened[0].message,
        "Unable to download challenge, please check your connection and try again.\n\nNo valid challenge selected.");
    EXPECT_EQ(popup->GetSubState(), SUBSTATE_HIDING);
    EXPECT_TRUE(urls.empty());
}

TEST_F(ChallengePopUpTest, TheDownloadGoesToTheChallengesFolderAndEndsAtItsDeadline)
{
    CChallengePopup* popup = OpenChallenge(&challenge);
    ShowFully(popup);
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_NE(urls[0].find("/challenges/ghost_0012"), std::string::npos) << urls[0];
    EXPECT_EQ(popup->GetChallengeState(), CChallengePopup::CHALLENGE_WAITING);
    // The back key and both buttons do nothing while the replay is awaited.
    EXPECT_TRUE(popup->HandleBackButton());
    Click(popup->GetOkButton());
    Click(popup->GetCancelButton());
    EXPECT_EQ(popup->GetSubState(), SUBSTATE_SHOWN);
    EXPECT_EQ(popup->GetStartedTargetRound(), 0u);

    for (int i = 0; i < 240 && popups.opened.empty(); ++i)
        Frame(popup, 0.125f);
    ASSERT_EQ(popups.opened.size(), 1u);
    EXPECT_EQ(popups.opened[0].message, "Unable to download challenge, please check your connection and try again.");
    EXPECT_EQ(popup->GetSubState(), SUBSTATE_HIDING);
    // An answer after the deadline changes nothing.
    pending(true, "late", nullptr);
    EXPECT_EQ(popup->GetChallengeState(), CChallengePopup::CHALLENGE_FAILED);
    EXPECT_EQ(popups.opened.size(), 1u);
}

TEST_F(ChallengePopUpTest, EachFailureNamesItsCause)
{
    struct SCase
    {
        const char* what;
        bool ok;
        bool withError;
        const char* detail;
    };
    const SCase cases[] = {
        {"an unreadable replay", true, false, "Challenge failed to parse."},
        {"a failed download", false, true, "the host said no"},
        {"neither", false, false, "Unknown error."},
    };
    for (const SCase& row : cases)
    {
        popups.opened.clear();
        CChallengePopup* popup = OpenChallenge(&challenge);
        ShowFully(popup);
        ASSERT_TRUE(pending) << row.what;
        const BRError error(BRERROR_HTTP, "the host said no", "", "", 404);
        pending(row.ok, ChallengeFile("not a recording"), row.withError ? &error : nullptr);
        ASSERT_EQ(popups.opened.size(), 1u) << row.what;
        EXPECT_EQ(popups.opened[0].message, std::string(CChallengePopup::kDownloadFailed) + "\n\n" + row.detail)
            << row.what;
        EXPECT_EQ(popup->GetSubState(), SUBSTATE_HIDING) << row.what;
    }
}

TEST_F(ChallengePopUpTest, AnUnsafeChallengeIdNeverReachesThePath)
{
    for (const char* id : {"../../secret", "a/b", "", "name with spaces", "x?y=1"})
        EXPECT_FALSE(Replays::CReplayManager::IsSafeChallengeId(id)) << id;
    EXPECT_FALSE(Replays::CReplayManager::IsSafeChallengeId(std::string(65, 'a')));
    for (const char* id : {"ghost_0012", "A-b_9", "x"})
        EXPECT_TRUE(Replays::CReplayManager::IsSafeChallengeId(id)) << id;

    challenge.gameId = "../../etc/passwd";
    CChallengePopup* popup = OpenChallenge(&challenge);
    SlideIn(popup);
    EXPECT_TRUE(urls.empty());
    ASSERT_EQ(popups.opened.size(), 1u);
    EXPECT_EQ(popup->GetSubState(), SUBSTATE_HIDING);
}

TEST_F(ChallengePopUpTest, AReadReplayShowsTheRoundToBeatAndItsMap)
{
    CChallengePopup* popup = OpenChallenge(&challenge);
    popup->SetDigest(
        [](const Replays::CReplay&, unsigned& highest)
        {
            highest = 14;
            return true;
        });
    ShowFully(popup);
    ASSERT_TRUE(pending);
    pending(true, ChallengeFile("a recording"), nullptr);
    EXPECT_EQ(popup->GetChallengeState(), CChallengePopup::CHALLENGE_DOWNLOADED);
    Frame(popup, 0.016f);
    EXPECT_EQ(popup->GetChallengeState(), CChallengePopup::CHALLENGE_READY);
    EXPECT_EQ(popup->GetRoundText()->GetText(), "Round 15");
    EXPECT_TRUE(popup->GetRoundText()->m_bVisible);
    // The replay names no map with a thumbnail.
    EXPECT_EQ(popup->GetMapFrame(), "cards_thumb");
    EXPECT_TRUE(popup->GetMapThumbnail()->m_bVisible);

    Click(popup->GetOkButton());
    EXPECT_EQ(popup->GetStartedTargetRound(), 14u);
    EXPECT_TRUE(popups.opened.empty());
}

TEST_F(ChallengePopUpTest, AnAnswerAfterThePopupIsGoneReachesNothing)
{
    CChallengePopup* popup = OpenChallenge(&challenge);
    ShowFully(popup);
    ASSERT_TRUE(pending);
    auto late = pending;
    menu->RemoveScreen(popup);
    delete popup;
    late(false, "", nullptr);
    EXPECT_TRUE(popups.opened.empty());
}

TEST_F(ChallengePopUpTest, TheRecordedTowersTakeTheirSlotsInTheTowersPanel)
{
    CTowerFactory towers;
    towers.SetGameSystemPointers(bag.get());
    bag->m_pTowerFactory = &towers;
    CChallengePopup* popup = OpenChallenge(&challenge);
    popup->SetDigest([](const Replays::CReplay&, unsigned&) { return true; });
    ShowFully(popup);
    ASSERT_EQ(popup->GetTowerSpinners().size(), CChallengePopup::kTowerSlots);
    for (CSpinner* spinner : popup->GetTowerSpinners())
        EXPECT_TRUE(spinner->m_bVisible);
    ASSERT_TRUE(pending);
    // The test tower and ZizaVurori take no slot, nor a name that is no tower; PhoenixPlane is a
    // tower the game has no definition of: its slot stays empty.
    pending(true,
            ChallengeFile("a recording", R"({"map":"nowhere","players":{"host":{"name":"Ann","loadout":)"
                                         R"(["TestTower","NoSuchTower","TackTower","ZizaVurori","PhoenixPlane",)"
                                         R"("BombTower"]},"guest":{"name":"Bob"}}})"),
            nullptr);
    Frame(popup, 0.016f);
    ASSERT_EQ(popup->GetChallengeState(), CChallengePopup::CHALLENGE_READY);
    const std::vector<std::pair<std::string, float>> shown = {{"tacktower_icon", 35.0f}, {"bombtower_icon", 145.0f}};
    ASSERT_EQ(popup->GetTowerIcons().size(), shown.size());
    for (size_t i = 0; i < shown.size(); ++i)
    {
        CSprite* icon = popup->GetTowerIcons()[i];
        ASSERT_NE(icon->GetSpriteInfoStruct(), nullptr);
        EXPECT_EQ(icon->GetSpriteInfoStruct()->name, shown[i].first);
        EXPECT_EQ(icon->GetParent(), popup->GetTowersPanel());
        EXPECT_FLOAT_EQ(icon->GetXY().x, shown[i].second) << shown[i].first;
        EXPECT_FLOAT_EQ(icon->GetXY().y, 36.0f);
    }
    for (CSpinner* spinner : popup->GetTowerSpinners())
        EXPECT_FALSE(spinner->m_bVisible);
    // The label draws over the icons.
    const CBasePositionableObject* last = nullptr;
    for (const CBasePositionableObject& child : popup->GetTowersPanel()->GetChildren())
        last = &child;
    ASSERT_NE(dynamic_cast<const CTextObject*>(last), nullptr);
    EXPECT_FLOAT_EQ(last->GetXY().x, 5.0f);
    bag->m_pTowerFactory = nullptr;
}
