// The live-events list: loading the server's array, change detection by type, and the queries.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Platform/OSXFileIO.h"
#include "Framework/NewFramework/ZelkHelpers/SpecialEvents.h"
#include "tests/Support/CaptureLog.h"
#include "tests/Support/ScopedEnv.h"
#include "tests/Support/TempDir.h"

using json = nlohmann::json;

namespace
{
const char kMissingKey[] = "No property or adjustment could be found by this name";

json Event(const std::string& type, uint64_t start, uint64_t end, const std::string& id, json metadata = json::object())
{
    return {{"type", type}, {"start", start},           {"end", end},
            {"id", id},     {"rewards", json::array()}, {"metadata", std::move(metadata)}};
}

std::vector<std::string> Ids(const CSpecialEvents::EventList& events)
{
    std::vector<std::string> ids;
    for (const CSpecialEvents::SpecialEvent* event : events)
        ids.push_back(event->id);
    return ids;
}

std::vector<std::string> Ids(const CSpecialEvents& list)
{
    std::vector<std::string> ids;
    for (const auto& event : list.GetEvents())
        ids.push_back(event->id);
    return ids;
}

std::string IdOf(const CSpecialEvents::SpecialEvent* event)
{
    return event ? event->id : "(none)";
}

using Types = std::set<std::string>;

class SpecialEventsTest : public ::testing::Test
{
protected:
    void TearDown() override { CLogging::DestroySingleton(); }

    CSpecialEvents list;
};
} // namespace

TEST_F(SpecialEventsTest, TheListIsTheOneGetAnswersWhileItLives)
{
    EXPECT_EQ(CSpecialEvents::Get(), &list);
    {
        CSpecialEvents later;
        EXPECT_EQ(CSpecialEvents::Get(), &later);
    }
    EXPECT_EQ(CSpecialEvents::Get(), nullptr);
}

TEST_F(SpecialEventsTest, EveryFieldIsReadAndEventsAreKeptByStart)
{
    json full = Event("keshb_info", 300, 900, "full", {{"targeturl", "https://example.invalid/a"}, {"x", 1}});
    full["rewards"] = json::array({{{"medallions", 5}}, 7});
    full["frequency"] = "daily";
    full["rewardType"] = "medallions";
    full["description"] = "words";
    full["icon"] = "banner.png";
    full["priority"] = -4;
    full["targeturl"] = "ignored: only the metadata's counts";
    const json array = json::array({full, Event("keshb_sale", 100, 200, "bare"), Event("keshb_sale", 200, 250, "mid")});

    EXPECT_EQ(list.LoadSpecialEventList(array), (Types{"keshb_info", "keshb_sale"}));

    ASSERT_EQ(Ids(list), (std::vector<std::string>{"bare", "mid", "full"}));
    const CSpecialEvents::SpecialEvent& read = *list.GetEvents()[2];
    EXPECT_EQ(read.type, "keshb_info");
    EXPECT_EQ(read.start, 300u);
    EXPECT_EQ(read.end, 900u);
    EXPECT_EQ(json(read.rewards), full["rewards"]);
    EXPECT_EQ(json(read.metadata), full["metadata"]);
    EXPECT_EQ(read.frequency, "daily");
    EXPECT_EQ(read.rewardType, "medallions");
    EXPECT_EQ(read.description, "words");
    EXPECT_EQ(read.icon, "banner.png");
    EXPECT_EQ(read.priority, -4);
    EXPECT_EQ(read.targeturl, "https://example.invalid/a");
    EXPECT_TRUE(read.HasBanner());

    const CSpecialEvents::SpecialEvent& bare = *list.GetEvents()[0];
    EXPECT_TRUE(bare.frequency.empty());
    EXPECT_TRUE(bare.rewardType.empty());
    EXPECT_TRUE(bare.description.empty());
    EXPECT_TRUE(bare.targeturl.empty());
    EXPECT_EQ(bare.priority, 0);
    EXPECT_FALSE(bare.HasBanner());
}

TEST_F(SpecialEventsTest, TheSameArrayAgainChangesNothingWhateverItsKeyOrderOrSpacing)
{
    const std::string text = R"([{"type":"a","start":1,"end":5,"id":"one","rewards":[],"metadata":{}}])";
    const std::string reordered = R"([ { "metadata" : {}, "rewards" : [ ], "id" : "one", "end" : 5, "start" : 1,
                                        "type" : "a" } ])";
    EXPECT_EQ(list.LoadSpecialEventList(json::parse(text)), Types{"a"});
    const CSpecialEvents::SpecialEvent* before = list.FindSpecialEventTimeIndependent("a");
    ASSERT_NE(before, nullptr);

    EXPECT_TRUE(list.LoadSpecialEventList(json::parse(reordered)).empty());
    // Not rebuilt: the pointer handed out before is still the list's event.
    ASSERT_EQ(list.GetEvents().size(), 1u);
    EXPECT_EQ(list.GetEvents()[0].get(), before);
    EXPECT_EQ(before->id, "one");
}

TEST(SpecialEventsDigest, IsTheMD5OfTheCanonicalText)
{
    // Reals with 17 significant digits and texts as ASCII escapes, the one text every client
    // writes for the same array.
    const json array = json::parse(R"([{"type":"Sale","start":1,"end":2,"ratio":0.1,"name":"\u00e9t\u00e9"}])");
    // MD5 of [{"end":2,"name":"\u00e9t\u00e9","ratio":0.10000000000000001,"start":1,"type":"Sale"}]
    EXPECT_EQ(CSpecialEvents::Digest(array), "3e5898a91d79ff8d6882af8c575fd55c");
}

TEST_F(SpecialEventsTest, OnlyTypesWhoseOwnEventsChangedAreReported)
{
    const json a1 = Event("a", 1, 5, "a1");
    const json a2 = Event("a", 2, 6, "a2");
    const json b1 = Event("b", 3, 7, "b1");
    list.LoadSpecialEventList(json::array({a1, a2, b1}));

    struct SCase
    {
        const char* what;
        json array;
        Types changed;
    };
    json a2Edited = a2;
    a2Edited["metadata"]["new"] = true;
    const SCase cases[] = {
        {"events of different types swapped", json::array({a1, b1, a2}), {}},
        {"two events of one type swapped", json::array({a2, b1, a1}), {"a"}},
        {"an event edited", json::array({a2Edited, b1, a1}), {"a"}},
        {"an event of a new type added", json::array({a2Edited, b1, a1, Event("c", 1, 2, "c1")}), {"c"}},
        {"every event of a type removed", json::array({a2Edited, a1, Event("c", 1, 2, "c1")}), {"b"}},
        {"a type removed earlier comes back", json::array({a2Edited, a1, Event("c", 1, 2, "c1"), b1}), {"b"}},
        {"an empty array", json::array(), {"a", "b", "c"}},
        {"the empty array again", json::array(), {}},
    };
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(list.LoadSpecialEventList(row.array), row.changed);
        EXPECT_EQ(list.GetEvents().size(), row.array.size());
    }
}

TEST_F(SpecialEventsTest, AnUnreadableEventIsLoggedAndSkippedWhileTheRestLoads)
{
    struct SCase
    {
        const char* what;
        json event;
        const char* logged;
    };
    const auto without = [](const char* key)
    {
        json event = Event("broken", 1, 2, "bad");
        event.erase(key);
        return event;
    };
    const auto with = [](const char* key, json value)
    {
        json event = Event("broken", 1, 2, "bad");
        event[key] = std::move(value);
        return event;
    };
    const SCase cases[] = {
        {"no start", without("start"), kMissingKey},
        {"no end", without("end"), kMissingKey},
        {"no id", without("id"), kMissingKey},
        {"no rewards", without("rewards"), kMissingKey},
        {"no metadata", without("metadata"), kMissingKey},
        {"a text start", with("start", "1"), "\"start\""},
        {"a negative end", with("end", -1), "\"end\""},
        {"rewards as an object", with("rewards", json::object()), "\"rewards\""},
        {"metadata as an array", with("metadata", json::array()), "\"metadata\""},
        {"a text priority", with("priority", "high"), "\"priority\""},
        {"a numeric icon", with("icon", 3), "\"icon\""},
        {"a numeric target in the metadata", with("metadata", {{"targeturl", 1}}), "\"targeturl\""},
    };
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.what);
        CSpecialEvents fresh;
        CCaptureLog log;
        const Types changed = fresh.LoadSpecialEventList(json::array({Event("good", 1, 2, "ok"), row.event}));
        EXPECT_EQ(Ids(fresh), std::vector<std::string>{"ok"});
        EXPECT_TRUE(log.HasLineContaining(row.logged));
        // The entry's type was read, so it still counts as a change for that type.
        EXPECT_EQ(changed, (Types{"broken", "good"}));
    }
}

TEST_F(SpecialEventsTest, AnEntryWithoutAReadableTypeCountsForNoType)
{
    CCaptureLog log;
    const Types changed =
        list.LoadSpecialEventList(json::array({json{{"start", 1}}, json{{"type", 5}}, 7, Event("good", 1, 2, "ok")}));
    EXPECT_EQ(changed, Types{"good"});
    EXPECT_EQ(Ids(list), std::vector<std::string>{"ok"});
    EXPECT_TRUE(log.HasLineContaining(kMissingKey));
}

TEST_F(SpecialEventsTest, AValueThatIsNotAnArrayIsRefusedAndKeepsTheList)
{
    const json array = json::array({Event("a", 1, 5, "one")});
    list.LoadSpecialEventList(array);
    CCaptureLog log;
    EXPECT_TRUE(list.LoadSpecialEventList(json{{"events", array}}).empty());
    EXPECT_TRUE(log.HasLineContaining("not an array"));
    EXPECT_EQ(Ids(list), std::vector<std::string>{"one"});
    // The earlier array is still the one known, so it changes nothing.
    EXPECT_TRUE(list.LoadSpecialEventList(array).empty());
    EXPECT_EQ(list.LoadSpecialEventList(json::array()), Types{"a"});
}

namespace
{
// Makes only events whose metadata asks to be kept, and counts what it was asked for.
class CPickyEvents : public CSpecialEvents
{
public:
    std::unique_ptr<SpecialEvent> CreateEventForType(const std::string& type, const JSONObject& object) override
    {
        asked.push_back(type);
        const auto metadata = object.find("metadata");
        if (metadata == object.end() || !metadata->second.contains("keep"))
            return nullptr;
        return CSpecialEvents::CreateEventForType(type, object);
    }

    std::vector<std::string> asked;
};
} // namespace

TEST_F(SpecialEventsTest, TheFactoryDecidesWhichEventsAreKept)
{
    CPickyEvents picky;
    const Types changed =
        picky.LoadSpecialEventList(json::array({Event("a", 1, 2, "dropped"), Event("b", 1, 2, "kept", {{"keep", 1}})}));
    EXPECT_EQ(picky.asked, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(Ids(picky), std::vector<std::string>{"kept"});
    // An event the factory declined still changed its type.
    EXPECT_EQ(changed, (Types{"a", "b"}));
}

namespace
{
// Three events of type "t" (one ends before a later-starting one) and three of "u", two with banners.
class SpecialEventsQueryTest : public SpecialEventsTest
{
protected:
    void SetUp() override
    {
        json banner = Event("u", 150, 400, "banner");
        banner["icon"] = "u.png";
        json futureBanner = Event("u", 1000, 1100, "futureBanner");
        futureBanner["icon"] = "f.png";
        list.LoadSpecialEventList(json::array({
            Event("t", 300, 350, "late"),
            Event("t", 100, 500, "early"),
            Event("t", 600, 700, "future"),
            banner,
            futureBanner,
            Event("u", 160, 900, "noBanner"),
        }));
    }
};
} // namespace

TEST_F(SpecialEventsQueryTest, SingleEventFindersUseInclusiveWindowsAndListOrder)
{
    struct SCase
    {
        const char* what;
        const CSpecialEvents::SpecialEvent* found;
        const char* expected;
    };
    const SCase cases[] = {
        {"active at the start", list.FindActiveSpecialEvent("t", 100), "early"},
        {"active at the end", list.FindActiveSpecialEvent("t", 500), "early"},
        {"the earliest start of two active", list.FindActiveSpecialEvent("t", 320), "early"},
        {"not active one after the end", list.FindActiveSpecialEvent("t", 701), "(none)"},
        {"not active before any start", list.FindActiveSpecialEvent("t", 99), "(none)"},
        {"another type is not found", list.FindActiveSpecialEvent("v", 320), "(none)"},
        {"by id in its window", list.FindActiveEventById("late", 350), "late"},
        {"by id out of its window", list.FindActiveEventById("late", 351), "(none)"},
        {"by id at any time", list.FindEventByIdTimeIndependent("future"), "future"},
        {"by unknown id", list.FindEventByIdTimeIndependent("nothing"), "(none)"},
        {"first of a type at any time", list.FindSpecialEventTimeIndependent("t"), "early"},
        {"next to start after t", list.FindNextFutureSpecialEvent("t", 100), "late"},
        {"next never counts one starting at t", list.FindNextFutureSpecialEvent("t", 600), "(none)"},
        // "early" ended later, but "late" started later.
        {"most recent past is the latest start", list.FindMostRecentPastSpecialEvent("t", 550), "late"},
        {"past needs an end before t", list.FindMostRecentPastSpecialEvent("t", 350), "(none)"},
    };
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(IdOf(row.found), row.expected);
    }
    EXPECT_TRUE(list.IsSpecialEventActive("t", 600));
    EXPECT_FALSE(list.IsSpecialEventActive("t", 599));
    EXPECT_EQ(list.GetIdForActiveSpecialEvent("t", 600), "future");
    EXPECT_EQ(list.GetIdForActiveSpecialEvent("t", 550), "");
}

TEST_F(SpecialEventsQueryTest, ListFindersKeepListOrder)
{
    using Names = std::vector<std::string>;
    struct SCase
    {
        const char* what;
        CSpecialEvents::EventList found;
        Names expected;
    };
    const SCase cases[] = {
        {"active at t", list.FindActiveSpecialEvents("t", 320), {"early", "late"}},
        {"active at an end", list.FindActiveSpecialEvents("t", 350), {"early", "late"}},
        {"started before t", list.FindActiveAndPastSpecialEvents("t", 650), {"early", "late", "future"}},
        {"one starting at t is left out", list.FindActiveAndPastSpecialEvents("t", 300), {"early"}},
        {"all of a type", list.FindSpecialEvents("u"), {"banner", "noBanner", "futureBanner"}},
        {"active banners", list.FindActiveSpecialEventsWithBanner(400), {"banner"}},
        {"no banner after its end", list.FindActiveSpecialEventsWithBanner(401), {}},
        {"banners active or to come", list.FindActiveAndFutureSpecialEventsWithBanner(200), {"banner", "futureBanner"}},
        {"banners to come at an end", list.FindActiveAndFutureSpecialEventsWithBanner(1100), {"futureBanner"}},
    };
    for (const SCase& row : cases)
    {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(Ids(row.found), row.expected);
    }
}

TEST_F(SpecialEventsTest, TheLocalCopyIsSavedScrambledAndRestoredAsADelivery)
{
    CTempDir folder;
    CScopedEnv resources("KESH5_RESOURCES", (folder / "resources").c_str());
    CScopedEnv data("XDG_DATA_HOME", (folder / "data").c_str());
    CScopedEnv cache("XDG_CACHE_HOME", (folder / "cache").c_str());
    OSXFileIO fileIO;

    EXPECT_FALSE(list.DoesLocalFileExist(&fileIO));
    const json array = json::array({Event("a", 1, 5, "one")});
    list.SaveLocally(&fileIO, array);
    EXPECT_TRUE(list.DoesLocalFileExist(&fileIO));
    std::ifstream saved(folder / "data/kesh5/events.data", std::ios::binary);
    std::string head(6, '\0');
    saved.read(head.data(), 6);
    EXPECT_EQ(head, "TQDATA");

    CSpecialEvents restored;
    restored.RestoreLocally(&fileIO);
    EXPECT_EQ(Ids(restored), std::vector<std::string>{"one"});
    // Restoring is a delivery like any other: the same array again changes nothing.
    EXPECT_TRUE(restored.LoadSpecialEventList(array).empty());
}
