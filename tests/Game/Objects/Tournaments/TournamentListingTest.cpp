// A tournament's document in the search index: the create and the key updates, with their repeats.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <json/value.h>
#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Networking/BRAPI/BRError.h"
#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessageUtility.h"
#include "Game/Objects/Tournaments/TournamentData.h"
#include "Game/Objects/Tournaments/TournamentES.h"
#include "Game/Objects/Tournaments/TournamentHelpers.h"
#include "tests/Game/Objects/Tournaments/TournamentServicesFixture.h"

namespace
{
using namespace Tournament;

template <class Response> struct SIndexOutcome
{
    int calls = 0;
    std::optional<BRError> error;
    Response response{};
};

class TournamentListingTest : public TournamentServicesFixture
{
protected:
    template <class Response> std::function<void(const BRError*, Response)> Into(SIndexOutcome<Response>& outcome)
    {
        return [&outcome](const BRError* error, Response response)
        {
            ++outcome.calls;
            outcome.error = error != nullptr ? std::optional<BRError>(*error) : std::nullopt;
            outcome.response = std::move(response);
        };
    }

    static Json::Value StartAtTo(uint64_t value)
    {
        Json::Value modify(Json::objectValue);
        modify["startAt"] = "set:" + std::to_string(value);
        return modify;
    }
};
} // namespace

TEST_F(TournamentListingTest, ACreateThatFailsTwiceThenSucceedsCallsBackOnceWithoutError)
{
    STournamentPublicData summary;
    summary.creator = "p1";
    summary.creatorName = "Player One";
    summary.tournamentVersion = "1.4";
    SIndexOutcome<BRResponseUtilityEsCreate> outcome;
    Tournament_ES::CreateTournamentESEntry(summary, Into(outcome), 3);
    for (size_t attempt = 0; attempt < 3; ++attempt)
    {
        ASSERT_EQ(http.sent.size(), attempt + 1);
        EXPECT_EQ(PathOf(attempt), "/utility/es/create");
        const nlohmann::json sent = Sent(attempt);
        EXPECT_EQ(sent["index"], "tournaments");
        EXPECT_EQ(sent["payload"], nlohmann::json::parse(BodyOf(summary))) << "the summary's own JSON form";
        EXPECT_EQ(outcome.calls, 0);
        if (attempt < 2)
            Refuse(attempt);
    }
    nlohmann::json document = nlohmann::json::parse(BodyOf(summary));
    document["id"] = "T9";
    ReplyData(2, nlohmann::json{{"document", document}}.dump());
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_FALSE(outcome.error.has_value());
    EXPECT_EQ(outcome.response.document["id"].asString(), "T9");
}

TEST_F(TournamentListingTest, ACreateThatAlwaysFailsReportsTheLastErrorOnce)
{
    SIndexOutcome<BRResponseUtilityEsCreate> outcome;
    Tournament_ES::CreateTournamentESEntry(STournamentPublicData(), Into(outcome), 3);
    Refuse(0, "ERR_ONE");
    Refuse(1, "ERR_TWO");
    Refuse(2, "ERR_THREE");
    EXPECT_EQ(http.sent.size(), 3u);
    EXPECT_EQ(outcome.calls, 1);
    ASSERT_TRUE(outcome.error.has_value());
    EXPECT_EQ(outcome.error->m_sTypeText, "ERR_THREE");
}

TEST_F(TournamentListingTest, AnUpdateIsSentAgainUntilAReplyReportsSuccess)
{
    struct SCase
    {
        const char* name;
        std::vector<const char*> replies; // null: a service error
        size_t calledBackAfter;
        bool success;
        bool error;
    };
    const std::vector<SCase> cases = {
        {"success at once", {R"({"success":true})"}, 1, true, false},
        {"three refusals", {R"({"success":false})", R"({"success":false})", R"({"success":false})"}, 3, false, false},
        {"errors are repeated too", {nullptr, nullptr, R"({"success":true})"}, 3, true, false},
        {"the third error is reported", {nullptr, nullptr, nullptr}, 3, false, true},
    };
    size_t sent = 0;
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        SIndexOutcome<BRResponseUtilityEsUpdate> outcome;
        Tournament_ES::ModifyTournamentESEntry("T1", StartAtTo(42), Into(outcome), 3);
        for (size_t i = 0; i < c.replies.size(); ++i)
        {
            ASSERT_EQ(http.sent.size(), sent + i + 1);
            EXPECT_EQ(PathOf(sent + i), "/utility/es/update");
            EXPECT_EQ(Sent(sent + i),
                      (nlohmann::json{{"index", "tournaments"}, {"id", "T1"}, {"modify", {{"startAt", "set:42"}}}}));
            EXPECT_EQ(outcome.calls, 0);
            if (c.replies[i] == nullptr)
                Refuse(sent + i);
            else
                ReplyData(sent + i, c.replies[i]);
        }
        sent += c.replies.size();
        EXPECT_EQ(http.sent.size(), sent);
        EXPECT_EQ(outcome.calls, 1);
        EXPECT_EQ(outcome.response.success, c.success);
        EXPECT_EQ(outcome.error.has_value(), c.error);
    }
}

TEST_F(TournamentListingTest, AViewCountsOneOnTheDocument)
{
    ModifyTournamentViews("T5", 1);
    ASSERT_EQ(http.sent.size(), 1u);
    EXPECT_EQ(Sent(0), (nlohmann::json{{"index", "tournaments"}, {"id", "T5"}, {"modify", {{"views", "inc:1"}}}}));
    ReplyData(0, R"({"success":false})");
    EXPECT_EQ(http.sent.size(), 2u) << "a counter is tried three times";
}
