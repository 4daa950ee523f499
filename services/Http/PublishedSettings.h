#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include <nlohmann/json_fwd.hpp>

class CFileStore;

// What the double's public file host serves from the start, so that a game pointed at it
// downloads its server settings: the build map of the application, which sends every build to
// the main branch, and the settings file of that branch, both in signed reply envelopes.
namespace PublishedSettings
{
// Where this double's chat answers and the key its requests are signed with.
struct SChatEndpoint
{
    std::string baseUrl;
    std::string secretKey;
};
// "appdocs/<app>/appdocs/skuBranch".
std::string BuildMapPath(int appID);
// "brapi/skusettings/" + md5("<app>_<sku>") + ".json", the main branch's settings file.
std::string SettingsPath(int appID, int skuID);
// Publishes the game's settings document read from the file (the form of the pack's fallback
// settings) as the "settings" block of the settings file; false, with the reason, when the file
// cannot be read or is not a JSON object with a "settings" object (nothing is published then).
// A relay connect port other than 0 replaces "ravoduz_connect_port" in the document's "network"
// block, when it has one, so the game reaches the relay this double really runs.
// A chat endpoint, when given, replaces "base_url" and "secret_key" in the document's "chat" block,
// when it has one, so the game's clan chat reaches this double's chat.
// `rooms`, when given, receives the document's "Rooms" array (null without one); `document`, when
// given, the whole document as published.
// Weekly challenges: every "<id>.challenge" file of the folder "Challenges" beside the settings
// file is served at ChallengePath(app, id); one of them (by the week's number, in name order) is
// the week's, announced as a "keshb_razevichallenge" event of the document's "events" whose window
// is the week of `nowMs` (Monday 00:00 UTC to the next; the system clock when negative), unless the
// document names a challenge event itself.
bool PublishFromFile(CFileStore& files, int appID, int skuID, const std::string& path, std::string& error,
                     int relayConnectPort = 0, nlohmann::json* rooms = nullptr, nlohmann::json* document = nullptr,
                     const SChatEndpoint* chat = nullptr, int64_t nowMs = -1);
// "appdocs/<app>/challenges/<id>": where the game downloads a weekly challenge's file.
std::string ChallengePath(int appID, const std::string& challengeID);
// The week of a time: its Monday 00:00 UTC and the next, in milliseconds.
std::pair<int64_t, int64_t> WeekWindow(int64_t nowMs);
// "appdocs/4/appdocs/br-profanity-list.json", the word list of the game's chat and name filter.
std::string ProfanityListPath();
// Publishes the double's own small word list there, as a plain file.
void PublishProfanityList(CFileStore& files);
// "events/news_<CLASS>.png": the news panel image of each requested size class (LOW, HIGH), whose
// events name it as "events/news_{{RES}}.png".
std::string EventPanelImagePath(const std::string& sizeClass);
// Publishes the news panel images: plain PNG files drawn here (a banner of two colours).
void PublishEventPanelImages(CFileStore& files);
// The maker's other game this double promotes, as the game's cross promotion reads it from the
// public file host: the promotions file "utility/xpromo", which names that game for this one; the
// game's description "appdocs/<promoted>/appdocs/cross_promotion", with its link and one picture
// tagged "landscape" for the "osx" platform; and the picture itself, a landscape drawn here, at
// each size class the game may ask for ("xpromo/landscape_<CLASS>.png"). `baseUrl` is where this
// double answers ("http://host:port"): the description's addresses are whole ones.
int PromotedAppID(int appID);
std::string CrossPromotionImagePath(const std::string& sizeClass);
void PublishCrossPromotion(CFileStore& files, int appID, const std::string& baseUrl);
// A PNG file of an RGB image of the given size whose pixels the function gives (row by row).
std::string EncodePng(uint32_t width, uint32_t height, uint32_t (*pixel)(uint32_t x, uint32_t y));
} // namespace PublishedSettings
