// The battle-code popup: the code rules of the server settings, the code as typed, and the road
// from "Join" through the settings refresh and the match look-up to matchmaking or the club offer.
#include "Game/Screens/Generic/Menu/GettingIntoGame/JoinPrivateMatchPopup.h"

#include <optional>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Graphics/Objects/NineSlice.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Networking/BRAPI/BRError.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleMatchmaker.h"
#include "Game/Factories/RoomDataList.h"
#include "Game/Objects/Matchmaking/MatchmakingEvents.h"
#include "Game/Screens/Generic/Menu/AlertScreen.h"
#include "tests/Game/Screens/PopupTestSupport.h"
#include "tests/Support/SceneSearch.h"
#include "tests/Support/EventRecorder.h"

namespace
{
// A match-maker that keeps the look-up for the test to answer.
class CLookUpMatchMaker : public BRModuleMatchmaker
{
public:
    int GetMatchByID(BRMessageMatchmakingGet& message, Callback<BRResponseMatchmakingGet> callback) override
    {
        asked.push_back(message.matchID);
        pending = std::move(callback);
        return 1;
    }
    std::vector<std::string> asked;
    Callback<BRResponseMatchmakingGet> pending;
};

// The popup with the settings refresh counted instead of sent.
class CCountingJoinPopup : public CJoinPrivateMatchPopup
{
public:
    using CJoinPrivateMatchPopup::CJoinPrivateMatchPopup;
    int settingsRequests = 0;

protected:
    void RequestServerSettings() override { ++settingsRequests; }
};

class JoinPrivateMatchPopupTest : public PopupFixture
{
protected:
    void SetUp() override
    {
        PopupFixture::SetUp();
        rooms.RebuildCache(nlohmann::json::parse(R"([
            {"name": "Arena_Bronze", "gameMode": "Arena", "entryCost": 25, "payout": 45},
            {"name": "Arena_Club", "gameMode": "Arena", "entryCost": 50, "roomTypes": ["Club"]}])"),
                           true);
        bag->m_pRoomDataList = &rooms;
        bag->m_pPlayerProfile = &profile;
        joined.Subscribe(events);
        popup = new CCountingJoinPopup(bag.get());
        auto module = std::make_unique<CLookUpMatchMaker>();
        matchMaker = module.get();
        popup->SetMatchMaker(std::move(module));
        menu->Load(popup, nullptr, -10, 0);
        popup->Show();
        for (int i = 0; i < 10 && popup->GetSubState() != SUBSTATE_SHOWN; ++i)
            Frame(popup, 0.1f);
    }
    void TearDown() override
    {
        joined.Subscribe(nullptr);
        manager.reset();
        bag->m_pRoomDataList = nullptr;
        bag->m_pPlayerProfile = nullptr;
        PopupFixture::TearDown();
    }

    uint32_t CrcOf(const std::string& name)
    {
        for (unsigned i = 0; i < rooms.GetCount(); ++i)
        {
            if (rooms.GetInfo(i)->name == name)
                return rooms.GetCRCForRoom(i, bag.get());
        }
        ADD_FAILURE() << name;
        return 0;
    }
    // Types the code and presses "Join"; the settings come back applied or not.
    void JoinWith(const std::string& code, std::optional<bool> settingsApplied)
    {
        popup->TextInput(code);
        popup->ActOnButton("Join");
        if (!settingsApplied)
            return;
        CSKUSettingsProcessed processed(*settingsApplied);
        events->SendEvent(processed);
    }
    // The service answers the look-up with the metadata, or with an error.
    void AnswerLookUp(const nlohmann::json& metadata, const BRError* error = nullptr)
    {
        ASSERT_TRUE(matchMaker->pending);
        BRResponseMatchmakingGet response;
        response.match.matchID = matchMaker->asked.back();
        response.match.playerCount = 1;
        for (const auto& [key, value] : metadata.items())
            response.match.metadata[key] = value;
        auto callback = std::move(matchMaker->pending);
        matchMaker->pending = nullptr;
        callback(error, response);
    }
    std::string AlertMessage()
    {
        auto* alert = dynamic_cast<CAlertScreen*>(popup->GetScreenRecursive("AlertScreen"));
        return alert != nullptr && alert->GetMessageText() != nullptr ? alert->GetMessageText()->GetText()
                                                                      : std::string();
    }

    CRoomDataList rooms;
    CEventRecorder<MatchmakingEvents::CPrivateMatchJoinedEvent, std::string> joined{
        [](const MatchmakingEvents::CPrivateMatchJoinedEvent& event) { return event.m_MatchID; }};
    CCountingJoinPopup* popup = nullptr;     // owned by the screen manager
    CLookUpMatchMaker* matchMaker = nullptr; // owned by the popup
};
} // namespace

TEST(JoinPrivateMatchRulesTest, TheSettingsChooseTheCaseAndTheLongestCode)
{
    struct SCase
    {
        const char* settings;
        TextInputRules::Capitalisation capitalisation;
        int32_t maxLength;
        const char* what;
    };
    const SCase cases[] = {
        {R"({})", TextInputRules::AllUpper, -1, "no block: upper case, no limit"},
        {R"({"private_matches": {}})", TextInputRules::None, -1, "an empty block forces nothing"},
        {R"({"private_matches": {"force_match_code_lower": true}})", TextInputRules::AllLower, -1, "lower"},
        {R"({"private_matches": {"force_match_code_upper": true, "force_match_code_lower": true}})",
         TextInputRules::AllUpper, -1, "upper wins over lower"},
        {R"({"private_matches": {"match_code_max_characters": 8}})", TextInputRules::None, 8, "a limit"},
        {R"({"private_matches": {"match_code_max_characters": "8", "force_match_code_lower": true}})",
         TextInputRules::None, -1, "a malformed length skips the keys after it"},
        {R"({"private_matches": {"match_code_max_characters": 6, "force_match_code_upper": 1}})", TextInputRules::None,
         6, "a malformed flag keeps what was read"},
        {R"({"private_matches": 3})", TextInputRules::AllUpper, -1, "a block that is no object is none"},
        {R"(null)", TextInputRules::AllUpper, -1, "no settings"},
    };
    for (const SCase& row : cases)
    {
        const SMatchCodeRules rules = CJoinPrivateMatchPopup::ReadCodeRules(nlohmann::json::parse(row.settings));
        EXPECT_EQ(rules.capitalisation, row.capitalisation) << row.what;
        EXPECT_EQ(rules.maxLength, row.maxLength) << row.what;
    }
}

TEST(JoinPrivateMatchRulesTest, CodesAreTrimmedAndRefusedWhenNoMatchIdLooksSo)
{
    struct SCase
    {
        std::string typed;
        std::string sent;
    };
    const SCase cases[] = {
        {"M0000000001", "M0000000001"},
        {"  M0000000001 \t", "M0000000001"},
        {"   ", ""},
        {"M00 001", ""},
        {"M00\n001", ""},
        {std::string(CJoinPrivateMatchPopup::kMaxCodeBytes, 'A'),
         std::string(CJoinPrivateMatchPopup::kMaxCodeBytes, 'A')},
        {std::string(CJoinPrivateMatchPopup::kMaxCodeBytes + 1, 'A'), ""},
    };
    for (const SCase& row : cases)
        EXPECT_EQ(CJoinPrivateMatchPopup::CleanCode(row.typed), row.sent) << "[" << row.typed << "]";
}

TEST_F(JoinPrivateMatchPopupTest, AnEmptyCodeIsRefusedWithAnAlertAndNothingIsAsked)
{
    int alerts = 0;
    for (const std::string typed : {"", "    "})
    {
        JoinWith(typed, std::nullopt);
        EXPECT_EQ(popup->GetCodeFieldText(), "Battle Code");
        EXPECT_EQ(popup->GetChildCount("AlertScreen"), ++alerts) << "[" << typed << "]";
        EXPECT_EQ(AlertMessage(), "No Battle code entered\n\nPlease enter a code and try again") << "[" << typed << "]";
        EXPECT_EQ(popup->GetJoinState(), CJoinPrivateMatchPopup::JOIN_IDLE);
        EXPECT_EQ(popup->settingsRequests, 0);
    }
}

TEST_F(JoinPrivateMatchPopupTest, TheTypedCodeIsShownTrimmed)
{
    popup->TextInput("  AB12  ");
    EXPECT_EQ(popup->GetCode(), "AB12");
    EXPECT_EQ(popup->GetCodeFieldText(), "AB12");
}

TEST_F(JoinPrivateMatchPopupTest, AMemberJoinsOnceTheSettingsAreAppliedWithoutALookUp)
{
    profile.SetClubRoomMembership(true);
    JoinWith("M0000000007", std::nullopt);
    EXPECT_EQ(popup->GetJoinState(), CJoinPrivateMatchPopup::JOIN_UPDATING_ROOM_INFO);
    EXPECT_EQ(popup->settingsRequests, 1);
    EXPECT_TRUE(popup->IsBusy());
    EXPECT_EQ(popup->GetStatusText(), "Updating room info...");
    CSKUSettingsProcessed processed(true);
    events->SendEvent(processed);
    EXPECT_TRUE(matchMaker->asked.empty());
    EXPECT_EQ(joined.seen, std::vector<std::string>{"M0000000007"});
    EXPECT_EQ(popup->GetJoinState(), CJoinPrivateMatchPopup::JOIN_JOINING);
    EXPECT_EQ(popup->GetSubState(), SUBSTATE_HIDING) << "the popup closes once it has sent the code";
}

TEST_F(JoinPrivateMatchPopupTest, AFreeClubEntryJoinsWithoutALookUp)
{
    profile.FreeClubRoomEntries = 1;
    JoinWith("M0000000007", true);
    EXPECT_TRUE(matchMaker->asked.empty());
    EXPECT_EQ(joined.seen, std::vector<std::string>{"M0000000007"});
}

TEST_F(JoinPrivateMatchPopupTest, SettingsNotAppliedLeaveThePopupIdleWithItsCode)
{
    JoinWith("M0000000007", false);
    EXPECT_FALSE(popup->IsBusy());
    EXPECT_TRUE(matchMaker->asked.empty());
    EXPECT_TRUE(joined.seen.empty());
    EXPECT_EQ(popup->GetCode(), "M0000000007");
    // A second press starts again.
    popup->ActOnButton("Join");
    EXPECT_EQ(popup->settingsRequests, 2);
}

TEST_F(JoinPrivateMatchPopupTest, ANonMemberHasTheMatchsRoomCheckedAndJoinsAPlainRoom)
{
    JoinWith("M0000000007", true);
    EXPECT_EQ(popup->GetJoinState(), CJoinPrivateMatchPopup::JOIN_CHECKING_REQUIREMENTS);
    EXPECT_EQ(popup->GetStatusText(), "Checking requirements...");
    ASSERT_EQ(matchMaker->asked, std::vector<std::string>{"M0000000007"});
    AnswerLookUp({{"match_room_crc", CrcOf("Arena_Bronze")}});
    EXPECT_EQ(joined.seen, std::vector<std::string>{"M0000000007"});
    EXPECT_EQ(popup->GetSubState(), SUBSTATE_HIDING);
}

TEST_F(JoinPrivateMatchPopupTest, AClubMatchWithoutMembershipOrFreeEntryOffersTheClubAndDoesNotJoin)
{
    JoinWith("M0000000007", true);
    AnswerLookUp({{"match_room_crc", CrcOf("Arena_Club")}});
    EXPECT_NE(popup->GetScreenRecursive("ClubJoinPopup"), nullptr);
    EXPECT_TRUE(joined.seen.empty());
    EXPECT_EQ(popup->GetJoinState(), CJoinPrivateMatchPopup::JOIN_IDLE);
    EXPECT_NE(popup->GetSubState(), SUBSTATE_HIDING) << "the popup stays open under the offer";
}

TEST_F(JoinPrivateMatchPopupTest, AFailedLookUpIsLoggedAndTheJoinGoesAhead)
{
    CCaptureLog log;
    JoinWith("M0000000007", true);
    const BRError error(BRERROR_HTTP, "offline", "ERR_NETWORK", "retry", 503);
    AnswerLookUp(nlohmann::json::object(), &error);
    EXPECT_TRUE(log.HasLineContaining("[Join Match] Error getting match data: Code: 503"))
        << testing::PrintToString(log.lines);
    EXPECT_EQ(joined.seen, std::vector<std::string>{"M0000000007"});
}

TEST_F(JoinPrivateMatchPopupTest, AMatchWithoutAKnownRoomShowsItsErrorAndDoesNotJoin)
{
    struct SCase
    {
        nlohmann::json metadata;
        const char* what;
    };
    const SCase cases[] = {
        {nlohmann::json::object(), "no room CRC"},
        {{{"match_room_crc", "12"}}, "a CRC that is no number"},
        {{{"match_room_crc", 1}}, "a CRC no room has"},
    };
    int alerts = 0;
    for (const SCase& row : cases)
    {
        JoinWith("M0000000007", true);
        AnswerLookUp(row.metadata);
        EXPECT_EQ(popup->GetChildCount("AlertScreen"), ++alerts) << row.what;
        EXPECT_TRUE(joined.seen.empty()) << row.what;
        EXPECT_EQ(popup->GetJoinState(), CJoinPrivateMatchPopup::JOIN_IDLE) << row.what;
    }
}

TEST_F(JoinPrivateMatchPopupTest, BackIsLeftToAnOpenTextInput)
{
    popup->ActOnButton("Text_Edit");
    ASSERT_NE(popup->GetScreenRecursive("TextInputScreen"), nullptr);
    EXPECT_FALSE(popup->HandleBackButton());
    EXPECT_NE(popup->GetSubState(), SUBSTATE_HIDING);
}

TEST_F(JoinPrivateMatchPopupTest, BackWithoutTextInputClosesThePopup)
{
    EXPECT_TRUE(popup->HandleBackButton());
    EXPECT_EQ(popup->GetSubState(), SUBSTATE_HIDING);
}

// "CANCEL" at the bottom left and "JOIN" at the bottom right, each clear of the other, so a tap on
// one never lands on the other.
TEST_F(JoinPrivateMatchPopupTest, CancelSitsLeftOfJoinAndTheTwoDoNotOverlap)
{
    auto* back = dynamic_cast<CBasePositionableObject*>(FindButtonUnder(popup->GetRoot(), "Back"));
    auto* join = dynamic_cast<CBasePositionableObject*>(FindButtonUnder(popup->GetRoot(), "Join"));
    ASSERT_NE(back, nullptr);
    ASSERT_NE(join, nullptr);
    const float backX = back->GetXYConcat().x;
    const float joinX = join->GetXYConcat().x;
    EXPECT_LT(backX, static_cast<float>(CGlobalVariables::Instance()->screenWidth) / 2.0f);
    EXPECT_GT(joinX, static_cast<float>(CGlobalVariables::Instance()->screenWidth) / 2.0f);
    const float halves = (back->GetW() + join->GetW()) / 2.0f;
    EXPECT_GE(joinX - backX, halves) << "back at " << backX << ", join at " << joinX;
}

TEST_F(JoinPrivateMatchPopupTest, TappingCancelClosesThePopupWithoutAnAlert)
{
    CBaseButton* back = FindButtonUnder(popup->GetRoot(), "Back");
    ASSERT_NE(back, nullptr);
    Tap(popup, back);
    for (int i = 0; i < 20 && popup->GetSubState() == SUBSTATE_SHOWN; ++i)
        Frame(popup, 0.1f);
    EXPECT_EQ(popup->GetScreenRecursive("AlertScreen"), nullptr);
    EXPECT_EQ(popup->GetSubState(), SUBSTATE_HIDING);
}

// The recessed field sits where the code is written, and a click on the code opens the typing.
TEST_F(JoinPrivateMatchPopupTest, TheCodeFieldIsCentredOnTheCodeAndAClickThereOpensTheTyping)
{
    std::vector<const CBasePositionableObject*> nodes{popup->GetRoot()};
    const CNineSlice* field = nullptr;
    const CTextObject* code = nullptr;
    for (size_t i = 0; i < nodes.size(); ++i)
    {
        if (field == nullptr)
            field = dynamic_cast<const CNineSlice*>(nodes[i]);
        if (const auto* text = dynamic_cast<const CTextObject*>(nodes[i]); text && text->GetText() == "Battle Code")
            code = text;
        for (const CBasePositionableObject& child : nodes[i]->GetChildren())
            nodes.push_back(&child);
    }
    ASSERT_NE(field, nullptr);
    ASSERT_NE(code, nullptr);
    const CVec2 at = code->GetXYConcat();
    EXPECT_NEAR(field->GetXYConcat().x, at.x, 1.0f);
    EXPECT_NEAR(field->GetXYConcat().y, at.y, 1.0f);

    int mouse = 0;
    input.SetFirstTouch(0, at.x, at.y, &mouse, POINTER_MOUSE, 0.0f);
    Frame(popup, 0.0f);
    Frame(popup, 0.0f);
    input.SetReleasedTouch(0, at.x, at.y, &mouse, POINTER_MOUSE);
    Frame(popup, 0.0f);
    EXPECT_NE(popup->GetScreenRecursive("TextInputScreen"), nullptr);
}

TEST_F(JoinPrivateMatchPopupTest, TheRegistryMakesThePopupByName)
{
    CQuibsBaseScreen* made = GetScreenForParadigm("JoinPrivateMatchPopup", UIParadigm_Tablet, bag.get());
    EXPECT_NE(dynamic_cast<CJoinPrivateMatchPopup*>(made), nullptr);
    delete made;
}
