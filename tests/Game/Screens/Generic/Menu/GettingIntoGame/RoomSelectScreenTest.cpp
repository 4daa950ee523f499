// The room-select screen: the deck's starting card, its dots, the shown population, the entry
// labels and checks, and the screen built over a room list.
#include "Game/Screens/Generic/Menu/GettingIntoGame/RoomSelectScreen.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <tuple>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "BuildInfo.h"

#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Platform/Clock.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteChangeButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Graphics/Sprites/AnimationSystem.h"
#include "Game/Objects/UserInterface/ExplodedPoppingObject.h"
#include "Game/Objects/UserInterface/FlipCard.h"
#include "Game/Factories/BattleCardDataList.h"
#include "Game/Factories/RoomDataList.h"
#include "Game/Factories/RoomRulesCard.h"
#include "Game/Factories/RuleSetDataList.h"
#include "Game/Events/SKUSettingsProcessed.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Objects/UserInterface/PoppingObject.h"
#include "Game/Objects/UserInterface/SpriteButtonFromTexture.h"
#include "tests/Support/CaptureLog.h"
#include "Game/Objects/UserInterface/Deck.h"
#include "Game/Screens/Generic/Menu/AlertScreen.h"
#include "Game/Screens/Generic/Menu/GettingIntoGame/RoomScrollerItem.h"
#include "Game/Objects/UserInterface/MenuPopupEvents.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyPopupData.h"
#include "Game/Screens/Generic/Menu/Store/ClubJoinPopup.h"
#include "Game/Screens/Generic/Menu/Store/StoreScreen.h"
#include "Game/Screens/Generic/Menu/Store/TowersShopScreen.h"
#include "Game/Application/LiveEvents/VornixSpecialEvents.h"
#include "tests/Game/Screens/Generic/Menu/GettingIntoGame/ScopedServerClock.h"
#include "tests/Game/Screens/PopupTestSupport.h"

namespace
{
using Facts = CRoomSelectScreen::SCardFacts;

TEST(RoomSelectDeckTest, TheStartingCardFollowsTheModeTheCountAndWhatThePlayerCanAfford)
{
    struct SCase
    {
        const char* what;
        int mode;
        std::vector<Facts> cards;
        std::string wanted;
        int expected;
    };
    const Facts rich{"", true, false};
    const Facts poor{"", false, false};
    const SCase cases[] = {
        {"three cards start in the middle", GM_Arena, {poor, poor, poor}, "", 1},
        {"five affordable arena cards start one short of the last", GM_Arena, {rich, rich, rich, rich, rich}, "", 3},
        {"two assault cards start on the first", GM_Assault, {rich, rich}, "", 0},
        {"four or more assault cards start on the second", GM_Assault, {poor, poor, poor, poor}, "", 1},
        {"a player who affords nothing starts on the second", GM_Arena, {poor, poor}, "", 1},
        {"the last affordable club card wins over plain ones",
         GM_Arena,
         {rich, {"", true, true}, rich, rich, poor},
         "",
         1},
        {"a single card starts on itself", GM_Arena, {rich}, "", 0},
        {"an empty deck starts on 0", GM_Arena, {}, "", 0},
        {"the named room wins even as the first card",
         GM_Arena,
         {{"Arena_Bronze", true, false}, rich, rich, rich, rich},
         "Arena_Bronze",
         0},
    };
    for (const SCase& row : cases)
        EXPECT_EQ(CRoomSelectScreen::ChooseStartingCard(row.cards, row.mode, row.wanted), row.expected) << row.what;
}

TEST(RoomSelectDeckTest, OneScrollDotStandsForTwoCards)
{
    EXPECT_EQ(CRoomSelectScreen::GetScrollDotCount(5), 3);
    EXPECT_EQ(CRoomSelectScreen::GetScrollDotCount(4), 2);
    EXPECT_EQ(CRoomSelectScreen::GetScrollDotCount(0), 0);
    EXPECT_EQ(CRoomSelectScreen::GetLitScrollDot(4), 2);
    EXPECT_EQ(CRoomSelectScreen::GetLitScrollDot(3), 1);
}

TEST(RoomSelectDeckTest, APlainRoomComesBeforeAClubRoomOfTheSameOrder)
{
    RoomInfo plain;
    RoomInfo club;
    club.roomTypes = {"Club"};
    EXPECT_TRUE(CRoomSelectScreen::RoomSort(&plain, &club));
    EXPECT_FALSE(CRoomSelectScreen::RoomSort(&club, &plain));
    club.order = -1;
    EXPECT_TRUE(CRoomSelectScreen::RoomSort(&club, &plain)) << "the order decides first";
}

TEST(RoomSelectDeckTest, AQuietRoomShowsAMultipleOfThePrecisionFromItsRange)
{
    CRoomDataList settings;
    settings.m_fActivePlayerMult = 1.5f;
    settings.m_iActivePlayerMin = 20;
    settings.m_iActivePlayerMinLowerRange = 30;
    settings.m_iActivePlayerMinUpperRange = 40;
    settings.m_iActivePlayerPrecision = 5;
    std::set<uint64_t> seen;
    for (int32_t random = 0; random < 50; ++random)
    {
        const uint64_t shown = CRoomSelectScreen::GetActivePlayerCount(12, settings, random);
        EXPECT_GE(shown, 30u);
        EXPECT_LE(shown, 40u);
        EXPECT_EQ(shown % 5, 0u);
        seen.insert(shown);
    }
    EXPECT_EQ(seen, (std::set<uint64_t>{30, 35, 40})) << "every multiple in the range can come up";
}

TEST(RoomSelectDeckTest, ThePopulationIsScaledRoundedAndNeverWild)
{
    struct SCase
    {
        const char* what;
        uint64_t stored;
        float mult;
        int precision;
        uint64_t expected;
    };
    const SCase cases[] = {
        {"a busy room is scaled", 1000000, 1.5f, 1, 1500000},
        {"rounded down to the precision", 1234, 1.0f, 100, 1200},
        {"a precision below 1 counts as 1", 77, 1.0f, 0, 77},
        {"a negative precision counts as 1", 77, 1.0f, -4, 77},
        {"a negative multiplier shows nothing", 500, -2.0f, 1, 0},
        {"an enormous figure is capped", UINT64_MAX, 1000.0f, 1, 999999999},
    };
    for (const SCase& row : cases)
    {
        CRoomDataList settings;
        settings.m_fActivePlayerMult = row.mult;
        settings.m_iActivePlayerPrecision = row.precision;
        EXPECT_EQ(CRoomSelectScreen::GetActivePlayerCount(row.stored, settings, 0), row.expected) << row.what;
    }
}

TEST(RoomSelectDeckTest, WithThePacksRoomSettingsACardShowsTheServicesRealCount)
{
    std::ifstream file(std::string(KESH5_SOURCE_DIR) + "/content/Assets/JSON/ServerSettings/DefaultSettings.json");
    const nlohmann::json pack = nlohmann::json::parse(file, nullptr, false);
    const nlohmann::json::json_pointer path("/settings/roomSettings");
    ASSERT_TRUE(pack.is_object() && pack.contains(path)) << "the pack has no room settings";
    const nlohmann::json& block = pack[path];
    CRoomDataList settings;
    settings.m_iActivePlayerPrecision = block.at("active_player_precision").get<int>();
    settings.m_iActivePlayerMin = block.at("active_player_min").get<int>();
    settings.m_iActivePlayerMinLowerRange = block.at("active_player_min_lower_range").get<int>();
    settings.m_iActivePlayerMinUpperRange = block.at("active_player_min_upper_range").get<int>();
    settings.m_fActivePlayerMult = block.at("active_player_mult").get<float>();
    // A machine where nobody else plays shows nobody, whatever the draw.
    for (const uint64_t stored : {0u, 1u, 2u, 37u})
        for (const int32_t random : {0, 7, 12345})
            EXPECT_EQ(CRoomSelectScreen::GetActivePlayerCount(stored, settings, random), stored)
                << stored << " players, draw " << random;
}

TEST(RoomSelectEntryTest, TheEntryLabelSaysWhatThePressWillDo)
{
    RoomInfo paid;
    paid.entryCost = 25;
    RoomInfo free;
    RoomInfo club;
    club.entryCost = 50;
    club.roomTypes = {"Club"};
    struct SCase
    {
        const char* what;
        const RoomInfo* room;
        uint64_t medallions;
        uint32_t tickets;
        bool member;
        std::string expected;
    };
    const SCase cases[] = {
        {"a free room", &free, 0, 0, false, "Enter Battle!"},
        {"affordable", &paid, 100, 0, false, "Entry Cost"},
        {"too dear", &paid, 10, 0, false, "Get More"},
        {"a ticket even when affordable", &paid, 100, 2, false, "Use Free\nEntry!"},
        {"a club room for a non-member", &club, 100, 0, false, "Join Club"},
        {"a club room for a member", &club, 100, 0, true, "Entry Cost"},
    };
    for (const SCase& row : cases)
    {
        CRoomSelectScreen::SEntryFacts facts;
        facts.medallions = row.medallions;
        facts.tickets = row.tickets;
        facts.clubMember = row.member;
        EXPECT_EQ(CRoomSelectScreen::GetEntryLabel(*row.room, facts), row.expected) << row.what;
    }
}

TEST(RoomSelectEntryTest, TheChecksRunInTheirOrder)
{
    RoomInfo paid;
    paid.entryCost = 25;
    RoomInfo account = paid;
    account.requireAccount = true;
    RoomInfo club = paid;
    club.roomTypes = {"Club"};
    RoomInfo later = paid;
    later.limitedTime = true;
    later.startTime = 5000;
    later.endTime = 9000;
    using E = CRoomSelectScreen::eEntryCheck;
    struct SCase
    {
        const char* what;
        const RoomInfo* room;
        bool online;
        bool signedIn;
        uint64_t medallions;
        E expected;
    };
    const SCase cases[] = {
        {"no network comes first", &club, false, false, 0, CRoomSelectScreen::ENTRY_NOT_CONNECTED},
        {"an account room asks to sign in", &account, true, false, 100, CRoomSelectScreen::ENTRY_SIGN_IN},
        {"a club room for a non-member", &club, true, true, 100, CRoomSelectScreen::ENTRY_CLUB_JOIN},
        {"enough medallions enter", &paid, true, true, 25, CRoomSelectScreen::ENTRY_ENTER},
        {"too few open the store", &paid, true, true, 24, CRoomSelectScreen::ENTRY_STORE},
        {"a limited-time room before its start", &later, true, true, 100, CRoomSelectScreen::ENTRY_OUT_OF_TIME},
    };
    for (const SCase& row : cases)
    {
        CRoomSelectScreen::SEntryFacts facts;
        facts.online = row.online;
        facts.signedIn = row.signedIn;
        facts.medallions = row.medallions;
        facts.now = 1000;
        EXPECT_EQ(CRoomSelectScreen::CheckEntry(*row.room, facts), row.expected) << row.what;
    }
}

// The screen over a room list, online or not, with what it opens recorded.
class CRecordingRoomSelectScreen : public CRoomSelectScreen
{
public:
    using CRoomSelectScreen::CRoomSelectScreen;
    struct SOpened
    {
        std::string name;
        std::string detail; // an alert's title, a store's item, a matchmaking record's room
        uint32_t room = 0;
        int mode = -1;
        bool ticket = false;
    };
    std::vector<SOpened> opened;
    bool online = true;
    bool settingsOnTheirWay = false; // what a poll of the settings answers
    bool shopLoads = false;          // the tower shop opens when asked for
    int polls = 0;
    std::function<void()> onReapply;          // stands in for the game handing its settings out again
    std::optional<SPromotionFacts> promotion; // what the promotions manager holds for the arenas

protected:
    bool IsOnline() const override { return online; }
    bool PollSettings() override
    {
        ++polls;
        return settingsOnTheirWay;
    }
    void ReapplySettings() override
    {
        if (onReapply)
            onReapply();
    }
    std::optional<SPromotionFacts> FindArenaPromotion() const override { return promotion; }
    CBaseScreen* OpenScreen(CBaseScreen* /*parent*/, const std::string& name, IScreenData* data, float) override
    {
        SOpened record;
        record.name = name;
        if (const auto* alert = dynamic_cast<const SAlertScreenData*>(data))
            record.detail = alert->title;
        if (const auto* store = dynamic_cast<const SStoreScreenData*>(data))
            record.detail = store->m_sItem;
        if (const auto* matchmaking = dynamic_cast<const SMatchMakingScreenData*>(data))
        {
            record.detail = matchmaking->sReturnScreen;
            record.room = matchmaking->uRoomIndex;
            record.mode = matchmaking->eGameMode;
            record.ticket = matchmaking->bEnteredWithTicket;
        }
        if (const auto* shop = dynamic_cast<const STowersShopScreenData*>(data))
        {
            record.detail = shop->m_sReturnScreen;
            record.ticket = shop->m_bFlag;
        }
        opened.push_back(record);
        // Only the shop's presence is looked at; the screen itself is never touched.
        return shopLoads && name == "TowersShopScreen" ? this : nullptr;
    }
};

class CPopupRequests : public CObserver<COpenMenuPopupEvent>
{
public:
    void HandleEvent(COpenMenuPopupEvent* event, bool& /*handled*/) override { names.push_back(event->sScreenName); }
    std::vector<std::string> names;
};

class RoomSelectScreenTest : public PopupFixture
{
protected:
    void SetUp() override
    {
        PopupFixture::SetUp();
        CRoomSelectScreen::ResetForTests();
        rooms.RebuildCache(nlohmann::json::parse(R"([
            {"name": "Training", "gameMode": "Training"},
            {"name": "Arena_Bronze", "gameMode": "Arena", "entryCost": 25, "payout": 45},
            {"name": "Arena_Silver", "gameMode": "Arena", "entryCost": 100, "payout": 180},
            {"name": "Arena_Club", "gameMode": "Arena", "entryCost": 50, "roomTypes": ["Club"]},
            {"name": "Arena_Gold", "gameMode": "Arena", "entryCost": 400},
            {"name": "Arena_Hidden", "gameMode": "Arena", "hidden": true}])"),
                           true);
        bag->m_pRoomDataList = &rooms;
        bag->m_pPlayerProfile = &profile;
        // The arena rules were read on an earlier visit; the test of that first visit clears it.
        profile.SetSeenScreenHelp("ChampionshipBracketIntro", true);
        requests.Subscribe(events);
    }
    void TearDown() override
    {
        requests.Subscribe(nullptr);
        bag->m_pRoomDataList = nullptr;
        bag->m_pPlayerProfile = nullptr;
        CRoomSelectScreen::ResetForTests();
        PopupFixture::TearDown();
    }

    // Loaded and shown, with no frame run yet.
    void Open(eGameModes mode, bool settingsOnTheirWay)
    {
        SMatchMakingScreenData data;
        data.eGameMode = mode;
        data.sReturnScreen = "SelectPlayScreen";
        screen = new CRecordingRoomSelectScreen(bag.get());
        screen->settingsOnTheirWay = settingsOnTheirWay;
        menu->Load(screen, &data, -1.0f, 0);
        screen->Show();
    }
    void OpenFor(eGameModes mode)
    {
        Open(mode, false);
        for (int i = 0; i < 20; ++i)
            Frame(screen, 0.05f);
    }
    // Frames of a tenth of a second.
    void Wait(float seconds)
    {
        for (int i = 0; i < static_cast<int>(std::lround(seconds * 10.0f)); ++i)
            Frame(screen, 0.1f);
    }
    void PressRoom(const std::string& room)
    {
        for (int i = 0; screen->GetCard(i) != nullptr; ++i)
        {
            if (screen->GetCard(i)->GetRoomName() == room)
            {
                SButtonCB click(TOUCH_FLAG_0, BUTTON_STATE_NONE, BUTTON_MODE_CLICK, nullptr);
                screen->ButtonPressed(screen->GetCard(i)->m_pMainButton, click);
                return;
            }
        }
        ADD_FAILURE() << "no card for " << room;
    }
    // The deck's card of the room, else null.
    CRoomScrollerItem* CardOf(const std::string& room) const
    {
        for (int i = 0; screen->GetCard(i) != nullptr; ++i)
        {
            if (screen->GetCard(i)->GetRoomName() == room)
                return screen->GetCard(i);
        }
        return nullptr;
    }
    void Slide()
    {
        for (int i = 0; i < 20; ++i)
            Frame(screen, 0.05f);
    }

    CRoomDataList rooms;
    CPopupRequests requests;
    CRecordingRoomSelectScreen* screen = nullptr;
};
} // namespace

TEST_F(RoomSelectScreenTest, TheDeckHoldsTheModesVisibleRoomsWithADotPerTwoCards)
{
    OpenFor(GM_Arena);
    ASSERT_EQ(screen->GetState(), CRoomSelectScreen::Shown);
    std::vector<std::string> names;
    for (int i = 0; screen->GetCard(i) != nullptr; ++i)
        names.push_back(screen->GetCard(i)->GetRoomName());
    // The club room shows to everyone (its entry asks to join); the hidden room shows no card;
    // a club room comes after the plain rooms of its order.
    EXPECT_EQ(names, (std::vector<std::string>{"Arena_Bronze", "Arena_Silver", "Arena_Gold", "Arena_Club"}));
    EXPECT_EQ(screen->GetScrollDots().size(), 2u);
}

TEST_F(RoomSelectScreenTest, ARoomThePlayerCannotAffordOpensTheStoreOnMoreMedallions)
{
    profile.Medallions = 30;
    OpenFor(GM_Arena);
    PressRoom("Arena_Silver");
    Slide();
    ASSERT_EQ(screen->opened.size(), 1u);
    EXPECT_EQ(screen->opened[0].name, "StoreScreen");
    EXPECT_EQ(screen->opened[0].detail, "BuyMoreMedallions");
    EXPECT_EQ(screen->GetState(), CRoomSelectScreen::Away);
}

TEST_F(RoomSelectScreenTest, AnAffordableRoomSlidesOutIntoMatchmakingForThatRoom)
{
    profile.Medallions = 30;
    OpenFor(GM_Arena);
    PressRoom("Arena_Bronze");
    EXPECT_EQ(screen->GetState(), CRoomSelectScreen::SlideOut);
    Slide();
    ASSERT_EQ(screen->opened.size(), 1u);
    EXPECT_EQ(screen->opened[0].name, "ZelkMatchmakingScreen");
    EXPECT_EQ(screen->opened[0].room, rooms.GetRoomByName("Arena_Bronze")->index);
    EXPECT_EQ(screen->opened[0].mode, GM_Arena);
    EXPECT_EQ(screen->opened[0].detail, "RoomSelectScreen") << "matchmaking comes back here";
}

TEST_F(RoomSelectScreenTest, TheTrainingRoomsCardLeadsIntoItsMatchmaking)
{
    OpenFor(GM_Training);
    ASSERT_NE(screen->GetCard(0), nullptr);
    EXPECT_EQ(screen->GetCard(0)->m_pLabelText->GetText(), "Enter Battle!");
    PressRoom("Training");
    Slide();
    ASSERT_EQ(screen->opened.size(), 1u);
    EXPECT_EQ(screen->opened[0].name, "ZelkMatchmakingScreen");
    EXPECT_EQ(screen->opened[0].mode, GM_Training);
    EXPECT_EQ(screen->opened[0].room, rooms.GetRoomByName("Training")->index);
}

TEST_F(RoomSelectScreenTest, WithoutANetworkARoomSaysNotConnectedAndStays)
{
    OpenFor(GM_Arena);
    screen->online = false;
    PressRoom("Arena_Bronze");
    ASSERT_EQ(screen->opened.size(), 1u);
    EXPECT_EQ(screen->opened[0].name, "AlertScreen");
    EXPECT_EQ(screen->opened[0].detail, "NOT CONNECTED!");
    EXPECT_EQ(screen->GetState(), CRoomSelectScreen::Shown);
}

TEST_F(RoomSelectScreenTest, CloudConnectWithoutInternetSaysNotConnected)
{
    OpenFor(GM_Arena);
    screen->online = false;
    CBaseButton cloud(&input, "CloudConnect", false);
    screen->HandleButton(&cloud);
    ASSERT_EQ(screen->opened.size(), 1u);
    EXPECT_EQ(screen->opened[0].detail, "NOT CONNECTED!");
}

TEST_F(RoomSelectScreenTest, AClubRoomForAPlayerWithoutAClubQueuesTheClubJoinPopup)
{
    profile.Medallions = 500;
    // A member sees the club room; the membership then lapses before the press.
    profile.SetClubRoomMembership(true);
    OpenFor(GM_Arena);
    profile.SetClubRoomMembership(false);
    PressRoom("Arena_Club");
    EXPECT_EQ(requests.names, (std::vector<std::string>{"ClubJoinPopup"}));
    EXPECT_TRUE(screen->opened.empty());
    EXPECT_EQ(screen->GetState(), CRoomSelectScreen::Shown);
}

TEST_F(RoomSelectScreenTest, ANonMembersFirstFreeTryOfAClubRoomIsExplainedAndOnlyOkEntersIt)
{
    profile.Medallions = 500;
    profile.FreeClubRoomEntries = 1; // a free try at hand
    profile.FreeClubEntryPeriodMS = 2u * 3600000u;
    BRManager::GetManager()->StoreServerTime(BRManager::GetLocalTimeMS());
    profile.SetClubRoomMembership(true); // a member sees the club room
    OpenFor(GM_Arena);
    profile.SetClubRoomMembership(false);
    const auto explained = [this]
    {
        return std::count_if(screen->opened.begin(), screen->opened.end(),
                             [](const CRecordingRoomSelectScreen::SOpened& o)
                             { return o.name == "ConfirmationScreen"; });
    };

    // The press asks; CANCEL keeps the player on the room list with nothing pending.
    PressRoom("Arena_Club");
    Frame(screen, 0.05f);
    EXPECT_EQ(explained(), 1) << "the club rooms are not explained";
    EXPECT_EQ(screen->GetState(), CRoomSelectScreen::Shown);
    CBaseButton cancel(nullptr, "ConfirmNo_ClubInfo", false);
    screen->HandleButton(&cancel);
    Slide();
    EXPECT_EQ(screen->GetState(), CRoomSelectScreen::Shown);
    EXPECT_EQ(screen->GetSelectedCard(), -1);

    // Pressed again, OK goes on into the room.
    PressRoom("Arena_Club");
    Frame(screen, 0.05f);
    EXPECT_EQ(explained(), 2);
    CBaseButton ok(nullptr, "ConfirmYes_ClubInfo", false);
    screen->HandleButton(&ok);
    Slide();
    EXPECT_NE(screen->GetState(), CRoomSelectScreen::Shown) << "OK does not enter the room";
    BRManager::ResetForTests();
}

TEST_F(RoomSelectScreenTest, APlayerWhoTriedAClubRoomBeforeEntersItWithoutTheExplanation)
{
    profile.Medallions = 500;
    profile.FreeClubRoomEntries = 1;
    profile.LastFreeClubEntry = 1; // tried one before
    BRManager::GetManager()->StoreServerTime(BRManager::GetLocalTimeMS());
    profile.SetClubRoomMembership(true);
    OpenFor(GM_Arena);
    profile.SetClubRoomMembership(false);
    PressRoom("Arena_Club");
    Slide();
    for (const CRecordingRoomSelectScreen::SOpened& o : screen->opened)
        EXPECT_NE(o.name, "ConfirmationScreen");
    EXPECT_NE(screen->GetState(), CRoomSelectScreen::Shown) << "the room was not entered";
    BRManager::ResetForTests();
}

TEST_F(RoomSelectScreenTest, ACardWithTicketsOffersAFreeEntry)
{
    profile.AddArenaTickets("Arena_Silver", 1);
    OpenFor(GM_Arena);
    CRoomScrollerItem* silver = screen->GetCard(1);
    ASSERT_NE(silver, nullptr);
    EXPECT_EQ(silver->m_pLabelText->GetText(), "Use Free\nEntry!");
    // The arena token stands beside the label, on the card with tickets only.
    const SSpriteInfo* token = textures->FindSpriteInfoPtr("daily_spin", "arena_token");
    ASSERT_NE(token, nullptr) << "the pack has no arena token";
    const auto tokenOn = [token](CRoomScrollerItem* card) -> CSprite*
    {
        auto* button = dynamic_cast<CBasePositionableObject*>(card->m_pMainButton);
        if (button == nullptr)
            return nullptr;
        for (const CBasePositionableObject& child : button->GetChildren())
        {
            // The card owns its children; the lookup of a sprite's cell is not a const call.
            auto* sprite = dynamic_cast<CSprite*>(const_cast<CBasePositionableObject*>(&child));
            if (sprite != nullptr && sprite->GetSpriteInfoStruct() == token)
                return sprite;
        }
        return nullptr;
    };
    CSprite* shown = tokenOn(silver);
    ASSERT_NE(shown, nullptr) << "the free entry shows no arena token";
    EXPECT_FLOAT_EQ(shown->GetXY().x, -42.0f);
    EXPECT_FLOAT_EQ(shown->GetScale().x, 0.7f);
    ASSERT_NE(screen->GetCard(0), nullptr);
    EXPECT_EQ(tokenOn(screen->GetCard(0)), nullptr) << "a card without tickets shows the token";
    PressRoom("Arena_Silver");
    Slide();
    ASSERT_EQ(screen->opened.size(), 1u);
    EXPECT_EQ(screen->opened[0].name, "ZelkMatchmakingScreen");
    EXPECT_TRUE(screen->opened[0].ticket);
}

TEST_F(RoomSelectScreenTest, PlayerCountsReplaceTheLastAnswerInsteadOfAddingToIt)
{
    rooms.m_iActivePlayerPrecision = 1;
    OpenFor(GM_Arena);
    CGameStateCheckCompleteEvent first(false, {{"Arena_Bronze", 40}});
    bool handled = false;
    screen->HandleEvent(&first, handled);
    screen->HandleEvent(&first, handled);
    EXPECT_EQ(screen->GetCard(0)->m_pPlayerText->GetText(), "Active Players:\n40");
    CGameStateCheckCompleteEvent failed(true, {{"Arena_Bronze", 9000}});
    screen->HandleEvent(&failed, handled);
    EXPECT_EQ(screen->GetCard(0)->m_pPlayerText->GetText(), "Active Players:\n40") << "a failed answer is ignored";
}

TEST_F(RoomSelectScreenTest, BackReturnsTheMenuToTheScreenItCameFrom)
{
    OpenFor(GM_Arena);
    EXPECT_TRUE(screen->HandleBackButton());
    EXPECT_EQ(screen->GetPendingAction(), "Back");
    EXPECT_FALSE(screen->HandleBackButton()) << "a second back key while sliding is not taken";
}

TEST_F(RoomSelectScreenTest, TheFirstVisitToTheArenasExplainsTheirRulesOnce)
{
    profile.SetSeenScreenHelp("ChampionshipBracketIntro", false);
    OpenFor(GM_Arena);
    ASSERT_EQ(screen->opened.size(), 1u);
    EXPECT_EQ(screen->opened[0].name, "AlertScreen");
    EXPECT_TRUE(profile.HasSeenScreenHelp("ChampionshipBracketIntro"));
    EXPECT_FALSE(screen->ShowArenaInfoPopup()) << "seen once, never again";
    EXPECT_EQ(screen->opened.size(), 1u);
}

TEST_F(RoomSelectScreenTest, OtherModesNeverExplainTheArenas)
{
    profile.SetSeenScreenHelp("ChampionshipBracketIntro", false);
    OpenFor(GM_Assault);
    EXPECT_TRUE(screen->opened.empty());
    EXPECT_FALSE(profile.HasSeenScreenHelp("ChampionshipBracketIntro"));
}

TEST_F(RoomSelectScreenTest, TheInfoButtonTurnsACardToItsRulesAndOnlyOneCardShowsItsRules)
{
    OpenFor(GM_Arena);
    // The centred card, whose buttons the window shows whole, and another.
    const int centre = screen->GetCentreCard();
    CRoomScrollerItem* first = screen->GetCard(centre);
    CRoomScrollerItem* second = screen->GetCard(centre == 0 ? 1 : 0);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(first->m_pHelpButton, nullptr);
    ASSERT_NE(first->m_pCloseButton, nullptr);
    EXPECT_EQ(first->m_pHelpButton->GetName(), "Help" + first->GetRoomName());
    EXPECT_TRUE(first->IsFrontShown());

    // The card turns with its animation: half way the face is narrowed and both sides still hang
    // on it; at the end only the rules show.
    screen->HandleButton(first->m_pHelpButton);
    EXPECT_FALSE(first->IsFrontShown());
    ASSERT_TRUE(first->IsFlipping());
    Frame(screen, 0.1f);
    ASSERT_TRUE(first->IsFlipping()) << "the card turned at once";
    const float turning = first->m_pFront->GetScaleConcat().x;
    EXPECT_LT(std::abs(turning), 0.9f) << "the front does not narrow as it turns away";
    screen->HandleButton(first->m_pCloseButton);
    EXPECT_FALSE(first->IsFrontShown()) << "a card mid-turn took a second turn";
    Slide();
    EXPECT_FALSE(first->IsFlipping());
    EXPECT_TRUE(first->m_pBack->m_bVisible);
    EXPECT_FALSE(first->m_pFront->m_bVisible);
    EXPECT_NEAR(first->m_pBack->GetScaleConcat().x, 1.0f, 1e-3f);
    EXPECT_TRUE(first->m_pMainButton->IsDisabled()) << "no entry from the back of a card";
    EXPECT_FALSE(first->m_pCloseButton->IsDisabled());

    // Turning another card shows its rules and turns the first back.
    screen->HandleButton(second->m_pHelpButton);
    Slide();
    EXPECT_FALSE(second->IsFrontShown());
    EXPECT_TRUE(first->IsFrontShown());
    EXPECT_TRUE(first->m_pFront->m_bVisible);
    EXPECT_FALSE(first->m_pBack->m_bVisible);

    screen->HandleButton(second->m_pCloseButton);
    Slide();
    EXPECT_TRUE(second->IsFrontShown());
    EXPECT_TRUE(second->m_pFront->m_bVisible);

    // The close button turns the card back to its entry, which takes presses again.
    screen->HandleButton(first->m_pHelpButton);
    Slide();
    ASSERT_FALSE(first->IsFrontShown());
    screen->HandleButton(first->m_pCloseButton);
    Slide();
    EXPECT_TRUE(first->IsFrontShown());
    EXPECT_FALSE(first->m_pMainButton->IsDisabled());
}

TEST_F(RoomSelectScreenTest, TheLeaderboardButtonWithoutItsScreenBringsTheRoomsBack)
{
    OpenFor(GM_Arena);
    ASSERT_NE(screen->GetLeaderboardButton(), nullptr);
    EXPECT_EQ(screen->GetLeaderboardButton()->GetName(), "Leaderboard");
    screen->HandleButton(screen->GetLeaderboardButton());
    EXPECT_EQ(screen->GetState(), CRoomSelectScreen::SlideOut);
    Slide();
    Slide();
    ASSERT_EQ(screen->opened.size(), 1u);
    EXPECT_EQ(screen->opened[0].name, "LeaderboardScreen");
    EXPECT_EQ(screen->GetState(), CRoomSelectScreen::Shown) << "the rooms slid back in";
    EXPECT_TRUE(screen->GetPendingAction().empty());
}

TEST_F(RoomSelectScreenTest, TheDeckButtonOfCardBattlesWithoutItsScreenBringsTheRoomsBack)
{
    OpenFor(GM_CardBattle);
    ASSERT_NE(screen->GetBottomButton(), nullptr);
    EXPECT_EQ(screen->GetBottomButton()->GetName(), "Deck");
    screen->HandleButton(screen->GetBottomButton());
    Slide();
    Slide();
    ASSERT_EQ(screen->opened.size(), 1u);
    EXPECT_EQ(screen->opened[0].name, "BattleCardDeckScreen");
    EXPECT_EQ(screen->GetState(), CRoomSelectScreen::Shown);
}

TEST_F(RoomSelectScreenTest, TheTowerShopOpensOverTheRoomsWhichStayLoadedAndWaitForTheSettingsOnTheWayBack)
{
    profile.AddNewItemToSee("DartTower", 1);
    SRoomSelectScreenData data;
    data.matchmaking.eGameMode = GM_Arena;
    data.matchmaking.sReturnScreen = "SelectPlayScreen";
    data.bShowNewTowers = true;
    screen = new CRecordingRoomSelectScreen(bag.get());
    screen->shopLoads = true;
    menu->Load(screen, &data, -1.0f, 0);
    screen->Show();
    Slide();
    ASSERT_NE(screen->GetUpgradesButton(), nullptr);
    screen->HandleButton(screen->GetUpgradesButton());
    Slide();
    Slide();
    ASSERT_EQ(screen->opened.size(), 1u);
    EXPECT_EQ(screen->opened[0].name, "TowersShopScreen");
    EXPECT_EQ(screen->opened[0].detail, "RoomSelectScreen") << "the shop would not know where to hand back";
    EXPECT_TRUE(screen->opened[0].ticket) << "the shop's way on to the decals stays open";
    EXPECT_EQ(screen->GetState(), CRoomSelectScreen::Away);
    EXPECT_NE(screen->CBaseScreen::GetState(), SCREEN_UNLOAD_REQUESTED) << "the rooms went away under the shop";
    // The shop hands back: the rooms wait for fresh settings before sliding in.
    const int polled = screen->polls;
    screen->settingsOnTheirWay = true;
    EXPECT_TRUE(screen->ReShow());
    EXPECT_EQ(screen->polls, polled + 1);
    EXPECT_EQ(screen->GetState(), CRoomSelectScreen::AwaitSettings);
    events->SendEvent(std::make_unique<CSKUSettingsProcessed>(true));
    Slide();
    EXPECT_EQ(screen->GetState(), CRoomSelectScreen::Shown);
    profile.New.clear();
}

TEST_F(RoomSelectScreenTest, OnlyCardBattlesOfferTheDeckEditor)
{
    OpenFor(GM_Arena);
    EXPECT_EQ(screen->GetBottomButton(), nullptr);
    EXPECT_NE(screen->GetLeaderboardButton(), nullptr);
}

namespace
{
// A node's box in its parent's frame, from its position, size, scale and alignment.
struct SCardNodeBox
{
    float left, top, right, bottom;
};
SCardNodeBox CardNodeBox(CBasePositionableObject& node, CVec2 offset = CVec2())
{
    if (auto* text = dynamic_cast<CTextObject*>(&node))
        text->RefreshVertices();
    const float w = std::abs(node.GetW());
    const float h = std::abs(node.GetH());
    const auto start = [](SPRITE_ALIGNMENT alignment, float at, float size)
    {
        if (alignment == SPRITE_ALIGNMENT_LEFT || alignment == SPRITE_ALIGNMENT_TOP)
            return at;
        if (alignment == SPRITE_ALIGNMENT_RIGHT || alignment == SPRITE_ALIGNMENT_BOTTOM)
            return at - size;
        return at - size * 0.5f;
    };
    const float left = start(node.GetAlignmentX(), node.GetX() + offset.x, w);
    const float top = start(node.GetAlignmentY(), node.GetY() + offset.y, h);
    return {left, top, left + w, top + h};
}
// Where the node's parent stands in the ancestor's frame: the rules card pops each of its parts
// in a holder of its own, which carries the part's place.
CVec2 RoomCardOffsetIn(const CBasePositionableObject& node, const CBasePositionableObject& ancestor)
{
    CVec2 offset;
    for (const CBasePositionableObject* at = node.GetParent(); at != nullptr && at != &ancestor; at = at->GetParent())
        offset = offset + at->GetXY();
    return offset;
}
bool CardBoxesOverlap(const SCardNodeBox& a, const SCardNodeBox& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}
} // namespace

TEST_F(RoomSelectScreenTest, TheCloseButtonOnACardsBackLeavesEveryTextOfTheRulesClear)
{
    // The shipped rule sets: the rules card writes their name and information across the top.
    bag->Own(bag->m_OwnedRuleSetDataList, std::make_unique<CRuleSetDataList>()); // the bag owns it
    ASSERT_TRUE(bag->m_pRuleSetDataList->BuildFromFolderData(CRuleSetDataList::kFolder, bag.get()));
    rooms.RebuildCache(nlohmann::json::parse(R"([
        {"name": "Arena_Plain", "gameMode": "Arena", "RuleSet": "Default", "entryCost": 10, "payout": 18},
        {"name": "Arena_Event", "gameMode": "Arena", "RuleSet": "Default", "entryCost": 10, "payout": 18}])"),
                       true);
    // A limited-time room's subtitle long enough to wrap across the card's whole width.
    rooms.GetInfo(1)->subtitle = "A weekend of double prizes for every battle won in this arena, all day long";
    OpenFor(GM_Arena);

    for (int i = 0; i < 2; ++i)
    {
        CRoomScrollerItem* card = screen->GetCard(i);
        ASSERT_NE(card, nullptr);
        SCOPED_TRACE(card->GetRoomName());
        ASSERT_NE(card->m_pCloseButton, nullptr);
        auto* button = dynamic_cast<CBasePositionableObject*>(card->m_pCloseButton);
        ASSERT_NE(button, nullptr);
        const SCardNodeBox close = CardNodeBox(*button);
        ASSERT_GT(close.right - close.left, 0.0f) << "the close button has no size";
        std::vector<std::string> texts;
        for (CTextObject* text : AllTextsUnder(*card->m_pBack))
        {
            if (text->GetText().empty())
                continue;
            const SCardNodeBox box = CardNodeBox(*text, RoomCardOffsetIn(*text, *card->m_pBack));
            texts.push_back(text->GetText());
            EXPECT_FALSE(CardBoxesOverlap(close, box))
                << "\"" << text->GetText() << "\" spans (" << box.left << ", " << box.top << ")-(" << box.right << ", "
                << box.bottom << "), the close button (" << close.left << ", " << close.top << ")-(" << close.right
                << ", " << close.bottom << ")";
        }
        const std::string subtitle = i == 0 ? "Send quibs, defend your side." : rooms.GetInfo(1)->subtitle;
        EXPECT_NE(std::find(texts.begin(), texts.end(), "Classic"), texts.end()) << "the title was not laid out";
        EXPECT_NE(std::find(texts.begin(), texts.end(), subtitle), texts.end()) << "the subtitle was not laid out";
        // Still on the card's side, where the player looks for it.
        EXPECT_GT(close.left, 0.0f);
        EXPECT_LE(close.right, 187.0f * 0.5f);
    }
}

TEST(RoomRulesCardTest, FourBarredTowersShowFourIconsAndFiveShowOneForMany)
{
    struct SCase
    {
        const char* what;
        std::set<std::string> barred;
        std::set<std::string> team;
        bool inGame;
        int expected;
    };
    const SCase cases[] = {
        {"none barred", {}, {}, false, 0},
        {"four barred", {"A", "B", "C", "D"}, {}, false, 4},
        {"five barred", {"A", "B", "C", "D", "E"}, {}, false, -1},
        {"a tower team wins over the barred", {"A", "B"}, {"X", "Y", "Z"}, false, 0},
        {"the in-game card shows neither", {"A", "B", "C", "D", "E"}, {}, true, 0},
    };
    for (const SCase& row : cases)
    {
        RoomInfo room;
        room.restrictedTowers = row.barred;
        room.razeviTeam = row.team;
        EXPECT_EQ(GetBarredTowerIcons(room, row.inGame), row.expected) << row.what;
    }
}

TEST(RoomSelectPromptsTest, TheVideoPromptOffersEnergyBelowTheMostElseMedallionsAndNothingWithoutAdverts)
{
    const struct
    {
        const char* name;
        bool waiting;
        bool canShow;
        uint64_t energy;
        uint64_t maxEnergy;
        const char* title;
        const char* action;
    } rows[] = {
        {"energy below the most", true, true, 19, 20, "FREE ENERGY", "VideoEnergy"},
        {"energy at the most", true, true, 20, 20, "FREE MEDALLIONS", "VideoMedallions"},
        {"no adverts to show", true, false, 1, 20, "", ""},
        {"the handler is not waiting for a prompt", false, true, 1, 20, "", ""},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        const auto prompt = CRoomSelectScreen::ChooseVideoPrompt(row.waiting, row.canShow, row.energy, row.maxEnergy);
        EXPECT_EQ(prompt.title, row.title);
        EXPECT_EQ(prompt.action, row.action);
    }
}

TEST(RoomSelectPromptsTest, TheCardOfTheWeekIsPromotedOnceADayAndOnlyWhileThereIsACardToGet)
{
    constexpr uint64_t kDay = CRoomSelectScreen::kCardPromotionRepeatMs;
    const struct
    {
        const char* name;
        uint64_t now;
        const char* lastCard;
        const char* spotlight;
        bool spotlightUnlocked;
        bool nextLocked;
        bool promoted;
    } rows[] = {
        {"a new spotlight card at once", 1000, "Old", "New", false, false, true},
        {"the same card on the same day", kDay - 1, "New", "New", false, false, false},
        {"the same card a day later", kDay, "New", "New", false, false, true},
        {"spotlight unlocked, next a mystery", 5 * kDay, "Old", "New", true, false, false},
        {"spotlight unlocked, next locked", 5 * kDay, "Old", "New", true, true, true},
        {"no spotlight card", 5 * kDay, "Old", "", false, false, false},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(CRoomSelectScreen::ShouldPromoteCard(row.now, 0, row.lastCard, row.spotlight, row.spotlightUnlocked,
                                                       row.nextLocked),
                  row.promoted);
    }
}

TEST_F(RoomSelectScreenTest, ARoomThatNeedsAnAccountOpensTheSignInPopup)
{
    rooms.RebuildCache(nlohmann::json::parse(R"([
        {"name": "Arena_Account", "gameMode": "Arena", "requireAccount": true}])"),
                       true);
    OpenFor(GM_Arena);
    PressRoom("Arena_Account");
    ASSERT_EQ(screen->opened.size(), 1u);
    EXPECT_EQ(screen->opened[0].name, "SignInPopup");
    EXPECT_EQ(screen->GetState(), CRoomSelectScreen::Shown);
}

TEST_F(RoomSelectScreenTest, WithoutAdvertsNoVideoPromptStandsBeforeMatchmaking)
{
    profile.Medallions = 500;
    OpenFor(GM_Arena);
    PressRoom("Arena_Bronze");
    Slide();
    EXPECT_FALSE(screen->WasVideoPromptShown());
    ASSERT_FALSE(screen->opened.empty());
    EXPECT_EQ(screen->opened.back().name, "ZelkMatchmakingScreen");
}

TEST_F(RoomSelectScreenTest, TheTowerShopButtonShowsOnlyWhenAskedForAndThereAreNewTowers)
{
    const struct
    {
        const char* name;
        bool asked;
        bool newItems;
        bool shown;
    } rows[] = {
        {"asked, with new towers", true, true, true},
        {"asked, nothing new", true, false, false},
        {"not asked", false, true, false},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        if (row.newItems)
            profile.AddNewItemToSee("DartTower", 1);
        SRoomSelectScreenData data;
        data.matchmaking.eGameMode = GM_Arena;
        data.matchmaking.sReturnScreen = "SelectPlayScreen";
        data.bShowNewTowers = row.asked;
        auto* shown = new CRecordingRoomSelectScreen(bag.get());
        menu->Load(shown, &data, -1.0f, 0);
        shown->Show();
        for (int i = 0; i < 20; ++i)
            Frame(shown, 0.05f);
        EXPECT_EQ(shown->GetUpgradesButton() != nullptr, row.shown);
        if (shown->GetUpgradesButton() != nullptr)
        {
            EXPECT_EQ(shown->GetUpgradesButton()->GetName(), "Upgrades");
        }
        profile.New.clear();
    }
}

TEST_F(RoomSelectScreenTest, ACardWonByWinsIsCelebratedOnceWhenTheCardRoomsOpen)
{
    CBattleCardDataList cards(bag.get());
    bag->m_pBattleCardDataList = &cards;
    const nlohmann::json definitions = nlohmann::json::array(
        {{{"Name", "won"}, {"Visible", true}, {"UnlockMethod", "Win"}, {"UnlockWin", {{"Count", 3}}}},
         {{"Name", "old"}, {"Visible", true}, {"UnlockMethod", "Win"}, {"UnlockWin", {{"Count", 3}}}}});
    JSONArray array(definitions.begin(), definitions.end());
    cards.RebuildCache(array, true);
    profile.CanSave = false;
    profile.SetNewCard("won", true);
    const auto popups = [this]
    { return std::count(requests.names.begin(), requests.names.end(), std::string("NewCardPopup")); };

    OpenFor(GM_CardBattle);
    EXPECT_EQ(popups(), 1) << "only the card won anew";
    EXPECT_TRUE(profile.IsCardUnlockedPopupSeen("won"));

    // Back in the card rooms later: the card is still new, but its popup was seen.
    OpenFor(GM_CardBattle);
    EXPECT_EQ(popups(), 1);
    bag->m_pBattleCardDataList = nullptr;
}

namespace
{
float TextAlphaOf(const CTextObject* text)
{
    return text != nullptr ? static_cast<float>(text->GetColourTop().A()) / 255.0f : -1.0f;
}
} // namespace

TEST_F(RoomSelectScreenTest, ALimitedTimeRoomAwakensTellsItsTimeLeftAndFadesWhenItIsOver)
{
    constexpr std::time_t kNow = 1800000000;
    CScopedServerClock clock(kNow);
    // A hidden room shown with the time until its event; the event runs from one minute on for
    // an hour.
    rooms.RebuildCache(nlohmann::json::parse(R"([
        {"name": "Arena_Bronze", "gameMode": "Arena", "entryCost": 25, "payout": 45, "enabled": true},
        {"name": "Arena_Frost", "gameMode": "Arena", "entryCost": 10, "payout": 20, "enabled": true, "hidden": true,
         "ShowTimeUntilAvailable": true}])"),
                       true);
    CVornixSpecialEvents events;
    const uint64_t start = (static_cast<uint64_t>(kNow) + 60) * 1000;
    const uint64_t end = start + 3600 * 1000;
    events.LoadSpecialEventList(nlohmann::json::array({{{"type", CVornixSpecialEvents::LIMITED_TIME_ROOM},
                                                        {"start", start},
                                                        {"end", end},
                                                        {"id", "frost"},
                                                        {"rewards", nlohmann::json::array()},
                                                        {"metadata", {{"roomID", "Arena_Frost"}}}}}));
    rooms.AddFromEvents();
    OpenFor(GM_Arena);
    CRoomScrollerItem* card = nullptr;
    for (int i = 0; screen->GetCard(i) != nullptr; ++i)
        if (screen->GetCard(i)->GetRoomName() == "Arena_Frost")
            card = screen->GetCard(i);
    ASSERT_NE(card, nullptr) << "the waiting room has no card";

    // Waiting: no entry, the time until it awakens.
    EXPECT_FALSE(card->IsAvailable());
    ASSERT_NE(card->m_pAwakeningText, nullptr);
    EXPECT_EQ(card->m_pAwakeningText->GetText().rfind("Awakens in:\n", 0), 0u) << card->m_pAwakeningText->GetText();
    EXPECT_TRUE(card->m_pMainButton->IsDisabled());
    const std::string before = card->m_pAwakeningText->GetText();
    clock.Advance(20.0);
    Frame(screen, 0.05f);
    EXPECT_NE(card->m_pAwakeningText->GetText(), before) << "the time until it awakens does not count down";

    // Running: the entry opens and the banner tells the time left.
    clock.Advance(50.0);
    Frame(screen, 0.05f);
    EXPECT_TRUE(card->IsAvailable());
    EXPECT_FALSE(card->m_pAwakeningText->m_bVisible);
    ASSERT_NE(card->m_pLabelText, nullptr) << "the opened room has no entry label";
    ASSERT_NE(card->m_pTimerText, nullptr);
    ASSERT_NE(card->m_pTimerBanner, nullptr);
    EXPECT_TRUE(card->m_pTimerBanner->m_bVisible);
    EXPECT_EQ(card->m_pTimerText->GetText().rfind("Time Left: ", 0), 0u) << card->m_pTimerText->GetText();
    EXPECT_NEAR(TextAlphaOf(card->m_pPlayerText), 1.0f, 1.0f / 255.0f);

    // Over, while the player reads its rules: the card greys, turns to its front, reads EXPIRED
    // and can no longer be entered.
    screen->HandleButton(card->m_pHelpButton);
    Slide();
    ASSERT_FALSE(card->IsFrontShown());
    clock.Advance(3600.0);
    Frame(screen, 0.05f);
    EXPECT_TRUE(card->IsExpired());
    EXPECT_TRUE(card->IsFrontShown());
    EXPECT_TRUE(card->m_pFront->m_bVisible);
    EXPECT_FALSE(card->m_pBack->m_bVisible);
    ASSERT_NE(card->m_pFace, nullptr);
    EXPECT_EQ(card->m_pFront->GetParent(), card->m_pFace);
    EXPECT_NEAR(card->m_pFace->GetScaleConcat().x, 1.0f, 1e-3f);
    const SSpriteInfo* greyed = textures->FindSpriteInfoPtr("lobby_screen", "room_card_greyed");
    ASSERT_NE(greyed, nullptr);
    EXPECT_EQ(card->m_pFace->GetSpriteInfoStruct(), greyed) << "the expired card keeps its bright face";
    EXPECT_EQ(card->m_pTimerText->GetText(), "EXPIRED");
    EXPECT_TRUE(card->m_pTimerBanner->m_bVisible);
    EXPECT_TRUE(card->m_pMainButton->IsDisabled());
    EXPECT_EQ(card->m_pPlayerText->GetText(), "Active Players:\n0");
    EXPECT_NEAR(TextAlphaOf(card->m_pPlayerText), CRoomScrollerItem::kExpiredAlpha, 1.0f / 255.0f);
    EXPECT_NEAR(TextAlphaOf(card->m_pLabelText), CRoomScrollerItem::kExpiredAlpha, 1.0f / 255.0f);
}

TEST_F(RoomSelectScreenTest, ACardShowsItsRuleSetsIconAndWhatTheRoomTakesAway)
{
    bag->Own(bag->m_OwnedRuleSetDataList, std::make_unique<CRuleSetDataList>()); // the bag owns it
    ASSERT_TRUE(bag->m_pRuleSetDataList->BuildFromFolderData(CRuleSetDataList::kFolder, bag.get()));
    rooms.RebuildCache(nlohmann::json::parse(R"([
        {"name": "Arena_Plain", "gameMode": "Arena", "RuleSet": "Default", "entryCost": 10, "payout": 18},
        {"name": "Arena_Barred", "gameMode": "Arena", "RuleSet": "Default", "entryCost": 10, "payout": 18},
        {"name": "Arena_NoBonus", "gameMode": "Arena", "RuleSet": "Default", "entryCost": 10, "payout": 18},
        {"name": "Arena_Unknown", "gameMode": "Arena", "RuleSet": "NoSuchRules", "entryCost": 10, "payout": 18}])"),
                       true);
    rooms.GetRoomByName("Arena_Barred")->restrictedTowers = {"TackTower"};
    rooms.GetRoomByName("Arena_NoBonus")->restrictedTowers = {"TackTower"};
    rooms.GetRoomByName("Arena_NoBonus")->eventRules = {"DisableLotteryTower"};
    OpenFor(GM_Arena);

    const struct
    {
        const char* room;
        const char* ruleIcon;    // null: none
        const char* restriction; // null: none
    } rows[] = {
        {"Arena_Plain", "ruleset_default", nullptr},
        {"Arena_Barred", "ruleset_default", "restricted_tower_icon"},
        {"Arena_NoBonus", "ruleset_default", "no_bonus_tower"},
        {"Arena_Unknown", "ruleset_default", nullptr}, // an unknown rule set plays by the default
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.room);
        CRoomScrollerItem* card = CardOf(row.room);
        ASSERT_NE(card, nullptr);
        ASSERT_NE(card->m_pFace, nullptr);
        const float half = std::abs(card->m_pFace->GetW()) * 0.5f;
        for (const auto& [sprite, cell, left] : {std::tuple{card->m_pRuleIcon, row.ruleIcon, true},
                                                 std::tuple{card->m_pRestrictionIcon, row.restriction, false}})
        {
            if (cell == nullptr)
            {
                EXPECT_EQ(sprite, nullptr);
                continue;
            }
            ASSERT_NE(sprite, nullptr) << cell;
            EXPECT_EQ(sprite->GetSpriteInfoStruct(), textures->FindSpriteInfoPtr("rule_icons", cell)) << cell;
            // In from its side of the face, on the front.
            const float x = sprite->GetXY().x;
            EXPECT_EQ(left, x < 0.0f) << cell << " at " << x;
            EXPECT_LT(std::abs(x) + std::abs(sprite->GetW()) * sprite->GetScale().x * 0.5f, half) << cell;
            EXPECT_EQ(sprite->GetParent(), card->m_pFront);
        }
    }
}

TEST_F(RoomSelectScreenTest, ACardBattleClubCardWearsTheClubRulesBadgeOnBothFaces)
{
    rooms.RebuildCache(nlohmann::json::parse(R"([
        {"name": "Arena_Club", "gameMode": "Arena", "roomTypes": ["Club"]},
        {"name": "Cards_Club", "gameMode": "CardBattle", "roomTypes": ["Club"]},
        {"name": "Cards_Plain", "gameMode": "CardBattle"}])"),
                       true);
    const struct
    {
        const char* room;
        eGameModes mode;
        const char* badge; // null: the card has no badge at all
        bool isStatic;
    } rows[] = {
        {"Arena_Club", GM_Arena, "rules_arena", false},
        {"Cards_Club", GM_CardBattle, "rules_card_club", true},
        {"Cards_Plain", GM_CardBattle, nullptr, false},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.room);
        OpenFor(row.mode);
        CRoomScrollerItem* card = CardOf(row.room);
        ASSERT_NE(card, nullptr);
        ASSERT_NE(card->m_pFlipCard, nullptr);
        ASSERT_EQ(card->m_pFlipCard->m_Sprites.size(), 2u);
        for (CCompoundSprite* face : card->m_pFlipCard->m_Sprites)
        {
            ASSERT_NE(face, nullptr);
            if (row.badge == nullptr)
            {
                EXPECT_EQ(face->GetSpriteByName("rules_arena"), nullptr);
                EXPECT_EQ(face->GetSpriteByName("rules_card_club"), nullptr);
                continue;
            }
            CSprite* badge = face->GetSpriteByName(row.badge);
            ASSERT_NE(badge, nullptr);
            EXPECT_EQ(badge->GetSpriteInfoStruct(), textures->FindSpriteInfoPtr("championship", row.badge));
            EXPECT_EQ(badge->IsStatic(), row.isStatic);
            if (row.isStatic)
            {
                EXPECT_EQ(face->GetSpriteByName("rules_arena"), nullptr) << "the arena's badge stayed on";
            }
        }
    }
}

TEST_F(RoomSelectScreenTest, EachCardWearsThePictureOfItsRoomsImageIndexAlongTheHeadOfItsFace)
{
    rooms.RebuildCache(nlohmann::json::parse(R"([
        {"name": "Arena_Meadow", "gameMode": "Arena", "ImageIndex": 0},
        {"name": "Arena_Bronze", "gameMode": "Arena", "ImageIndex": 5, "entryCost": 25, "payout": 45},
        {"name": "Arena_Silver", "gameMode": "Arena", "ImageIndex": 6, "entryCost": 100, "payout": 180},
        {"name": "Arena_Club", "gameMode": "Arena", "ImageIndex": 7, "roomTypes": ["Club"]},
        {"name": "Arena_Undrawn", "gameMode": "Arena", "ImageIndex": 15}])"),
                       true);
    OpenFor(GM_Arena);

    const struct
    {
        const char* room;
        const char* picture; // null: the plain face
    } rows[] =
        {
            {"Arena_Meadow", "room_picture_00"}, {"Arena_Bronze", "room_picture_05"},
            {"Arena_Silver", "room_picture_06"}, {"Arena_Club", "room_picture_07"},
            {"Arena_Undrawn", nullptr}, // an index no picture is drawn for keeps the face as it is
        };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.room);
        CRoomScrollerItem* card = CardOf(row.room);
        ASSERT_NE(card, nullptr);
        ASSERT_NE(card->m_pFace, nullptr);
        if (row.picture == nullptr)
        {
            EXPECT_EQ(card->m_pPicture, nullptr);
            continue;
        }
        ASSERT_NE(card->m_pPicture, nullptr);
        const SSpriteInfo* cell = textures->FindSpriteInfoPtr("lobby_screen", row.picture);
        ASSERT_NE(cell, nullptr) << row.picture << " is not drawn";
        EXPECT_EQ(card->m_pPicture->GetSpriteInfoStruct(), cell);
        // On the front, which the face carries: drawn after the face and before everything else.
        ASSERT_EQ(card->m_pPicture->GetParent(), card->m_pFront);
        ASSERT_EQ(card->m_pFront->GetParent(), card->m_pFace);
        const auto& children = card->m_pFront->GetChildren();
        ASSERT_FALSE(children.empty());
        EXPECT_EQ(&*children.begin(), card->m_pPicture);
        // Inside the face, at its head, above the rule name and the entry button.
        const float faceHalfW = std::abs(card->m_pFace->GetW()) * 0.5f;
        const float faceTop = card->m_pFace->GetY() - std::abs(card->m_pFace->GetH()) * 0.5f;
        const float top = card->m_pPicture->GetY();
        const float bottom = top + std::abs(card->m_pPicture->GetH());
        EXPECT_GE(top, faceTop);
        EXPECT_LT(top, faceTop + 10.0f) << "the picture does not stand at the face's head";
        EXPECT_LE(std::abs(card->m_pPicture->GetW()) * 0.5f, faceHalfW);
        EXPECT_LE(bottom, -75.0f) << "the picture runs under the rule name";
    }
}

namespace
{
int CountOpened(const CRecordingRoomSelectScreen& screen, const std::string& detail)
{
    return static_cast<int>(std::count_if(screen.opened.begin(), screen.opened.end(),
                                          [&](const CRecordingRoomSelectScreen::SOpened& o)
                                          { return o.name == "AlertScreen" && o.detail == detail; }));
}
} // namespace

TEST_F(RoomSelectScreenTest, WhenTheInternetGoesTheRoomsAskToReloadAndTheirOkBuildsTheDeckAgain)
{
    OpenFor(GM_Arena);
    ASSERT_EQ(screen->GetState(), CRoomSelectScreen::Shown);
    Frame(screen, 0.05f);
    EXPECT_EQ(CountOpened(*screen, "ROOM UPDATE"), 0) << "an unchanged reach asked to reload";

    screen->online = false;
    Frame(screen, 0.05f);
    EXPECT_EQ(CountOpened(*screen, "ROOM UPDATE"), 1) << "the change of reach is not told";
    Frame(screen, 0.05f);
    EXPECT_EQ(CountOpened(*screen, "ROOM UPDATE"), 1) << "one change is told once";

    // Meanwhile the rooms on offer changed; OK shows the new ones.
    rooms.RebuildCache(nlohmann::json::parse(R"([
        {"name": "Arena_Bronze", "gameMode": "Arena", "entryCost": 25, "payout": 45},
        {"name": "Arena_Offline", "gameMode": "Arena", "entryCost": 0}])"),
                       true);
    EXPECT_EQ(CardOf("Arena_Offline"), nullptr);
    CBaseButton ok(nullptr, "AlertOk_SKUUpdate", false);
    screen->HandleButton(&ok);
    EXPECT_EQ(screen->GetState(), CRoomSelectScreen::SlideOut);
    Slide();
    EXPECT_EQ(screen->GetState(), CRoomSelectScreen::Shown) << "the rooms did not come back";
    ASSERT_NE(screen->GetDeck(), nullptr);
    EXPECT_NE(CardOf("Arena_Offline"), nullptr) << "the deck was not built again";
    EXPECT_EQ(CardOf("Arena_Silver"), nullptr);
    EXPECT_TRUE(screen->GetPendingAction().empty());
}

TEST_F(RoomSelectScreenTest, AChangeOfReachWhileSlidingInIsRememberedAndNotToldAfterwards)
{
    SMatchMakingScreenData data;
    data.eGameMode = GM_Arena;
    screen = new CRecordingRoomSelectScreen(bag.get());
    menu->Load(screen, &data, -1.0f, 0);
    screen->Show();
    Frame(screen, 0.05f);
    ASSERT_NE(screen->GetState(), CRoomSelectScreen::Shown);
    screen->online = false;
    Frame(screen, 0.05f);
    Slide();
    ASSERT_EQ(screen->GetState(), CRoomSelectScreen::Shown);
    EXPECT_EQ(CountOpened(*screen, "ROOM UPDATE"), 0);
}

TEST_F(RoomSelectScreenTest, UpdatedRoomsOrRulesAskToReloadAndOtherSettingsDoNot)
{
    OpenFor(GM_Arena);
    ASSERT_EQ(screen->GetState(), CRoomSelectScreen::Shown);
    struct SRow
    {
        const char* field;
        bool asks;
    };
    int expected = 0;
    for (const SRow& row : {SRow{"Store", false}, SRow{"Rooms", true}, SRow{"gameRules", true}, SRow{"ruleSets", true},
                            SRow{"matchmaking", false}})
    {
        SCOPED_TRACE(row.field);
        events->SendEvent(std::make_unique<CSKUFieldUpdatedEvent>(row.field));
        expected += row.asks ? 1 : 0;
        EXPECT_EQ(CountOpened(*screen, "ROOM UPDATE"), expected);
    }
    // Not once a room is entered and the rooms slide out.
    PressRoom("Arena_Bronze");
    events->SendEvent(std::make_unique<CSKUFieldUpdatedEvent>("Rooms"));
    EXPECT_EQ(CountOpened(*screen, "ROOM UPDATE"), expected);
}

namespace
{
// The rule_icons cells drawn on a rules card, with where each stands.
std::map<std::string, CVec2> RuleMarksOn(const CBasePositionableObject& card, CTextureManager& textures)
{
    std::map<std::string, CVec2> marks;
    std::vector<const CBasePositionableObject*> open{&card};
    while (!open.empty())
    {
        const CBasePositionableObject* node = open.back();
        open.pop_back();
        for (const CBasePositionableObject& child : node->GetChildren())
            open.push_back(&child);
        // The sprite's cell is read through a non-const call.
        auto* sprite = const_cast<CSprite*>(dynamic_cast<const CSprite*>(node));
        if (sprite == nullptr || sprite->GetSpriteInfoStruct() == nullptr)
            continue;
        for (const char* sheet : {"rule_icons", "lobby_screen"})
        {
            for (const char* cell : {"map_locked", "all_towers", "all_upgrades", "all_towers_upgrades", "rule_speed",
                                     "rule_speed_gold", "tower_available", "white_bg_box_restricted"})
            {
                if (textures.FindSpriteInfoPtr(sheet, cell) == sprite->GetSpriteInfoStruct())
                    marks[cell] = sprite->GetXY() + RoomCardOffsetIn(*sprite, card);
            }
        }
    }
    return marks;
}
} // namespace

TEST_F(RoomSelectScreenTest, TheRulesCardMarksOwnMapsUnlocksAndTowersAndDressesAClubRoomInGold)
{
    bag->Own(bag->m_OwnedRuleSetDataList, std::make_unique<CRuleSetDataList>()); // the bag owns it
    bag->m_pRuleSetDataList->RebuildCache(nlohmann::json::parse(R"([
        {"name": "Quick", "UI": {"DisplayName": "Quick", "DisplayInfo": "Sooner.",
         "CardTextInfo": [{"Icon": "rule_speed", "Text": "Rounds come sooner"}],
         "RestrictedTowersInfo": [{"Icon": "rule_speed", "Text": "Only some towers"}]}}])"),
                                          true);
    const CVec2 size(187.0f, 230.0f);
    struct SRow
    {
        const char* what;
        bool club;
        bool plain;
        std::vector<std::string> eventRules;
        bool ownMaps;
        std::set<std::string> team;
        std::set<std::string> barred;
        std::vector<std::string> shown;
        std::vector<std::string> absent;
        const char* lineText;
    };
    const SRow rows[] = {
        {"a plain room",
         false,
         false,
         {},
         false,
         {},
         {},
         {"rule_speed"},
         {"map_locked", "all_towers", "all_upgrades", "all_towers_upgrades", "rule_speed_gold"},
         "Rounds come sooner"},
        {"its own maps", false, false, {}, true, {}, {}, {"map_locked"}, {}, "Rounds come sooner"},
        {"every tower",
         false,
         false,
         {"UnlockAllTowers"},
         false,
         {},
         {},
         {"all_towers"},
         {"all_towers_upgrades"},
         "Rounds come sooner"},
        {"every upgrade",
         false,
         false,
         {"UnlockAllUpgrades"},
         false,
         {},
         {},
         {"all_upgrades"},
         {},
         "Rounds come sooner"},
        {"both",
         false,
         false,
         {"UnlockAllTowers", "UnlockAllUpgrades"},
         false,
         {},
         {},
         {"all_towers_upgrades"},
         {"all_towers", "all_upgrades"},
         "Rounds come sooner"},
        {"a club room in gold",
         true,
         false,
         {},
         false,
         {},
         {},
         {"rule_speed_gold"},
         {"rule_speed"},
         "Rounds come sooner"},
        {"a club room drawn plain",
         true,
         true,
         {},
         false,
         {},
         {},
         {"rule_speed"},
         {"rule_speed_gold"},
         "Rounds come sooner"},
        {"a tower team",
         false,
         false,
         {},
         false,
         {"DartMonkey", "TackTower"},
         {},
         {"tower_available"},
         {"white_bg_box_restricted"},
         "Only some towers"},
        {"barred towers",
         false,
         false,
         {},
         false,
         {},
         {"TackTower"},
         {"white_bg_box_restricted"},
         {"tower_available"},
         "Only some towers"},
    };
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.what);
        RoomInfo room;
        room.ruleSet = "Quick";
        room.gameMode = GM_Arena;
        if (row.club)
            room.roomTypes = {"Club"};
        room.eventRules = row.eventRules;
        if (row.ownMaps)
            room.specificMaps = {"Meadow"};
        room.razeviTeam = row.team;
        room.restrictedTowers = row.barred;
        CBasePositionableObject card;
        room.CreateRoomCard(bag.get(), &card, size, false, row.plain);
        const std::map<std::string, CVec2> marks = RuleMarksOn(card, *textures);
        for (const std::string& cell : row.shown)
        {
            EXPECT_EQ(marks.count(cell), 1u) << cell << " is not drawn";
        }
        for (const std::string& cell : row.absent)
        {
            EXPECT_EQ(marks.count(cell), 0u) << cell << " is drawn";
        }
        if (row.ownMaps)
        {
            ASSERT_EQ(marks.count("map_locked"), 1u);
            EXPECT_FLOAT_EQ(marks.at("map_locked").x, size.x / 2.0f - 25.0f);
            EXPECT_FLOAT_EQ(marks.at("map_locked").y, -(size.y / 2.0f - 15.0f));
        }
        bool lineShown = false;
        for (const CTextObject* text : AllTextsUnder(card))
            lineShown = lineShown || text->GetText() == row.lineText;
        EXPECT_TRUE(lineShown) << "the card's lines are not " << row.lineText;
        card.DeleteChildren();
    }
}

TEST_F(RoomSelectScreenTest, AClubChallengeSaysSoOnItsOwnFaceAndAFullRoomSaysItIsFull)
{
    rooms.RebuildCache(nlohmann::json::parse(R"([
        {"name": "Arena_Bronze", "gameMode": "Arena", "entryCost": 25, "payout": 45, "enabled": true},
        {"name": "Arena_Dare", "gameMode": "Arena", "entryCost": 25, "roomTypes": ["Club", "Challenge"],
         "enabled": true},
        {"name": "Arena_Packed", "gameMode": "Arena", "entryCost": 25, "enabled": false}])"),
                       true);
    profile.SetClubRoomMembership(true);
    OpenFor(GM_Arena);

    const struct
    {
        const char* room;
        const char* face;
        bool challenge;
        bool full;
    } rows[] = {
        {"Arena_Bronze", "room_card", false, false},
        {"Arena_Dare", "challenge_room_card", true, false},
        {"Arena_Packed", "room_card", false, true},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.room);
        CRoomScrollerItem* card = CardOf(row.room);
        ASSERT_NE(card, nullptr);
        ASSERT_NE(card->m_pFace, nullptr);
        EXPECT_EQ(card->m_pFace->GetSpriteInfoStruct(), textures->FindSpriteInfoPtr("lobby_screen", row.face));
        const float faceTop = -std::abs(card->m_pFace->GetH()) * 0.5f;
        if (row.challenge)
        {
            ASSERT_NE(card->m_pChallengeText, nullptr);
            EXPECT_EQ(card->m_pChallengeText->GetText(), "CLUB CHALLENGE");
            EXPECT_GE(card->m_pChallengeText->GetY(), faceTop) << "the words stand above the card";
            EXPECT_LT(card->m_pChallengeText->GetY(), faceTop + 20.0f) << "the words are not at the card's head";
        }
        else
        {
            EXPECT_EQ(card->m_pChallengeText, nullptr);
        }
        if (row.full)
        {
            ASSERT_NE(card->m_pRoomFull, nullptr);
            EXPECT_EQ(card->m_pRoomFull->GetParent(), card->m_pFront);
            EXPECT_FLOAT_EQ(card->m_pRoomFull->GetY(), 20.0f);
            ASSERT_NE(card->m_pPlayerText, nullptr);
            EXPECT_TRUE(card->m_pPlayerText->GetText().empty()) << "a full room counts its players";
        }
        else
        {
            EXPECT_EQ(card->m_pRoomFull, nullptr);
        }
    }
    profile.SetClubRoomMembership(false);
}

TEST_F(RoomSelectScreenTest, OnlyAnOnlineVisitWithSettingsOnTheirWayWaitsBeforeBuildingTheRooms)
{
    struct SRow
    {
        const char* what;
        bool online;
        bool onTheirWay;
        int polls;
        bool waits;
    };
    const SRow rows[] = {
        {"online, settings coming", true, true, 1, true},
        {"online, nothing coming (never set up, or refused at once)", true, false, 1, false},
        {"offline: the rooms at hand, no poll", false, true, 0, false},
    };
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.what);
        SMatchMakingScreenData data;
        data.eGameMode = GM_Arena;
        screen = new CRecordingRoomSelectScreen(bag.get());
        screen->online = row.online;
        screen->settingsOnTheirWay = row.onTheirWay;
        menu->Load(screen, &data, -1.0f, 0);
        screen->Show();
        EXPECT_EQ(screen->polls, row.polls);
        EXPECT_EQ(screen->GetState() == CRoomSelectScreen::AwaitSettings, row.waits);
        EXPECT_EQ(screen->GetDeck() == nullptr, row.waits) << "the rooms were built while waiting, or not at all";
    }
}

TEST_F(RoomSelectScreenTest, TheWaitForSettingsSaysItLoadsAfterASecondAndBuildsTheRoomsAfterFive)
{
    Open(GM_Arena, true);
    ASSERT_EQ(screen->GetState(), CRoomSelectScreen::AwaitSettings);
    Wait(0.5f);
    EXPECT_FALSE(screen->IsLoadingPanelShown()) << "a short wait needs no panel";
    EXPECT_EQ(screen->GetDeck(), nullptr);
    Wait(0.6f);
    EXPECT_TRUE(screen->IsLoadingPanelShown()) << "after a second the wait does not say so";
    EXPECT_EQ(screen->GetState(), CRoomSelectScreen::AwaitSettings);
    Wait(3.7f);
    EXPECT_EQ(screen->GetDeck(), nullptr) << "built before the five seconds were up";
    Wait(0.3f);
    ASSERT_NE(screen->GetDeck(), nullptr) << "the settings never came and the rooms were not built either";
    EXPECT_FALSE(screen->IsLoadingPanelShown());
    EXPECT_NE(CardOf("Arena_Bronze"), nullptr);
    Slide();
    EXPECT_EQ(screen->GetState(), CRoomSelectScreen::Shown);
}

TEST_F(RoomSelectScreenTest, AppliedSettingsEndTheWaitAtOnceAndAHeldBackPassDoesNot)
{
    Open(GM_Arena, true);
    Wait(0.2f);
    events->SendEvent(std::make_unique<CSKUSettingsProcessed>(false));
    EXPECT_EQ(screen->GetState(), CRoomSelectScreen::AwaitSettings) << "settings held back ended the wait";
    EXPECT_EQ(screen->GetDeck(), nullptr);
    // The fresh rooms are the ones the deck shows.
    rooms.RebuildCache(nlohmann::json::parse(R"([{"name": "Arena_Fresh", "gameMode": "Arena", "entryCost": 5}])"),
                       true);
    events->SendEvent(std::make_unique<CSKUSettingsProcessed>(true));
    ASSERT_NE(screen->GetDeck(), nullptr);
    EXPECT_NE(CardOf("Arena_Fresh"), nullptr);
    EXPECT_EQ(CardOf("Arena_Bronze"), nullptr);
    Slide();
    EXPECT_EQ(screen->GetState(), CRoomSelectScreen::Shown);
    // Once shown, a later pass does not build the rooms again under the player.
    CRoomScrollerItem* card = CardOf("Arena_Fresh");
    events->SendEvent(std::make_unique<CSKUSettingsProcessed>(true));
    EXPECT_EQ(CardOf("Arena_Fresh"), card);
}

TEST_F(RoomSelectScreenTest, AStoreAskedForWhileWaitingOpensAtOnce)
{
    Open(GM_Arena, true);
    Wait(0.2f);
    auto* store = new SStoreScreenData();
    store->m_sItem = "BuyMoreMedallions";
    ASSERT_TRUE(screen->CloseToScreen("StoreScreen", store));
    Frame(screen, 0.05f);
    EXPECT_EQ(std::count_if(screen->opened.begin(), screen->opened.end(),
                            [](const CRecordingRoomSelectScreen::SOpened& o) { return o.name == "StoreScreen"; }),
              1)
        << "the store waited for rooms nobody sees";
    EXPECT_EQ(screen->GetState(), CRoomSelectScreen::Away);
    EXPECT_FALSE(screen->IsLoadingPanelShown());
}

TEST_F(RoomSelectScreenTest, ComingBackFromAnotherScreenWaitsForTheSettingsAgain)
{
    OpenFor(GM_Arena);
    auto* store = new SStoreScreenData();
    ASSERT_TRUE(screen->CloseToScreen("StoreScreen", store));
    Slide();
    ASSERT_EQ(screen->GetState(), CRoomSelectScreen::Away);
    const int polled = screen->polls;
    screen->settingsOnTheirWay = true;
    rooms.RebuildCache(nlohmann::json::parse(R"([{"name": "Arena_Fresh", "gameMode": "Arena", "entryCost": 5}])"),
                       true);
    screen->ReShow();
    EXPECT_EQ(screen->polls, polled + 1);
    EXPECT_EQ(screen->GetState(), CRoomSelectScreen::AwaitSettings);
    events->SendEvent(std::make_unique<CSKUSettingsProcessed>(true));
    EXPECT_NE(CardOf("Arena_Fresh"), nullptr) << "the old scene stayed over the fresh rooms";
    Slide();
    EXPECT_EQ(screen->GetState(), CRoomSelectScreen::Shown);
}

TEST_F(RoomSelectScreenTest, TheReloadHandsTheSettingsOutAgainBeforeBuildingTheRooms)
{
    OpenFor(GM_Arena);
    ASSERT_EQ(screen->GetState(), CRoomSelectScreen::Shown);
    // The settings at hand name a room the list has not taken yet; handing them out adds it.
    screen->onReapply = [this]
    {
        rooms.RebuildCache(
            nlohmann::json::parse(R"([{"name": "Arena_Reloaded", "gameMode": "Arena", "entryCost": 5}])"), true);
    };
    CBaseButton ok(nullptr, "AlertOk_SKUUpdate", false);
    screen->HandleButton(&ok);
    Slide();
    EXPECT_EQ(screen->GetState(), CRoomSelectScreen::Shown);
    EXPECT_NE(CardOf("Arena_Reloaded"), nullptr) << "the rooms were built before the settings were handed out";
    EXPECT_EQ(CardOf("Arena_Bronze"), nullptr);
}

TEST_F(RoomSelectScreenTest, BuyingTheClubInItsPopupRebuildsTheRoomsWithoutTheirClubOffer)
{
    profile.Medallions = 500;
    OpenFor(GM_Arena);
    ASSERT_NE(CardOf("Arena_Club"), nullptr);
    ASSERT_EQ(CardOf("Arena_Club")->m_pLabelText->GetText(), "Join Club");

    SClubJoinPopupData data;
    auto* popup = PopupFixture::Open<CClubJoinPopup>("ClubJoinPopup", &data);
    ASSERT_NE(popup, nullptr);
    for (int i = 0; i < 10 && popup->GetSubState() != SUBSTATE_SHOWN; ++i)
        Frame(popup, 0.1f);
    ASSERT_EQ(popup->GetSubState(), SUBSTATE_SHOWN);
    Frame(popup, 0.1f);
    EXPECT_EQ(screen->GetState(), CRoomSelectScreen::Shown) << "the rooms reloaded before any purchase";

    // The store's purchase has been granted: the popup closes and the rooms reload.
    profile.SetClubRoomMembership(true);
    Frame(popup, 0.1f);
    EXPECT_EQ(popup->GetSubState(), SUBSTATE_HIDING);
    EXPECT_EQ(screen->GetState(), CRoomSelectScreen::SlideOut) << "the rooms were not told of the purchase";
    EXPECT_EQ(screen->GetPendingAction(), "Reload");
    Slide();
    EXPECT_EQ(screen->GetState(), CRoomSelectScreen::Shown);
    ASSERT_NE(CardOf("Arena_Club"), nullptr);
    EXPECT_EQ(CardOf("Arena_Club")->m_pLabelText->GetText(), "Entry Cost") << "the club room still offers the club";
    EXPECT_TRUE(screen->GetPendingAction().empty());
}

TEST(RoomSelectPromotionTest, ThePromotedRoomIsTheFirstArenaTagLessItsFirstSixCharacters)
{
    struct SRow
    {
        std::vector<std::string> tags;
        const char* room;
    };
    const SRow rows[] = {
        {{"arena", "arena_Arena_Gold"}, "Arena_Gold"},
        {{"arena", "arena_Arena_Gold", "arena_Arena_Silver"}, "Arena_Gold"},
        {{"arena"}, ""},
        {{"arena", "arena_"}, ""},
    };
    for (const SRow& row : rows)
    {
        const CRoomSelectScreen::SArenaPromoData data =
            CRoomSelectScreen::ReadArenaPromotion({"Downloaded/promo", row.tags, "https://example.org/game"});
        EXPECT_EQ(data.roomName, row.room);
        EXPECT_EQ(data.url, "https://example.org/game");
    }
}

TEST_F(RoomSelectScreenTest, ThePromotedRoomsCardInTheCentreSwapsTheBottomButtonForItsPromotion)
{
    SMatchMakingScreenData data;
    data.eGameMode = GM_CardBattle;
    rooms.RebuildCache(nlohmann::json::parse(R"([
        {"name": "Cards_One", "gameMode": "CardBattle", "entryCost": 0},
        {"name": "Cards_Two", "gameMode": "CardBattle", "entryCost": 0},
        {"name": "Cards_Three", "gameMode": "CardBattle", "entryCost": 0}])"),
                       true);
    screen = new CRecordingRoomSelectScreen(bag.get());
    screen->promotion =
        CRoomSelectScreen::SPromotionFacts{"Downloaded/promo", {"arena", "arena_Cards_Three"}, "https://example.org/x"};
    menu->Load(screen, &data, -1.0f, 0);
    screen->Show();
    Slide();
    ASSERT_EQ(screen->GetState(), CRoomSelectScreen::Shown);
    ASSERT_NE(screen->GetCrossPromoButton(), nullptr);
    ASSERT_NE(screen->GetBottomPopper(), nullptr);
    EXPECT_EQ(screen->GetPromotion().roomName, "Cards_Three");
    // Three cards start on the middle one: the deck editor shows, the promotion does not.
    ASSERT_EQ(screen->GetCentreCard(), 1);
    EXPECT_EQ(screen->GetBottomPopper()->GetPoppingState(), POPPED_IN);
    EXPECT_FALSE(screen->GetCrossPromoButton()->m_bVisible);
    EXPECT_TRUE(screen->GetCrossPromoButton()->IsDisabled());

    screen->GetDeck()->SetIncrementalScroll(-2.0f);
    Slide();
    ASSERT_EQ(screen->GetCentreCard(), 2);
    EXPECT_EQ(screen->GetBottomPopper()->GetPoppingState(), POPPED_OUT) << "the deck editor stayed";
    EXPECT_EQ(screen->GetCrossPromoPopper()->GetPoppingState(), POPPED_IN) << "the promotion never came";
    EXPECT_TRUE(screen->GetCrossPromoButton()->m_bVisible);
    EXPECT_FALSE(screen->GetCrossPromoButton()->IsDisabled());

    // Its press opens the promotion's link.
    CCaptureLog log;
    SButtonCB click(TOUCH_FLAG_0, BUTTON_STATE_NONE, BUTTON_MODE_CLICK, nullptr);
    screen->ButtonPressed(screen->GetCrossPromoButton(), click);
    EXPECT_TRUE(log.HasLineContaining("https://example.org/x")) << "the promotion's link was not opened";

    screen->GetDeck()->SetIncrementalScroll(-1.0f);
    Slide();
    ASSERT_EQ(screen->GetCentreCard(), 1);
    EXPECT_EQ(screen->GetBottomPopper()->GetPoppingState(), POPPED_IN) << "the deck editor never came back";
    EXPECT_FALSE(screen->GetCrossPromoButton()->m_bVisible);
}

TEST_F(RoomSelectScreenTest, WithoutAnArenaPromotionThereIsNoPromotionButton)
{
    OpenFor(GM_Arena);
    EXPECT_EQ(screen->GetCrossPromoButton(), nullptr);
    EXPECT_TRUE(screen->GetPromotion().roomName.empty());
}

TEST_F(RoomSelectScreenTest, AClubsCardIsDressedInGoldAndTwinklesAndAChallengeCarriesItsWireAndNameOnBothSides)
{
    rooms.RebuildCache(nlohmann::json::parse(R"([
        {"name": "Arena_Bronze", "gameMode": "Arena", "entryCost": 25},
        {"name": "Arena_Club", "gameMode": "Arena", "entryCost": 25, "roomTypes": ["Club"]},
        {"name": "Arena_Dare", "gameMode": "Arena", "entryCost": 25, "roomTypes": ["Club", "Challenge"]}])"),
                       true);
    profile.SetClubRoomMembership(true);
    OpenFor(GM_Arena);
    const struct
    {
        const char* room;
        const char* info;
        const char* close;
        bool twinkles;
        bool challenge;
    } rows[] = {
        {"Arena_Bronze", "blue_info_icon", "blue_close_icon", false, false},
        {"Arena_Club", "gold_info_icon", "gold_close_icon", true, false},
        {"Arena_Dare", "gold_info_icon", "gold_close_icon", true, true},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.room);
        CRoomScrollerItem* card = CardOf(row.room);
        ASSERT_NE(card, nullptr);
        // The info and close buttons in the kind's colour, grey when they cannot be used.
        for (const auto& [button, cell] : {std::pair{card->m_pHelpButton, row.info}, {card->m_pCloseButton, row.close}})
        {
            auto* art = dynamic_cast<CSpriteChangeButton*>(button);
            ASSERT_NE(art, nullptr);
            EXPECT_EQ(art->GetNormalSpriteInfo(), textures->FindSpriteInfoPtr("championship", cell));
            EXPECT_EQ(art->GetDisabledSpriteInfo(), textures->FindSpriteInfoPtr("championship", "grey_info_icon"));
        }
        // A club's frame twinkles on both faces, looping.
        ASSERT_NE(card->m_pFlipCard, nullptr);
        for (CCompoundSprite* face : card->m_pFlipCard->m_Sprites)
        {
            auto* shine = dynamic_cast<CCompoundSprite*>(face->GetSpriteByID(3));
            EXPECT_EQ(shine != nullptr, row.twinkles) << "a plain card twinkles, or a club's does not";
            if (shine != nullptr && shine->GetAnimationSystem() != nullptr)
            {
                EXPECT_EQ(shine->GetAnimationSystem()->GetPlayMode(), CAnimationSystem::PLAY_LOOPING);
            }
        }
        // A challenge's wire across its picture, and its name on its back too.
        EXPECT_EQ(card->m_pBarbedWire != nullptr, row.challenge);
        if (card->m_pBarbedWire != nullptr)
        {
            EXPECT_EQ(card->m_pBarbedWire->GetParent(), card->m_pFadeLayer) << "the wire does not fade with the entry";
            EXPECT_NE(card->m_pBarbedWire->GetSpriteByID(1), nullptr) << "the wire has no picture";
        }
        ASSERT_NE(card->m_pBack, nullptr);
        const std::vector<CTextObject*> back = AllTextsUnder(*card->m_pBack);
        EXPECT_EQ(std::count_if(back.begin(), back.end(),
                                [](const CTextObject* text) { return text->GetText() == "CLUB CHALLENGE"; }),
                  row.challenge ? 1 : 0);
    }
    // A turn of the card pauses its faces; the twinkle goes on once the turn is over.
    CRoomScrollerItem* club = CardOf("Arena_Club");
    ASSERT_NE(club, nullptr);
    for (int i = 0; screen->GetCard(i) != nullptr; ++i)
    {
        if (screen->GetCard(i) == club)
            screen->FlipCard(i);
    }
    Slide();
    ASSERT_FALSE(club->IsFrontShown());
    for (CCompoundSprite* face : club->m_pFlipCard->m_Sprites)
    {
        auto* shine = dynamic_cast<CCompoundSprite*>(face->GetSpriteByID(3));
        ASSERT_NE(shine, nullptr);
        EXPECT_EQ(shine->GetAnimationSystem()->GetPlayMode(), CAnimationSystem::PLAY_LOOPING)
            << "the twinkle stopped with the turn";
    }
    profile.SetClubRoomMembership(false);
}

TEST_F(RoomSelectScreenTest, TheRulesCardPopsInAndOutAsOneEachOfItsPartsOnItsOwn)
{
    bag->Own(bag->m_OwnedRuleSetDataList, std::make_unique<CRuleSetDataList>()); // the bag owns it
    bag->m_pRuleSetDataList->RebuildCache(nlohmann::json::parse(R"([
        {"name": "Quick", "UI": {"DisplayName": "Quick", "DisplayInfo": "Sooner.",
         "CardTextInfo": [{"Icon": "rule_speed", "Text": "Rounds come sooner"}]}}])"),
                                          true);
    RoomInfo room;
    room.ruleSet = "Quick";
    room.gameMode = GM_Arena;
    CBasePositionableObject parent;
    CExplodedPoppingObject* card = room.CreateRoomCard(bag.get(), &parent, CVec2(187.0f, 230.0f), false, false);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->GetParent(), &parent);
    EXPECT_EQ(card->GetPoppingState(), POPPED_IN) << "the card is not shown at once";
    // Every part drawn is an item of its own: the title, the information, the line's icon and text.
    ASSERT_EQ(card->GetItems().size(), card->GetChildren().size());
    EXPECT_GE(card->GetItems().size(), 4u);
    EXPECT_EQ(AllTextsUnder(*card).size(), 3u);
    card->PopOut(0.0f);
    for (int i = 0; i < 20; ++i)
    {
        transitions.ProcessTransitions(0.05f);
        card->Process(SGameTime());
        for (CPoppingObject* item : card->GetItems())
            item->Process(SGameTime());
    }
    for (const CPoppingObject* item : card->GetItems())
    {
        EXPECT_EQ(item->GetPoppingState(), POPPED_OUT);
        EXPECT_NEAR(item->GetScale().x, 0.0f, 1e-4f) << "a part stayed on screen";
    }
    EXPECT_EQ(card->GetPoppingState(), POPPED_OUT);
    parent.DeleteChildren();
}
