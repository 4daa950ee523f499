// test-labels: threads
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <utility>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "Http/PublishedSettings.h"
#include "Http/Signing.h"
#include "ServicesDouble.h"
#include "tests/Support/TempDir.h"

// The server settings the double publishes from the file it is given at start.
namespace
{
const char kPublishedKey[] = "0123456789ABCDEF"; // the double's placeholder key
const char kSettings[] = R"({"settings":{"SKU_polling":{"refresh_time":42}},"other":1})";

// The body of a public file, or the status when it is not served.
struct SPublic
{
    int status = 0;
    std::string body;
};

SPublic GetPublic(const CServicesDouble& services, const std::string& path)
{
    httplib::Client client("127.0.0.1", services.HttpPort());
    auto result = client.Get("/public/" + path);
    return result ? SPublic{result->status, result->body} : SPublic{};
}

// The "data" of a signed reply envelope whose signature holds; null otherwise.
nlohmann::json SignedData(const std::string& body)
{
    const nlohmann::json envelope = nlohmann::json::parse(body, nullptr, false);
    if (!envelope.is_object() || !envelope.contains("data") || !envelope["data"].is_string() ||
        !envelope.contains("sig") || !envelope["sig"].is_string() || !envelope["error"].is_null())
        return nullptr;
    const std::string data = envelope["data"].get<std::string>();
    if (envelope["sig"].get<std::string>() != ServicesSigning::HmacSha1Hex(kPublishedKey, data))
        return nullptr;
    return data;
}
} // namespace

TEST(PublishedSettings, ServesTheSettingsFileAndABuildMapForTheGivenApplicationAndSku)
{
    CTempDir folder;
    folder.WriteFile("settings.json", kSettings);
    CServicesDouble services;
    ASSERT_TRUE(services.Start(std::string(),
                               {"--server-settings", folder / "settings.json", "--app-id", "7", "--sku-id", "12"}));

    // The build map names no build, so every build takes the main branch: md5("7_12").
    const SPublic map = GetPublic(services, "appdocs/7/appdocs/skuBranch");
    EXPECT_EQ(map.status, 200);
    EXPECT_EQ(SignedData(map.body), "{}");
    const std::string file = ServicesSigning::Md5Hex("7_12") + ".json";
    const SPublic settings = GetPublic(services, "brapi/skusettings/" + file);
    EXPECT_EQ(settings.status, 200);
    // The game's document is the block "settings" of the settings file.
    const nlohmann::json data = SignedData(settings.body);
    ASSERT_TRUE(data.is_string());
    EXPECT_EQ(nlohmann::json::parse(data.get<std::string>(), nullptr, false),
              nlohmann::json({{"settings", nlohmann::json::parse(kSettings)}}));

    // Nothing is published for other ids.
    EXPECT_EQ(GetPublic(services, "appdocs/1/appdocs/skuBranch").status, 403);
    EXPECT_EQ(GetPublic(services, "brapi/skusettings/" + ServicesSigning::Md5Hex("1_1") + ".json").status, 403);
}

TEST(PublishedSettings, NothingIsPublishedWithoutAFile)
{
    CServicesDouble services;
    ASSERT_TRUE(services.Start());
    EXPECT_EQ(GetPublic(services, "appdocs/1/appdocs/skuBranch").status, 403);
}

TEST(PublishedSettings, ProgramRefusesToStartOnAFileItCannotPublish)
{
    CTempDir folder;
    const struct
    {
        const char* name;
        const char* text; // null: the file does not exist
    } cases[] = {
        {"missing", nullptr},
        {"not JSON", "{\"settings\":"},
        {"an array", "[1,2]"},
        {"no settings object", R"({"settings":[1]})"},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.name);
        const std::string path = folder / (std::string(row.name) + ".json");
        if (row.text)
            folder.WriteFile(std::string(row.name) + ".json", row.text);
        CServicesDouble services;
        EXPECT_FALSE(services.Start(std::string(), {"--server-settings", path}));
    }
}

TEST(PublishedSettings, ServesTheNewsPanelImageOfEachSizeClassAsAPng)
{
    CServicesDouble services;
    ASSERT_TRUE(services.Start(std::string(), {}));
    const struct
    {
        const char* sizeClass;
        uint32_t width, height;
    } cases[] = {{"LOW", 256, 64}, {"HIGH", 512, 128}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.sizeClass);
        const SPublic image = GetPublic(services, std::string("events/news_") + c.sizeClass + ".png");
        ASSERT_EQ(image.status, 200);
        ASSERT_GT(image.body.size(), 33u);
        EXPECT_EQ(image.body.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
        EXPECT_EQ(image.body.substr(12, 4), "IHDR");
        const auto be32 = [&image](size_t at)
        {
            uint32_t value = 0;
            for (size_t i = 0; i < 4; ++i)
                value = (value << 8) | static_cast<uint8_t>(image.body[at + i]);
            return value;
        };
        EXPECT_EQ(be32(16), c.width);
        EXPECT_EQ(be32(20), c.height);
        EXPECT_EQ(image.body.substr(image.body.size() - 8, 4), "IEND");
    }
    EXPECT_EQ(GetPublic(services, "events/news_ULTRA.png").status, 403);
}

// The cross promotion the game fetches: the promotions file names another game for the game's own
// application, whose description links to a page and tags one picture for the desktop with the
// game's application; the picture is served at each size class the game falls back through.
TEST(PublishedSettings, TheCrossPromotionNamesAnotherGameWithItsLinkAndLandscapePicture)
{
    CServicesDouble services;
    ASSERT_TRUE(services.Start(std::string(), {"--app-id", "7"}));
    const int promoted = PublishedSettings::PromotedAppID(7);
    ASSERT_NE(promoted, 7);
    EXPECT_NE(PublishedSettings::PromotedAppID(promoted), promoted) << "a game never promotes itself";

    const SPublic file = GetPublic(services, "utility/xpromo");
    ASSERT_EQ(file.status, 200);
    const nlohmann::json promotions = nlohmann::json::parse(file.body, nullptr, false);
    ASSERT_TRUE(promotions["promotions"]["7"].is_array()) << file.body;
    ASSERT_EQ(promotions["promotions"]["7"].size(), 1u);
    EXPECT_EQ(promotions["promotions"]["7"][0]["appid"], promoted);
    EXPECT_EQ(promotions["promotions"]["7"][0]["startTime"], 0);

    const SPublic doc = GetPublic(services, "appdocs/" + std::to_string(promoted) + "/appdocs/cross_promotion");
    ASSERT_EQ(doc.status, 200);
    const nlohmann::json description = nlohmann::json::parse(doc.body, nullptr, false);
    const std::string base = services.BaseUrl();
    const std::string link = description["links"]["default"].get<std::string>();
    EXPECT_EQ(link.rfind(base + "/public/", 0), 0u) << link;
    EXPECT_EQ(GetPublic(services, link.substr(base.size() + std::string("/public/").size())).status, 200);
    ASSERT_EQ(description["assets"].size(), 1u);
    EXPECT_EQ(description["assets"][0]["tags"], (nlohmann::json{"osx", "appid-7", "landscape"}));
    const std::string url = description["assets"][0]["url"].get<std::string>();
    EXPECT_EQ(url, base + "/public/xpromo/landscape_{{RES}}.png");

    const struct
    {
        const char* sizeClass;
        uint32_t width, height;
    } cases[] = {{"TABLET", 480, 300}, {"HIGH", 240, 150}, {"LOW", 120, 75}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.sizeClass);
        const SPublic image = GetPublic(services, std::string("xpromo/landscape_") + c.sizeClass + ".png");
        ASSERT_EQ(image.status, 200);
        ASSERT_GT(image.body.size(), 33u);
        EXPECT_EQ(image.body.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
        const auto be32 = [&image](size_t at)
        {
            uint32_t value = 0;
            for (size_t i = 0; i < 4; ++i)
                value = (value << 8) | static_cast<uint8_t>(image.body[at + i]);
            return value;
        };
        EXPECT_EQ(be32(16), c.width);
        EXPECT_EQ(be32(20), c.height);
    }
    // Players only read it.
    httplib::Client client("127.0.0.1", services.HttpPort());
    auto written = client.Post("/public/utility/xpromo", "{}", "application/json");
    ASSERT_TRUE(written);
    EXPECT_NE(written->status, 200);
    EXPECT_EQ(GetPublic(services, "utility/xpromo").body, file.body);
}

// The week runs from Monday 00:00 UTC to the next Monday, whichever day of it the time falls on.
TEST(PublishedSettings, AWeekRunsFromMondayToMondayInUtc)
{
    struct SCase
    {
        int64_t nowMs;
        int64_t start;
        int64_t end;
    };
    const SCase cases[] = {
        {1798459200000, 1798416000000, 1799020800000}, // Monday 2026-12-28, noon
        {1798416000000, 1798416000000, 1799020800000}, // that Monday's first millisecond
        {1798977600000, 1798416000000, 1799020800000}, // Sunday 2027-01-03, noon
        {1799020800000, 1799020800000, 1799625600000}, // the next Monday starts the next week
        {43200000, -259200000, 345600000},             // Thursday 1970-01-01
    };
    for (const SCase& row : cases)
        EXPECT_EQ(PublishedSettings::WeekWindow(row.nowMs), std::make_pair(row.start, row.end)) << row.nowMs;
}

// The challenge files beside the settings are served where the game downloads them, and the week's
// one is announced as a live event of the published settings with this week's window.
TEST(PublishedSettings, TheWeeksChallengeIsAnnouncedAndItsFileServed)
{
    CTempDir folder;
    folder.WriteFile("settings.json", R"({"settings":{},"events":[{"id":"news","type":"keshb_genericEventPanel"}]})");
    folder.WriteFile("Challenges/weekA.challenge", "the first challenge");
    folder.WriteFile("Challenges/weekB.challenge", "the second challenge");
    folder.WriteFile("Challenges/not a name.challenge", "refused");
    folder.WriteFile("Challenges/notes.txt", "not a challenge");
    CServicesDouble services;
    ASSERT_TRUE(services.Start(std::string(),
                               {"--server-settings", folder / "settings.json", "--app-id", "7", "--sku-id", "12"}));

    EXPECT_EQ(GetPublic(services, "appdocs/7/challenges/weekA").body, "the first challenge");
    EXPECT_EQ(GetPublic(services, "appdocs/7/challenges/weekB").body, "the second challenge");
    EXPECT_NE(GetPublic(services, "appdocs/7/challenges/notes").status, 200);

    const SPublic settings = GetPublic(services, "brapi/skusettings/" + ServicesSigning::Md5Hex("7_12") + ".json");
    const nlohmann::json data = SignedData(settings.body);
    ASSERT_TRUE(data.is_string());
    const nlohmann::json document = nlohmann::json::parse(data.get<std::string>(), nullptr, false)["settings"];
    ASSERT_TRUE(document["events"].is_array());
    ASSERT_EQ(document["events"].size(), 2u) << "the document's own event stays";
    const nlohmann::json& challenge = document["events"][1];
    EXPECT_EQ(challenge["type"], "keshb_razevichallenge");
    const int64_t now =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    // Published a moment ago: at a Monday's midnight that moment may still be last week's.
    const auto thisWeek = PublishedSettings::WeekWindow(now);
    const auto published = std::make_pair(challenge["start"].get<int64_t>(), challenge["end"].get<int64_t>());
    EXPECT_TRUE(published == thisWeek || published == PublishedSettings::WeekWindow(now - 60000))
        << published.first << ".." << published.second;
    const std::string id = challenge["metadata"]["gameId"].get<std::string>();
    EXPECT_TRUE(id == "weekA" || id == "weekB") << id;
}
