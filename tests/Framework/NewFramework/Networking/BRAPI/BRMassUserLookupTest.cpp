#include "Framework/NewFramework/Networking/BRAPI/BRMassUserLookup.h"

#include "tests/Framework/NewFramework/Networking/BRAPI/Modules/ModuleFixture.h"

namespace
{
class BRMassUserLookupTest : public ModuleFixture
{
protected:
    // The keys of the search sent at `index`.
    std::vector<std::string> KeysOf(size_t index) const
    {
        const nlohmann::json data = nlohmann::json::parse(DataOf(index));
        EXPECT_EQ(data["method"], "provider");
        EXPECT_EQ(data["includeOnlineStatus"], false);
        return data["keys"].get<std::vector<std::string>>();
    }

    static std::string UserJson(const std::string& brapiID, const std::string& name)
    {
        return nlohmann::json{{"brapiID", brapiID},
                              {"shortcode", "s"},
                              {"displayName", name},
                              {"clan", 0},
                              {"country", "ZZ"},
                              {"continent", "ZZ"},
                              {"avatar", 1},
                              {"online", false},
                              {"onlineApp", 0},
                              {"age", 0},
                              {"providersAvailable", {"steam"}},
                              {"access", 0}}
            .dump();
    }

    static std::vector<std::string> Ids(int count)
    {
        std::vector<std::string> ids;
        for (int i = 0; i < count; ++i)
            ids.push_back("p" + std::to_string(i));
        return ids;
    }

    BRMassUserLookup lookup;
};
} // namespace

TEST_F(BRMassUserLookupTest, SixtyIdsGoInBatchesOf25Then25Then10FromTheEnd)
{
    const std::vector<std::string> ids = Ids(60);
    lookup.Search(ids);
    ASSERT_EQ(http.sent.size(), 2u) << "two batches at once";
    std::vector<std::string> first(ids.rbegin(), ids.rbegin() + 25);
    std::vector<std::string> second(ids.rbegin() + 25, ids.rbegin() + 50);
    EXPECT_EQ(KeysOf(0), first);
    EXPECT_EQ(KeysOf(1), second);
    EXPECT_EQ(PathOf(0), "/user/search");

    ReplyData(0, R"({"users":{}})");
    ASSERT_EQ(http.sent.size(), 3u) << "each reply sends the next batch";
    EXPECT_EQ(KeysOf(2), std::vector<std::string>(ids.rbegin() + 50, ids.rend()));
    EXPECT_TRUE(lookup.IsSearching());
    ReplyData(1, R"({"users":{}})");
    ReplyData(2, R"({"users":{}})");
    EXPECT_EQ(http.sent.size(), 3u);
    EXPECT_FALSE(lookup.IsSearching());
}

TEST_F(BRMassUserLookupTest, UsersAreGatheredWithEveryPlatformIdThatNamedThem)
{
    lookup.Search({"a", "b", "c"});
    ASSERT_EQ(http.sent.size(), 1u);
    ReplyData(0, R"({"users":{"a":)" + UserJson("u1", "Ann") + R"(,"c":)" + UserJson("u1", "Ann") + "}}");
    ASSERT_EQ(lookup.GetUsers().size(), 1u);
    const BRMassUserLookup::UserInfo& ann = lookup.GetUsers().at("u1");
    EXPECT_EQ(ann.displayName, "Ann");
    EXPECT_EQ(ann.platformIDs, (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(lookup.GetNewUsers().size(), 1u);
    EXPECT_EQ(lookup.GetAnsweredIDs(), (std::set<std::string>{"a", "c"}));

    // Answered ids are not asked again; "b", which named nobody, is.
    lookup.Search({"a", "c"});
    EXPECT_EQ(http.sent.size(), 1u);
    lookup.Search({"b", "a"});
    ASSERT_EQ(http.sent.size(), 2u);
    EXPECT_EQ(KeysOf(1), std::vector<std::string>{"b"});
    ReplyData(1, R"({"users":{}})");
    lookup.Search({});
    EXPECT_EQ(http.sent.size(), 2u);
}

TEST_F(BRMassUserLookupTest, FailedBatchIsDroppedAndTheNextOneGoes)
{
    lookup.Search(Ids(60));
    http.Reply(0, 500, R"({"error":{"type":"ERR","details":{"reason":"down","fix":""}}})");
    EXPECT_EQ(http.sent.size(), 3u);
    ReplyData(1, "{}");
    ReplyData(2, "{}");
    EXPECT_FALSE(lookup.IsSearching());
    EXPECT_TRUE(lookup.GetAnsweredIDs().empty());
}

TEST_F(BRMassUserLookupTest, ReplyAfterTheLookupIsGoneReachesNothing)
{
    auto gone = std::make_unique<BRMassUserLookup>();
    gone->Search({"a"});
    gone.reset();
    ReplyData(0, R"({"users":{"a":)" + UserJson("u1", "Ann") + "}}");
    EXPECT_EQ(http.sent.size(), 1u);
}
