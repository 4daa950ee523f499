// The play-mode screen: its two variants, the slide, the club explanation and Back.
#include "Game/Screens/Generic/Menu/GettingIntoGame/SelectPlayScreen.h"

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Game/Factories/RoomDataList.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Application/LiveEvents/VornixSpecialEvents.h"
#include "Game/Screens/Generic/Menu/ConfirmationScreen.h"
#include "Game/Screens/Generic/Menu/MenuScreenData.h"
#include "tests/Game/Screens/Generic/Menu/GettingIntoGame/ScopedServerClock.h"
#include "tests/Game/Screens/PopupTestSupport.h"

namespace
{
class CRecordingSelectPlayScreen : public CSelectPlayScreen
{
public:
    using CSelectPlayScreen::CSelectPlayScreen;
    struct SOpened
    {
        std::string name;
        std::string message;
    };
    std::vector<SOpened> opened;

protected:
    CBaseScreen* OpenScreen(CBaseScreen* /*parent*/, const std::string& name, IScreenData* data, float) override
    {
        SOpened record;
        record.name = name;
        if (const auto* confirm = dynamic_cast<const SConfirmationScreenData*>(data))
            record.message = confirm->message;
        opened.push_back(record);
        return nullptr;
    }
};

class SelectPlayScreenTest : public PopupFixture
{
protected:
    void SetUp() override
    {
        PopupFixture::SetUp();
        bag->m_pPlayerProfile = &profile;
    }
    void TearDown() override
    {
        bag->m_pPlayerProfile = nullptr;
        PopupFixture::TearDown();
    }
    void OpenVariant(bool privateMatch)
    {
        SSelectPlayScreenData data;
        data.bPrivateMatch = privateMatch;
        screen = new CRecordingSelectPlayScreen(bag.get());
        menu->Load(screen, &data, -1.0f, 0);
        screen->Show();
    }
    void Settle()
    {
        for (int i = 0; i < 30; ++i)
            Frame(screen, 0.05f);
    }
    void Press(const std::string& name)
    {
        CFlashingButton* button = screen->GetButton(name);
        ASSERT_NE(button, nullptr) << name;
        SButtonCB click(TOUCH_FLAG_0, BUTTON_STATE_NONE, BUTTON_MODE_CLICK, nullptr);
        button->SetClicked();
        button->NotifiyListeners(click);
    }

    CRecordingSelectPlayScreen* screen = nullptr;
};
} // namespace

TEST_F(SelectPlayScreenTest, ThePrivateVariantHasTheClubAndThePublicTheArenasAndSchool)
{
    struct SCase
    {
        bool privateMatch;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    const SCase cases[] = {
        {false, {"ArenaMode", "CardBattleMode", "AssaultMode", "DefenseMode", "TrainingScreen"}, {"CustomClub"}},
        {true, {"CustomClub", "CardBattleMode", "AssaultMode", "DefenseMode"}, {"ArenaMode", "TrainingScreen"}},
    };
    for (const SCase& row : cases)
    {
        OpenVariant(row.privateMatch);
        for (const std::string& name : row.present)
            EXPECT_NE(screen->GetButton(name), nullptr) << name << (row.privateMatch ? " (private)" : " (public)");
        for (const std::string& name : row.absent)
            EXPECT_EQ(screen->GetButton(name), nullptr) << name << (row.privateMatch ? " (private)" : " (public)");
        std::vector<std::string> order;
        for (const CSelectPlayScreen::SModeButton& button : CSelectPlayScreen::GetModeButtons(row.privateMatch))
            order.push_back(button.name);
        EXPECT_EQ(order, row.present) << "the buttons stack in this order";
        menu->Unload(screen);
    }
}

TEST_F(SelectPlayScreenTest, TheClubExplanationCountsHoursInTheRightNumber)
{
    EXPECT_NE(CSelectPlayScreen::ClubInfoMessage(3600000).find("once every 1 hour."), std::string::npos);
    EXPECT_NE(CSelectPlayScreen::ClubInfoMessage(7200000).find("once every 2 hours."), std::string::npos);
    EXPECT_NE(CSelectPlayScreen::ClubInfoMessage(86400000).find("once every 24 hours."), std::string::npos);
}

TEST_F(SelectPlayScreenTest, TheClubExplanationShowsTheClubsPictureAndAnswersUnderItsOwnNames)
{
    SConfirmationScreenData data = CSelectPlayScreen::MakeClubInfo(nullptr, textures.get(), 7200000);
    EXPECT_EQ(data.title, "Club Rooms");
    EXPECT_NE(data.message.find("once every 2 hours."), std::string::npos);
    EXPECT_EQ(data.buttonNameSuffix, "_ClubInfo");
    EXPECT_EQ(data.yesText, "OK");
    EXPECT_EQ(data.noText, "CANCEL");
    ASSERT_EQ(data.sprites.size(), 1u) << "the club's picture is missing";
    const SSpriteInfo* picture = textures->FindSpriteInfoPtr("shop_currency", "join_club_graphic");
    ASSERT_NE(picture, nullptr) << "the pack does not draw the club's picture";
    EXPECT_EQ(data.sprites.front()->GetSpriteInfoStruct(), picture);
    for (CSprite* sprite : data.sprites)
        delete sprite;
}

TEST_F(SelectPlayScreenTest, ButtonsSlideInBeforeTheScreenTakesInput)
{
    OpenVariant(false);
    EXPECT_EQ(screen->GetState(), CSelectPlayScreen::STATE_OPENING);
    EXPECT_FALSE(screen->HandleBackButton()) << "the back key does nothing while the buttons slide";
    Settle();
    EXPECT_EQ(screen->GetState(), CSelectPlayScreen::STATE_IDLE);
    // Odd rows rest left of the centre line, even rows right of it.
    const float half = 512.0f / 2.0f;
    EXPECT_FLOAT_EQ(screen->GetButton("ArenaMode")->GetParent()->GetXY().x, half - 25.0f);
    EXPECT_FLOAT_EQ(screen->GetButton("CardBattleMode")->GetParent()->GetXY().x, half + 25.0f);
}

TEST_F(SelectPlayScreenTest, AChosenModeSlidesOutAndASecondPressIsNotTaken)
{
    OpenVariant(false);
    Settle();
    Press("AssaultMode");
    EXPECT_EQ(screen->GetCloseTarget(), "AssaultMode");
    SGameTime time;
    screen->Input(time);
    EXPECT_FALSE(screen->HandleBackButton()) << "a pending press keeps the back key out";
    for (int i = 0; i < 40 && screen->GetState() == CSelectPlayScreen::STATE_IDLE; ++i)
        Frame(screen, 0.05f);
    EXPECT_EQ(screen->GetState(), CSelectPlayScreen::STATE_CLOSING);
    EXPECT_EQ(screen->GetCloseTarget(), "AssaultMode");
}

TEST_F(SelectPlayScreenTest, AFirstClubVisitExplainsClubRoomsAndItsYesLeadsToTheClub)
{
    profile.FreeClubEntryPeriodMS = 3600000;
    OpenVariant(true);
    Settle();
    Press("CustomClub");
    for (int i = 0; i < 40 && screen->opened.empty(); ++i)
        Frame(screen, 0.05f);
    ASSERT_EQ(screen->opened.size(), 1u);
    EXPECT_EQ(screen->opened[0].name, "ConfirmationScreen");
    EXPECT_NE(screen->opened[0].message.find("once every 1 hour."), std::string::npos);
    EXPECT_EQ(screen->GetState(), CSelectPlayScreen::STATE_IDLE);
    CBaseButton yes(&input, "ConfirmYes_ClubInfo", false);
    SButtonCB click(TOUCH_FLAG_0, BUTTON_STATE_NONE, BUTTON_MODE_CLICK, nullptr);
    screen->ButtonPressed(&yes, click);
    EXPECT_EQ(screen->GetState(), CSelectPlayScreen::STATE_CLOSING);
    EXPECT_EQ(screen->GetCloseTarget(), "CustomClub");
}

TEST_F(SelectPlayScreenTest, BackInThePrivateVariantLeadsToTheFriendsScreen)
{
    OpenVariant(true);
    Settle();
    ASSERT_TRUE(screen->HandleBackButton());
    for (int i = 0; i < 40 && screen->opened.empty(); ++i)
        Frame(screen, 0.05f);
    ASSERT_EQ(screen->opened.size(), 1u);
    EXPECT_EQ(screen->opened[0].name, "PlayWithFriendsScreen");
}

TEST_F(SelectPlayScreenTest, AnOpenLimitedTimeArenaRoomMarksBattleArenasWithItsQuibAndOpen)
{
    constexpr std::time_t kNow = 1800000000;
    CScopedServerClock clock(kNow);
    const struct
    {
        const char* what;
        const char* roomTypes;
        int64_t startsIn; // seconds from now
        bool marked;
    } rows[] = {
        {"a room running now", "[]", -60, true},
        {"a room not yet started", "[]", 600, false},
        {"a club room", R"(["Club"])", -60, false},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        CRoomDataList rooms;
        rooms.RebuildCache(nlohmann::json::parse(std::string(R"([
            {"name": "Arena_Bronze", "gameMode": "Arena", "entryCost": 25, "payout": 45, "enabled": true},
            {"name": "Arena_Frost", "gameMode": "Arena", "entryCost": 10, "payout": 20, "enabled": true,
             "hidden": true, "ImageIndex": 3, "roomTypes": )") +
                                                 row.roomTypes + "}]"),
                           true);
        CVornixSpecialEvents events;
        const uint64_t start = static_cast<uint64_t>(static_cast<int64_t>(kNow) + row.startsIn) * 1000;
        events.LoadSpecialEventList(nlohmann::json::array({{{"type", CVornixSpecialEvents::LIMITED_TIME_ROOM},
                                                            {"start", start},
                                                            {"end", start + 3600 * 1000},
                                                            {"id", "frost"},
                                                            {"rewards", nlohmann::json::array()},
                                                            {"metadata", {{"roomID", "Arena_Frost"}}}}}));
        rooms.AddFromEvents();
        bag->m_pRoomDataList = &rooms;
        OpenVariant(false);
        CFlashingButton* arena = screen->GetButton("ArenaMode");
        ASSERT_NE(arena, nullptr);
        CTextObject* open = screen->GetOpenBadgeText();
        const CSprite* quib = nullptr;
        for (const CBasePositionableObject& child : arena->GetChildren())
        {
            auto* sprite = const_cast<CSprite*>(dynamic_cast<const CSprite*>(&child));
            if (sprite != nullptr &&
                sprite->GetSpriteInfoStruct() == textures->FindSpriteInfoPtr("lobby_screen", "ltd_time_quib_Index_03"))
                quib = sprite;
        }
        if (row.marked)
        {
            ASSERT_NE(open, nullptr);
            EXPECT_EQ(open->GetText(), "OPEN!");
            EXPECT_EQ(open->GetParent(), arena);
            EXPECT_FLOAT_EQ(open->GetAngle(), -15.0f);
            EXPECT_NE(quib, nullptr) << "the room's quib is not on the button";
        }
        else
        {
            EXPECT_EQ(open, nullptr);
            EXPECT_EQ(quib, nullptr);
        }
        menu->Unload(screen);
        bag->m_pRoomDataList = nullptr;
    }
}

TEST_F(SelectPlayScreenTest, BattleSchoolIsMarkedAsNewOnlyUntilThePlayerHasSeenIt)
{
    OpenVariant(false);
    ASSERT_NE(screen->GetSchoolNotification(), nullptr) << "a first visit marks Battle School";
    EXPECT_EQ(screen->GetSchoolNotification()->GetParent(), screen->GetButton("TrainingScreen"));
    EXPECT_TRUE(profile.KnowsAboutAndHasSeenFeature("Sandbox_Battleschool"));
    menu->Unload(screen);
    OpenVariant(false);
    EXPECT_EQ(screen->GetSchoolNotification(), nullptr) << "seen once, the mark does not come back";
    menu->Unload(screen);
    OpenVariant(true);
    EXPECT_EQ(screen->GetSchoolNotification(), nullptr) << "the private variant has no Battle School";
}
