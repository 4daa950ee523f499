#include "Http/PublishedSettings.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include <zlib.h>
#include <sstream>

#include <nlohmann/json.hpp>

#include "Http/FileStore.h"
#include "Http/Signing.h"

namespace PublishedSettings
{
std::string BuildMapPath(int appID)
{
    return "appdocs/" + std::to_string(appID) + "/appdocs/skuBranch";
}

std::string SettingsPath(int appID, int skuID)
{
    return "brapi/skusettings/" + ServicesSigning::Md5Hex(std::to_string(appID) + "_" + std::to_string(skuID)) +
           ".json";
}

std::string ChallengePath(int appID, const std::string& challengeID)
{
    return "appdocs/" + std::to_string(appID) + "/challenges/" + challengeID;
}

std::pair<int64_t, int64_t> WeekWindow(int64_t nowMs)
{
    constexpr int64_t kDayMs = 24 * 60 * 60 * 1000;
    const int64_t day = nowMs >= 0 ? nowMs / kDayMs : (nowMs - kDayMs + 1) / kDayMs;
    // 1970-01-01 was a Thursday: three days after a Monday.
    const int64_t monday = day - (((day + 3) % 7) + 7) % 7;
    return {monday * kDayMs, (monday + 7) * kDayMs};
}

namespace
{
// A challenge id the game takes into its download path: letters, digits, '_' and '-'.
bool IsChallengeID(const std::string& id)
{
    return !id.empty() && id.size() <= 64 &&
           std::all_of(id.begin(), id.end(),
                       [](char c) {
                           return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                  c == '_' || c == '-';
                       });
}

// Serves the challenge files beside the settings and announces the week's one in the document.
void PublishChallenges(CFileStore& files, int appID, const std::string& settingsPath, nlohmann::json& document,
                       int64_t nowMs)
{
    namespace fs = std::filesystem;
    std::error_code failure;
    const fs::path folder = fs::path(settingsPath).parent_path() / "Challenges";
    std::vector<std::string> ids;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, failure))
    {
        const fs::path& file = entry.path();
        std::error_code entryFailure;
        if (file.extension() != ".challenge" || !entry.is_regular_file(entryFailure) ||
            !IsChallengeID(file.stem().string()))
            continue;
        std::ifstream in(file, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        if (!in)
            continue;
        files.SetPublicFile(ChallengePath(appID, file.stem().string()), bytes.str());
        ids.push_back(file.stem().string());
    }
    if (ids.empty())
        return;
    std::sort(ids.begin(), ids.end());
    nlohmann::json& events = document["events"];
    if (!events.is_array())
        events = nlohmann::json::array();
    for (const nlohmann::json& event : events)
    {
        if (event.is_object() && event.value("type", "") == "keshb_razevichallenge")
            return;
    }
    if (nowMs < 0)
        nowMs =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
                .count();
    const auto [start, end] = WeekWindow(nowMs);
    const int64_t week = start / (7 * 24 * 60 * 60 * 1000LL);
    const std::string& id = ids[static_cast<size_t>(week % static_cast<int64_t>(ids.size()))];
    events.push_back({{"id", "weekly_challenge_" + std::to_string(week)},
                      {"type", "keshb_razevichallenge"},
                      {"start", start},
                      {"end", end},
                      {"rewards", nlohmann::json::array()},
                      {"metadata", {{"gameId", id}}}});
}
} // namespace

bool PublishFromFile(CFileStore& files, int appID, int skuID, const std::string& path, std::string& error,
                     int relayConnectPort, nlohmann::json* rooms, nlohmann::json* published, const SChatEndpoint* chat,
                     int64_t nowMs)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        error = "cannot open " + path;
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    nlohmann::json document = nlohmann::json::parse(text.str(), nullptr, false);
    if (document.is_discarded() || !document.is_object() || !document.contains("settings") ||
        !document["settings"].is_object())
    {
        error = path + " is not a JSON object with a \"settings\" object";
        return false;
    }
    // Only a document with a "network" block can choose the road whose connects use this port.
    nlohmann::json& blocks = document["settings"];
    if (relayConnectPort != 0 && blocks.contains("network") && blocks["network"].is_object())
        blocks["network"]["ravoduz_connect_port"] = relayConnectPort;
    if (chat != nullptr && blocks.contains("chat") && blocks["chat"].is_object())
    {
        blocks["chat"]["base_url"] = chat->baseUrl;
        blocks["chat"]["secret_key"] = chat->secretKey;
    }
    if (rooms != nullptr)
        *rooms = blocks.contains("Rooms") ? blocks["Rooms"] : nlohmann::json();
    PublishChallenges(files, appID, path, document, nowMs);
    // No build is named in the map, so every build takes the main branch.
    files.SetSignedPublicFile(BuildMapPath(appID), "{}");
    // The game's document is one block of the settings file, "settings", beside the blocks that
    // other readers look up.
    files.SetSignedPublicFile(SettingsPath(appID, skuID), nlohmann::json{{"settings", document}}.dump());
    if (published != nullptr)
        *published = std::move(document);
    return true;
}
std::string ProfanityListPath()
{
    return "appdocs/4/appdocs/br-profanity-list.json";
}

void PublishProfanityList(CFileStore& files)
{
    // A token list of made-up words: enough for the game to take the download road.
    const nlohmann::json list = {
        {"whitelist", {"grotto"}}, {"blacklist", {"grot", "zonk"}}, {"interspersals", {"", "[ ._-]*"}},
        {"template", "TERM"},      {"subs", {{"o", "[o0]"}}},
    };
    files.SetPublicFile(ProfanityListPath(), list.dump());
}

namespace
{
void AppendBigEndian(std::string& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

void AppendChunk(std::string& out, const char* type, const std::string& data)
{
    AppendBigEndian(out, static_cast<uint32_t>(data.size()));
    const std::string typed = std::string(type, 4) + data;
    out += typed;
    AppendBigEndian(out, static_cast<uint32_t>(
                             crc32(0L, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()))));
}

// A deep blue banner with a lighter band across its middle, at each class's size.
uint32_t NewsPixelLow(uint32_t /*x*/, uint32_t y)
{
    return y >= 20 && y < 44 ? 0x3C78C8u : 0x142850u;
}
uint32_t NewsPixelHigh(uint32_t /*x*/, uint32_t y)
{
    return y >= 40 && y < 88 ? 0x3C78C8u : 0x142850u;
}
// A landscape at any size: sky over two green hills, a sun, and a tower on the nearer hill.
uint32_t Landscape(uint32_t x, uint32_t y, uint32_t width, uint32_t height)
{
    const float u = static_cast<float>(x) / static_cast<float>(width);
    const float v = static_cast<float>(y) / static_cast<float>(height);
    const float sunU = u - 0.78f;
    const float sunV = (v - 0.22f) * static_cast<float>(height) / static_cast<float>(width);
    if (sunU * sunU + sunV * sunV < 0.006f)
        return 0xFFD54Fu;
    const float nearHill = 0.72f - 0.18f * (1.0f - (u - 0.3f) * (u - 0.3f) * 3.0f);
    const float farHill = 0.62f - 0.12f * (1.0f - (u - 0.8f) * (u - 0.8f) * 4.0f);
    if (u > 0.26f && u < 0.34f && v > nearHill - 0.3f && v < nearHill + 0.02f)
        return v < nearHill - 0.24f ? 0xC62828u : 0x8D6E63u;
    if (v > nearHill)
        return 0x388E3Cu;
    if (v > farHill)
        return 0x66BB6Au;
    // The sky lightens towards the horizon.
    const uint32_t blue = 0xC0u + static_cast<uint32_t>(v * 60.0f);
    return (0x4Fu << 16) | ((0x90u + static_cast<uint32_t>(v * 80.0f)) << 8) | (blue > 0xFFu ? 0xFFu : blue);
}
uint32_t LandscapeLow(uint32_t x, uint32_t y)
{
    return Landscape(x, y, 120, 75);
}
uint32_t LandscapeHigh(uint32_t x, uint32_t y)
{
    return Landscape(x, y, 240, 150);
}
uint32_t LandscapeTablet(uint32_t x, uint32_t y)
{
    return Landscape(x, y, 480, 300);
}
} // namespace

std::string EncodePng(uint32_t width, uint32_t height, uint32_t (*pixel)(uint32_t x, uint32_t y))
{
    std::string rows;
    rows.reserve(static_cast<size_t>(height) * (width * 3 + 1));
    for (uint32_t y = 0; y < height; ++y)
    {
        rows.push_back('\0'); // no filter
        for (uint32_t x = 0; x < width; ++x)
        {
            const uint32_t rgb = pixel(x, y);
            rows.push_back(static_cast<char>((rgb >> 16) & 0xFF));
            rows.push_back(static_cast<char>((rgb >> 8) & 0xFF));
            rows.push_back(static_cast<char>(rgb & 0xFF));
        }
    }
    uLongf size = compressBound(static_cast<uLong>(rows.size()));
    std::string compressed(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(compressed.data()), &size, reinterpret_cast<const Bytef*>(rows.data()),
                  static_cast<uLong>(rows.size()), Z_BEST_COMPRESSION) != Z_OK)
        return std::string();
    compressed.resize(size);

    std::string png = "\x89PNG\r\n\x1a\n";
    std::string header;
    AppendBigEndian(header, width);
    AppendBigEndian(header, height);
    header += std::string("\x08\x02\x00\x00\x00", 5); // 8 bits, RGB, deflate, no filter, no interlace
    AppendChunk(png, "IHDR", header);
    AppendChunk(png, "IDAT", compressed);
    AppendChunk(png, "IEND", std::string());
    return png;
}

std::string EventPanelImagePath(const std::string& sizeClass)
{
    return "events/news_" + sizeClass + ".png";
}

void PublishEventPanelImages(CFileStore& files)
{
    // The high class at twice the low one's size, as the game's sheets are.
    files.SetPublicFile(EventPanelImagePath("LOW"), EncodePng(256, 64, NewsPixelLow));
    files.SetPublicFile(EventPanelImagePath("HIGH"), EncodePng(512, 128, NewsPixelHigh));
}

int PromotedAppID(int appID)
{
    constexpr int kPromoted = 1001;
    return appID == kPromoted ? kPromoted + 1 : kPromoted;
}

std::string CrossPromotionImagePath(const std::string& sizeClass)
{
    return "xpromo/landscape_" + sizeClass + ".png";
}

void PublishCrossPromotion(CFileStore& files, int appID, const std::string& baseUrl)
{
    const int promoted = PromotedAppID(appID);
    // In force from the epoch: the game compares the start with its own clock.
    const nlohmann::json promotions = {
        {"promotions", {{std::to_string(appID), {{{"startTime", 0}, {"appid", promoted}}}}}}};
    files.SetPublicFile("utility/xpromo", promotions.dump());
    const nlohmann::json description = {
        {"links", {{"default", baseUrl + "/public/xpromo/about.txt"}}},
        {"assets",
         {{{"tags", {"osx", "appid-" + std::to_string(appID), "landscape"}},
           {"url", baseUrl + "/public/" + CrossPromotionImagePath("{{RES}}")}}}},
    };
    files.SetPublicFile("appdocs/" + std::to_string(promoted) + "/appdocs/cross_promotion", description.dump());
    files.SetPublicFile("xpromo/about.txt", "Another game by the same maker, served by the local services double.\n");
    // Each class at twice the one below, as the game's sheets are.
    files.SetPublicFile(CrossPromotionImagePath("LOW"), EncodePng(120, 75, LandscapeLow));
    files.SetPublicFile(CrossPromotionImagePath("HIGH"), EncodePng(240, 150, LandscapeHigh));
    files.SetPublicFile(CrossPromotionImagePath("TABLET"), EncodePng(480, 300, LandscapeTablet));
}
} // namespace PublishedSettings
