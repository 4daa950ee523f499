// The profile's JSON form: the writer's object in its fixed order, and the reader with its
// migrations, repairs and digest check.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Analytics/REZodedudadData.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Platform/Clock.h"
#include "Framework/NewFramework/Utilities/Crypt/Digest.h"
#include "Framework/NewFramework/Utilities/Guid.h"
#include "Framework/NewFramework/Utilities/JSON/JSON_IncompatibleTypeException.h"
#include "Framework/NewFramework/Utilities/JSON/JSON_PropertyException.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"

namespace
{
using ProfOrdered = nlohmann::ordered_json;
using ProfJson = nlohmann::json;

// Game modes 0 to 5 as they are named in the per-mode keys.
constexpr const char* c_ProfileModeNames[] = {"Assault", "Defense", "Arena", "CardBattle", "Training", "Sandbox"};
constexpr const char* c_ProfileSharedBadID = "5cbb91d0f69e4e22aefae1e7791fc3d5";
constexpr size_t c_ProfileListLimit = 20;

// --- Reading ---

[[noreturn]] void ProfMissing(const std::string& key)
{
    throw JSON_PropertyException(key, "No property or adjustment could be found by this name");
}

const ProfJson& ProfRequire(const ProfJson& object, const std::string& key)
{
    if (!object.is_object())
        throw JSON_IncompatibleTypeException(key, "the container is not an object");
    auto found = object.find(key);
    if (found == object.end())
        ProfMissing(key);
    return *found;
}

const ProfJson* ProfFind(const ProfJson& object, const std::string& key)
{
    if (!object.is_object())
        return nullptr;
    auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

// Typed conversions: false when the value is of another kind.
bool ProfTo(const ProfJson& value, uint64_t& out)
{
    if (value.is_number_unsigned())
        out = value.get<uint64_t>();
    else if (value.is_number_integer() && value.get<int64_t>() >= 0)
        out = static_cast<uint64_t>(value.get<int64_t>());
    else
        return false;
    return true;
}
bool ProfTo(const ProfJson& value, int64_t& out)
{
    if (!value.is_number_integer())
        return false;
    out = value.is_number_unsigned() ? static_cast<int64_t>(value.get<uint64_t>()) : value.get<int64_t>();
    return true;
}
bool ProfTo(const ProfJson& value, int32_t& out)
{
    int64_t wide = 0;
    if (!ProfTo(value, wide))
        return false;
    out = static_cast<int32_t>(wide);
    return true;
}
bool ProfTo(const ProfJson& value, uint32_t& out)
{
    int64_t wide = 0;
    if (!ProfTo(value, wide))
        return false;
    out = static_cast<uint32_t>(wide);
    return true;
}
bool ProfTo(const ProfJson& value, bool& out)
{
    if (!value.is_boolean())
        return false;
    out = value.get<bool>();
    return true;
}
bool ProfTo(const ProfJson& value, float& out)
{
    if (!value.is_number())
        return false;
    out = value.get<float>();
    return true;
}
bool ProfTo(const ProfJson& value, std::string& out)
{
    if (!value.is_string())
        return false;
    out = value.get<std::string>();
    return true;
}

template <typename T> T ProfReq(const ProfJson& object, const std::string& key)
{
    T out{};
    if (!ProfTo(ProfRequire(object, key), out))
        throw JSON_IncompatibleTypeException(key, "unexpected JSON type");
    return out;
}

template <typename T> T ProfReqAt(const ProfJson& array, size_t index, const std::string& what)
{
    if (!array.is_array() || index >= array.size())
        ProfMissing(what);
    T out{};
    if (!ProfTo(array.at(index), out))
        throw JSON_IncompatibleTypeException(what, "unexpected JSON type");
    return out;
}

template <typename T> bool ProfOpt(const ProfJson& object, const std::string& key, T& out)
{
    const ProfJson* value = ProfFind(object, key);
    if (!value)
        return false;
    T read{};
    if (!ProfTo(*value, read))
        return false;
    out = read;
    return true;
}

template <typename T> bool ProfOptAt(const ProfJson& array, size_t index, T& out)
{
    if (!array.is_array() || index >= array.size())
        return false;
    T read{};
    if (!ProfTo(array.at(index), read))
        return false;
    out = read;
    return true;
}

// An optional array member, or null.
const ProfJson* ProfOptArray(const ProfJson& object, const std::string& key)
{
    const ProfJson* value = ProfFind(object, key);
    return value && value->is_array() ? value : nullptr;
}

const ProfJson* ProfOptObject(const ProfJson& object, const std::string& key)
{
    const ProfJson* value = ProfFind(object, key);
    return value && value->is_object() ? value : nullptr;
}

const ProfJson& ProfReqArray(const ProfJson& object, const std::string& key)
{
    const ProfJson& value = ProfRequire(object, key);
    if (!value.is_array())
        throw JSON_IncompatibleTypeException(key, "expected an array");
    return value;
}

const ProfJson& ProfReqObject(const ProfJson& object, const std::string& key)
{
    const ProfJson& value = ProfRequire(object, key);
    if (!value.is_object())
        throw JSON_IncompatibleTypeException(key, "expected an object");
    return value;
}

// A list of strings that replaces the field when present.
void ProfReadStringList(const ProfJson& object, const std::string& key, std::vector<std::string>& out,
                        size_t limit = SIZE_MAX)
{
    const ProfJson* array = ProfOptArray(object, key);
    if (!array)
        return;
    std::vector<std::string> read;
    for (size_t i = 0; i < array->size() && i < limit; ++i)
        read.push_back(ProfReqAt<std::string>(*array, i, key));
    out = std::move(read);
}

// String elements appended to the list; others skipped.
void ProfAppendStrings(const ProfJson& object, const std::string& key, std::vector<std::string>& out)
{
    const ProfJson* array = ProfOptArray(object, key);
    if (!array)
        return;
    for (size_t i = 0; i < array->size(); ++i)
    {
        std::string text;
        if (ProfOptAt(*array, i, text))
            out.push_back(text);
    }
}

void ProfAddStrings(const ProfJson& object, const std::string& key, std::set<std::string>& out)
{
    const ProfJson* array = ProfOptArray(object, key);
    if (!array)
        return;
    for (size_t i = 0; i < array->size(); ++i)
        out.insert(ProfReqAt<std::string>(*array, i, key));
}

// --- Writing ---

ProfOrdered ProfStrings(const std::vector<std::string>& list)
{
    ProfOrdered array = ProfOrdered::array();
    for (const std::string& text : list)
        array.push_back(text);
    return array;
}

ProfOrdered ProfStrings(const std::set<std::string>& set)
{
    ProfOrdered array = ProfOrdered::array();
    for (const std::string& text : set)
        array.push_back(text);
    return array;
}

// u32 lists are written as signed numbers.
template <typename List> ProfOrdered ProfSignedList(const List& list)
{
    ProfOrdered array = ProfOrdered::array();
    for (uint32_t value : list)
        array.push_back(static_cast<int64_t>(static_cast<int32_t>(value)));
    return array;
}

ProfOrdered ProfBadge(const NBadges::SBadgeWinData& badge)
{
    ProfOrdered object = ProfOrdered::object();
    object["Id"] = badge.id;
    object["Type"] = badge.type;
    object["CountryCode"] = badge.cc;
    object["Rank"] = badge.rank;
    object["Score"] = badge.score;
    object["Count"] = badge.count;
    return object;
}

ProfOrdered ProfSeason(const NLadder::SSeasonData& season)
{
    ProfOrdered object = ProfOrdered::object();
    object["Id"] = season.sID;
    object["EventId"] = season.sEventID;
    object["Name"] = season.sName;
    object["StartTime"] = season.uStartTime;
    object["EndTime"] = season.uEndTime;
    object["Banding"] = season.sBanding;
    return object;
}

NLadder::SSeasonData ProfReadSeason(const ProfJson& object)
{
    NLadder::SSeasonData season;
    season.sID = ProfReq<std::string>(object, "Id");
    season.sEventID = ProfReq<std::string>(object, "EventId");
    season.sName = ProfReq<std::string>(object, "Name");
    season.uStartTime = ProfReq<uint64_t>(object, "StartTime");
    season.uEndTime = ProfReq<uint64_t>(object, "EndTime");
    season.sBanding = ProfReq<std::string>(object, "Banding");
    return season;
}

ProfOrdered ProfVersionArray(int version)
{
    return ProfOrdered::array({version / 10000, (version % 10000) / 100, version % 100});
}

void ProfSendChatPackFixed()
{
    REZodedudad::Instance()->SendDataEvent(REZodedudadData("chatPackFixed"), true, AnalyticsEventGroups::Global, 2);
}
} // namespace

std::string CPlayerProfileV1::GetHashForSelectDataV1(bool clubRoomEntry) const
{
    char text[512];
    std::snprintf(text, sizeof(text), "kesh5:m%llu:b%llu:e%llu:w%llu:l%llu:wc%llu:lc%llu:%s",
                  static_cast<unsigned long long>(Medallions), static_cast<unsigned long long>(BattleScore),
                  static_cast<unsigned long long>(m_uEnergy), static_cast<unsigned long long>(Wins),
                  static_cast<unsigned long long>(Losses), static_cast<unsigned long long>(WinsCard),
                  static_cast<unsigned long long>(LossesCard), clubRoomEntry ? "CR" : "NC");
    std::vector<unsigned char> digest = CDigest::Compute(CDigest::MD5, text, std::strlen(text));
    std::string result = "K5SID1";
    static const char c_hex[] = "0123456789abcdef";
    for (unsigned char byte : digest)
    {
        result += c_hex[byte >> 4];
        result += c_hex[byte & 15];
    }
    return result;
}

int CPlayerProfileV1::GetVersionFromProfile(const nlohmann::json& root)
{
    const ProfJson& version = ProfReqObject(root, "Version");
    const ProfJson& lastGame = ProfReqArray(version, "LastGame");
    return ProfReqAt<int32_t>(lastGame, 0, "LastGame") * 10000 + ProfReqAt<int32_t>(lastGame, 1, "LastGame") * 100 +
           ProfReqAt<int32_t>(lastGame, 2, "LastGame");
}

int CPlayerProfileV1::GetStoredVersionFromProfile(const nlohmann::json& root)
{
    ProfOpt(root, "HigherVersionProfile", HigherVersionProfile);
    if (HigherVersionProfile.empty())
        return 0;
    ProfJson stored = ProfJson::parse(HigherVersionProfile, nullptr, false);
    if (stored.is_discarded() || !stored.is_object())
        return 0;
    return GetVersionFromProfile(stored);
}

void CPlayerProfileV1::LoadStoredHigherVersion(const nlohmann::json& root)
{
    ProfOpt(root, "HigherVersionProfile", HigherVersionProfile);
    if (HigherVersionProfile.empty())
        return;
    ProfJson stored = ProfJson::parse(HigherVersionProfile, nullptr, false);
    if (stored.is_discarded() || !stored.is_object())
        return;
    LoadFromJSON(stored);
    HigherVersionProfile.clear();
}

bool CPlayerProfileV1::BuildJSON(nlohmann::ordered_json& root)
{
    if (!m_pTowerNames)
    {
        BR_ASSERT(false, "null factory");
        return false;
    }
    const int running = RunningVersion();
    root = ProfOrdered::object();

    // "Version".
    ProfOrdered version = ProfOrdered::object();
    version["LastGame"] = ProfVersionArray(running);
    version["OriginalVersion"] = ProfOrdered::array({OriginalVersion[0], OriginalVersion[1], OriginalVersion[2]});
    version["LastWelcomeSeen"] = LastWelcomeSeen;
    BRSession* session = BRSession::GetActiveSession();
    const std::string link = session ? session->GetUserDetails().brapiID : std::string();
    if (!link.empty())
        version["link"] = link;
    version["analytics"] = REZodedudad::Instance()->GetNonZelkID();
    version["skuID"] = "osx";
    root["Version"] = std::move(version);
    root["IAPHistory"] = IAPHistory;

    // "Levels".
    ProfOrdered levels = ProfOrdered::object();
    levels["BattleScore"] = BattleScore;
    levels["Medallions"] = Medallions;
    levels["Energy"] = static_cast<uint64_t>(m_uEnergy);
    levels["Played"] = Played;
    levels["PrivatePlayed"] = PrivatePlayed;
    levels["PrivatePlayedZelk"] = PrivatePlayedZelk;
    levels["LatestGameID"] = LatestGameID;
    levels["Wins"] = Wins;
    levels["WinsCard"] = WinsCard;
    levels["WinsStandard"] = WinsStandard;
    levels["Losses"] = Losses;
    levels["LossesCard"] = LossesCard;
    levels["LossesStandard"] = LossesStandard;
    levels["TournamentWins"] = TournamentWins;
    levels["TournamentWinsCard"] = TournamentWinsCard;
    levels["TournamentWinsStandard"] = TournamentWinsStandard;
    levels["TournamentLosses"] = TournamentLosses;
    levels["TournamentLossesCard"] = TournamentLossesCard;
    levels["TournamentLossesStandard"] = TournamentLossesStandard;
    levels["WholeTournamentWins"] = WholeTournamentWins;
    levels["WholeTournamentWinsCard"] = WholeTournamentWinsCard;
    levels["WholeTournamentWinsStandard"] = WholeTournamentWinsStandard;
    levels["WholeTournamentLosses"] = WholeTournamentLosses;
    levels["WholeTournamentLossesCard"] = WholeTournamentLossesCard;
    levels["WholeTournamentLossesStandard"] = WholeTournamentLossesStandard;
    levels["CurrentWinStreak"] = CurrentWinStreak;
    levels["BestWinStreak"] = BestWinStreak;
    levels["MedallionWinsWeekly"] = MedallionWinsWeekly;
    levels["MedallionWinsTotal"] = MedallionWinsTotal;
    levels["CurrentLeaderboard"] = CurrentLeaderboard.GetBoardID();
    levels["LeaderboardAwaitingReward"] = LeaderboardAwaitingReward;
    levels["LeaderboardCountryCode"] = LeaderboardCountryCode;
    levels["LeaderboardAwaitingRewardCountryCode"] = LeaderboardAwaitingRewardCountryCode;
    levels["Avatar"] = static_cast<uint64_t>(Avatar);
    levels["UseSocialAvatar"] = UseSocialAvatar;
    ProfOrdered processed = ProfOrdered::array();
    for (bool done : ProcessedLeaderboardRewards)
        processed.push_back(done);
    levels["ProcessedLeaderboardRewards"] = std::move(processed);
    root["Levels"] = std::move(levels);

    // "Items".
    ProfOrdered items = ProfOrdered::object();
    ProfOrdered inventory = ProfOrdered::array();
    for (const auto& [type, amount] : TowerInventory)
    {
        const std::string name = m_pTowerNames->FlagToString(type);
        if (name == "INVALID")
        {
            char message[96];
            std::snprintf(message, sizeof(message), "Bad tower type O inventory %llu",
                          static_cast<unsigned long long>(type));
            BR_ASSERT(false, message);
            continue;
        }
        inventory.push_back(ProfOrdered{{"Type", name}, {"Amount", static_cast<uint64_t>(amount)}});
    }
    items["TowerInventory"] = std::move(inventory);
    items["QuibDecal"] = QuibDecal;
    items["MusicOn"] = m_bMusicEnabled;
    items["SFXOn"] = m_bSFXEnabled;
    items["SeenAgeGate"] = SeenAgeGate;
    items["SyncClock"] = SyncClock;
    items["EveryplayOn"] = EveryplayOn;
    items["AudioCommentaryOn"] = AudioCommentaryOn;
    items["FaceCamCommentaryOn"] = FaceCamCommentaryOn;
    items["PushNoteSettingInt"] = static_cast<int64_t>(m_iPushNoteSetting);
    items["EnergyRechargeBaseTime"] = static_cast<uint64_t>(m_iEnergyRechargeBaseTime);
    items["EnergyRechargeRate"] = static_cast<uint64_t>(m_dEnergyRechargeRate);
    items["ShowAds"] = ShowAds;
    items["NewDecals"] = NewDecals;
    items["NewStoreContent"] = NewStoreContent;
    bool clubRoomEntry = false;
    ProfOrdered premiums = ProfOrdered::array();
    for (const std::string& premium : Premiums)
    {
        clubRoomEntry = clubRoomEntry || premium == "ClubRoomEntry";
        premiums.push_back(premium);
    }
    items["Premiums"] = std::move(premiums);
    items["StreamID"] = GetHashForSelectDataV1(clubRoomEntry);
    items["OfferSeen_Initial"] = ProfStrings(OfferSeen_Initial);
    items["OfferSeen_24HRemain"] = ProfStrings(OfferSeen_24HRemain);
    root["Items"] = std::move(items);

    // "Unlocks".
    ProfOrdered unlocks = ProfOrdered::object();
    ProfOrdered towers = ProfOrdered::array();
    for (uint64_t type : UnlockedTowers)
    {
        const std::string name = m_pTowerNames->FlagToString(type);
        if (name == "INVALID")
        {
            char message[96];
            std::snprintf(message, sizeof(message), "Bad tower type O unlocks %llu",
                          static_cast<unsigned long long>(type));
            BR_ASSERT(false, message);
            continue;
        }
        towers.push_back(name);
    }
    unlocks["Towers"] = std::move(towers);
    ProfOrdered upgrades = ProfOrdered::array();
    for (const auto& [type, tier] : UnlockedTowerUpgrades)
    {
        const std::string name = m_pTowerNames->FlagToString(type);
        if (name == "INVALID")
        {
            char message[96];
            std::snprintf(message, sizeof(message), "Bad tower type O upgrades %llu",
                          static_cast<unsigned long long>(type));
            BR_ASSERT(false, message);
            continue;
        }
        upgrades.push_back(ProfOrdered::array({name, static_cast<uint64_t>(tier)}));
    }
    unlocks["TowerUpgrades"] = std::move(upgrades);
    unlocks["Decals"] = ProfStrings(Decals);
    ProfOrdered fresh = ProfOrdered::object();
    for (const auto& [item, numbers] : New)
    {
        if (numbers.empty())
            continue;
        ProfOrdered list = ProfOrdered::array();
        for (int32_t number : numbers)
            list.push_back(static_cast<int64_t>(number));
        fresh[item] = std::move(list);
    }
    unlocks["New"] = std::move(fresh);
    unlocks["TipsSeen"] = static_cast<int64_t>(TipsSeen);
    unlocks["SentAchievementData"] = ProfStrings(SentAchievementData);
    unlocks["ViewedScreenHelp"] = ProfStrings(ViewedScreenHelp);
    unlocks["ViewedRuleSet"] = ProfStrings(ViewedRuleSet);
    unlocks["HasBoughtXPMultiplier"] = HasBoughtXPMultiplier;
    unlocks["HasSeenXpMultUpsell"] = HasSeenXpMultUpsell;
    root["Unlocks"] = std::move(unlocks);

    root["Upgrades"] = ProfOrdered::object();

    // "AchievementAndScoreTracking".
    ProfOrdered tracking = ProfOrdered::object();
    tracking["QuickPlayBattlesWon"] = QuickPlayBattlesWon;
    for (uint32_t mode = 0; mode < 6; ++mode)
    {
        const std::string name = c_ProfileModeNames[mode];
        tracking["QuickPlayBattlesWon" + name] = QuickPlayBattlesWonByMode[mode];
        tracking["QuickPlayBattlesLost" + name] = QuickPlayBattlesLostByMode[mode];
    }
    tracking["QuickPlayBattlesWonInRow"] = QuickPlayBattlesWonInRow;
    tracking["QuickplayMaxBattlesWonInRow"] = QuickplayMaxBattlesWonInRow;
    tracking["BattlesWon"] = BattlesWon;
    tracking["BattlesLostInRow"] = BattlesLostInRow;
    tracking["BattlesWonAgainstLowerScore"] = BattlesWonAgainstLowerScore;
    tracking["BattlesWonAgainstHigherScore"] = BattlesWonAgainstHigherScore;
    tracking["BattlesWonWithRandomLoadout"] = BattlesWonWithRandomLoadout;
    tracking["BattlesWonUsingDecals"] = BattlesWonUsingDecals;
    tracking["BattlesSinceAd"] = BattlesSinceAd;
    tracking["BattlesSinceSignInPrompt"] = BattlesSinceSignInPrompt;
    tracking["SignInPromptCount"] = SignInPromptCount;
    tracking["TotalQuibsPopped"] = TotalQuibsPopped;
    tracking["TotalQuibsSent"] = TotalQuibsSent;
    tracking["TimesUsedBoosts"] = TimesUsedBoosts;
    tracking["AttemptedAccountCreation"] = AttemptedAccountCreation;
    root["AchievementAndScoreTracking"] = std::move(tracking);

    ProfOrdered progress = ProfOrdered::array();
    for (const auto& [identifier, value] : AchievementProgress)
        progress.push_back(ProfOrdered{{"Identifier", identifier}, {"Progress", static_cast<double>(value)}});
    root["AchievementProgressObject"] = ProfOrdered{{"AchievementProgressArray", std::move(progress)}};
    ProfOrdered features = ProfOrdered::array();
    for (const auto& [id, seen] : NewFeatures)
        features.push_back(ProfOrdered{{"Id", id}, {"Seen", seen}});
    root["NewFeatures"] = std::move(features);
    ProfOrdered firstSeen = ProfOrdered::array();
    for (const auto& [item, time] : TimeLimitItemFirstSeen)
        firstSeen.push_back(ProfOrdered{{"ItemId", item}, {"TimeSeen", time}});
    root["TimeLimitItemFirstSeen"] = std::move(firstSeen);

    root["LastDailySpin"] = LastDailySpin;
    root["DailySpins"] = DailySpins;
    root["SpinSeed"] = SpinSeed;
    root["LastSpinAdTokenAddTime"] = LastSpinAdTokenAddTime;
    root["SpinAdTokens"] = SpinAdTokens;
    root["LastFreeClubEntry"] = LastFreeClubEntry;
    root["FreeClubRoomEntries"] = FreeClubRoomEntries;
    ProfOrdered tickets = ProfOrdered::array();
    for (const auto& [arena, count] : ArenaTickets)
        tickets.push_back(ProfOrdered{{"Arena", arena}, {"Count", static_cast<uint64_t>(count)}});
    root["ArenaTickets"] = std::move(tickets);
    ProfOrdered stamps = ProfOrdered::array();
    for (const auto& [id, stamp] : PubSubStamps)
        stamps.push_back(ProfOrdered{{"Id", id}, {"Timestamp", stamp}});
    root["PubSubStamps"] = std::move(stamps);

    ProfOrdered gifts = ProfOrdered::array();
    for (const SGiftData& gift : BRGifts)
        gifts.push_back(ProfOrdered::parse(SGiftData::Serialize(gift, true).dump()));
    root["BRGifts"] = std::move(gifts);
    root["PlayedOpponents"] = ProfSignedList(PlayedOpponents);
    ProfOrdered played = ProfOrdered::array();
    for (const auto& [id, info] : CurrentPlayedInfo)
        played.push_back(ProfOrdered{{"ID", id},
                                     {"WinStreak", static_cast<int64_t>(static_cast<int32_t>(info.WinStreak))},
                                     {"WinTotal", static_cast<int64_t>(static_cast<int32_t>(info.WinTotal))}});
    root["CurrentPlayedInfo"] = std::move(played);
    ProfOrdered ads = ProfOrdered::object();
    ads["GameStartTime"] = GameStartTime;
    ads["GameSpend"] = static_cast<double>(GameSpend);
    ads["TNInterstitial"] = TNInterstitial;
    ads["NInterstitial"] = static_cast<int64_t>(NInterstitial);
    ads["TNPrompt"] = TNPrompt;
    ads["NRewardedPrompts"] = static_cast<int64_t>(NRewardedPrompts);
    ads["NRewardedSeen"] = static_cast<int64_t>(NRewardedSeen);
    ads["TNBoxPrompt"] = TNBoxPrompt;
    ads["NBoxPrompts"] = static_cast<int64_t>(NBoxPrompts);
    ads["TNCrossPromo"] = TNCrossPromo;
    ads["NCrossPromo"] = static_cast<int64_t>(NCrossPromo);
    ads["TNSalePrompt"] = TNSalePrompt;
    ads["NSalePrompts"] = static_cast<int64_t>(NSalePrompts);
    ads["TNNewsPopup"] = TNNewsPopup;
    ads["SpendAdjustment"] = SpendAdjustment;
    ads["TLIAPSale"] = TLIAPSale;
    ads["TLOfferwallPrompt"] = TLOfferwallPrompt;
    ads["NOfferwallPrompts"] = static_cast<int64_t>(NOfferwallPrompts);
    root["AdTrackingData"] = std::move(ads);
    root["ProviderLinkTries"] = ProfSignedList(ProviderLinkTries);
    ProfOrdered badges = ProfOrdered::array();
    for (const auto& [id, count] : Badges)
        badges.push_back(ProfOrdered{{"Id", id}, {"Num", count}});
    root["Badges"] = std::move(badges);
    ProfOrdered badgeList = ProfOrdered::array();
    for (const NBadges::SBadgeWinData& badge : BadgesList)
        badgeList.push_back(ProfBadge(badge));
    root["BadgesList"] = std::move(badgeList);
    if (!BadgeFeatured.id.empty())
        root["BadgeFeatured"] = ProfBadge(BadgeFeatured);
    if (!CurrentSeason.sID.empty())
        root["CurrentSeason"] = ProfSeason(CurrentSeason);
    if (!PendingSeason.sID.empty())
        root["PendingSeason"] = ProfSeason(PendingSeason);

    root["AdTimer"] = ProfOrdered{{"NextTime", AdTimer}};
    root["SpendConsumableInCents"] = SpendConsumableInCents;
    root["SpendNonConsumableInCents"] = SpendNonConsumableInCents;
    root["PurchaseCount"] = PurchaseCount;
    root["RequiresStartingMedallions"] = RequiresStartingMedallions;
    root["AnalyticsThrottle"] = static_cast<int64_t>(s_uiAnalyticsThrottle);
    root["MatchIDAppend"] = static_cast<int64_t>(MatchIDAppend);
    root["CurrentWeeklyRewardsArray"] =
        ProfOrdered(std::vector<std::string>(CurrentWeeklyRewards.begin(), CurrentWeeklyRewards.end()));
    root["PreviousWeeklyRewardsArray"] =
        ProfOrdered(std::vector<std::string>(PreviousWeeklyRewards.begin(), PreviousWeeklyRewards.end()));
    root["NewsContentHash"] = static_cast<int64_t>(NewsContentHash);
    root["AttemptedPurchases"] = ProfStrings(AttemptedPurchases);
    root["CompletedPurchases"] = ProfStrings(CompletedPurchases);

    // Cards and chat packs.
    ProfOrdered decks = ProfOrdered::array();
    for (const auto& deck : BattleCardDecksNew)
        decks.push_back(ProfStrings(deck));
    root["BattleCardDecksNew"] = std::move(decks);
    root["CurrentBattleCardDeckNew"] = static_cast<int64_t>(CurrentBattleCardDeckNew);
    ProfOrdered cardProgress = ProfOrdered::object();
    for (const auto& [card, value] : CardUnlockProgressNew)
        cardProgress[card] = static_cast<uint64_t>(value);
    root["CardUnlockProgressNew"] = std::move(cardProgress);
    root["NewCards"] = ProfStrings(NewCards);
    root["SeenUnlockPopupCards"] = ProfStrings(SeenUnlockPopupCards);
    root["UnlockedCards"] = ProfStrings(UnlockedCards);
    root["LastPromoPopupTime"] = LastPromoPopupTime;
    root["LastPromoPopupCard"] = LastPromoPopupCard;
    root["ChatPacks"] = ProfSignedList(ChatPacks);
    root["CannedChatEmoteUse"] = static_cast<uint64_t>(CannedChatEmoteUse);
    root["HasSeenChatPackAd"] = HasSeenChatPackAd;

    // Clans, skins, replays, tournaments, settings, experience.
    ProfOrdered guilds = ProfOrdered::array();
    for (const SGuildJoinInfo& join : Guilds)
        guilds.push_back(SGuildJoinInfo::Serialize(join));
    root["Guilds"] = std::move(guilds);
    root["GuildTOC"] = GuildTOC;
    root["ChatEnabled"] = ChatEnabled;
    root["ProcessedWarChest"] = ProcessedWarChest;
    root["WarChestHeroSpend"] = static_cast<int64_t>(WarChestHeroSpend);
    root["UnlockedGuildSymbolComponents"] = ProfStrings(UnlockedGuildSymbolComponents);
    root["Following"] = ProfStrings(Following);
    root["HasSeenLinkNag"] = HasSeenLinkNag;
    root["HasReceivedLinkNagReward"] = HasReceivedLinkNagReward;
    root["ProfileSkinUnlocks"] = ProfStrings(ProfileSkinUnlocks);
    root["ProfileSkin"] = ProfileSkin;
    root["ProjectileSkinUnlocks"] = ProfStrings(ProjectileSkinUnlocks);
    root["ProjectileSkin"] = ProjectileSkin;
    root["TowerSkinUnlocks"] = ProfStrings(TowerSkinUnlocks);
    root["ActiveTowerSkins"] = ProfStrings(ActiveTowerSkins);
    std::string liked;
    for (const std::string& id : LikedReplayMatchIDs)
        liked += id + ";";
    root["LikedReplayMatchIDs"] = StringHelper::CompressString(liked);
    root["ChallengeRewardsReceived"] = ProfStrings(ChallengeRewardsReceived);
    root["ActiveTournamentID"] = ActiveTournamentID;
    root["TournamentLastViewedTimestamp"] = TournamentLastViewedTimestamp;
    root["ActiveOpenTournamentID"] = ActiveOpenTournamentID;
    root["OpenTournamentLastViewedTimestamp"] = OpenTournamentLastViewedTimestamp;
    root["TournamentInboxLastReadTimestamp"] = TournamentInboxLastReadTimestamp;
    root["MatchmakingWaitTime"] = static_cast<double>(MatchmakingWaitTime);
    root["DAD"] = DAD;
    root["Age"] = static_cast<int64_t>(Age);
    root["XpInventory"] = static_cast<int64_t>(XpInventory);
    root["XpGames"] = static_cast<int64_t>(XpGames);
    root["XpLastWatch"] = XpLastWatch;
    root["XpLastRefresh"] = XpLastRefresh;
    root["XpDeclinedGames"] = static_cast<int64_t>(XpDeclinedGames);
    root["XpLastDecline"] = XpLastDecline;

    PowerTrees.Save(root, true);
    DateTime = static_cast<int64_t>(GetClock().GetCalendarTime());
    root["DateTime"] = DateTime;
    root["HigherVersionProfile"] = HigherVersionProfile;
    return true;
}

void CPlayerProfileV1::LoadFromJSON(const nlohmann::json& root)
{
    // Tower types cannot be named without the factory's table.
    if (!m_pTowerNames)
    {
        BR_ASSERT(false, "null factory");
        throw JSON_PropertyException("Unlocks", "tower names are not available");
    }
    const int running = RunningVersion();

    // "Version".
    const ProfJson& version = ProfReqObject(root, "Version");
    ProfOpt(version, "LastWelcomeSeen", LastWelcomeSeen);
    if (const ProfJson* original = ProfFind(version, "OriginalVersion"))
    {
        for (size_t i = 0; i < 3; ++i)
            OriginalVersion[i] = ProfReqAt<int32_t>(*original, i, "OriginalVersion");
    }
    else
    {
        OriginalVersion = {running / 10000, (running % 10000) / 100, running % 100};
    }

    // The profile id, repaired when missing or shared.
    std::string id;
    const bool hadID = ProfOpt(root, "IAPHistory", id);
    IAPHistory = id;
    if (!hadID || id.empty() || id == c_ProfileSharedBadID)
        IAPHistory = Guid::Generate().asString();

    // "Levels": the counters take their current values as defaults.
    const ProfJson& levels = ProfReqObject(root, "Levels");
    BattleScore = ProfReq<uint64_t>(levels, "BattleScore");
    Medallions = ProfReq<uint64_t>(levels, "Medallions");
    m_uEnergy = ProfReq<uint64_t>(levels, "Energy");
    ProfOpt(levels, "LatestGameID", LatestGameID);
    Wins = ProfReq<uint64_t>(levels, "Wins");
    ProfOpt(levels, "WinsCard", WinsCard);
    if (!ProfOpt(levels, "WinsStandard", WinsStandard) && !ProfFind(levels, "WinsStandard"))
        WinsStandard = Wins;
    Losses = ProfReq<uint64_t>(levels, "Losses");
    ProfOpt(levels, "LossesCard", LossesCard);
    if (!ProfOpt(levels, "LossesStandard", LossesStandard) && !ProfFind(levels, "LossesStandard"))
        LossesStandard = Losses;
    auto readGroup = [&](const char* total, const char* card, const char* standard, uint64_t& totalField,
                         uint64_t& cardField, uint64_t& standardField)
    {
        ProfOpt(levels, total, totalField);
        ProfOpt(levels, card, cardField);
        if (!ProfOpt(levels, standard, standardField) && !ProfFind(levels, standard))
            standardField = totalField;
    };
    readGroup("TournamentWins", "TournamentWinsCard", "TournamentWinsStandard", TournamentWins, TournamentWinsCard,
              TournamentWinsStandard);
    readGroup("TournamentLosses", "TournamentLossesCard", "TournamentLossesStandard", TournamentLosses,
              TournamentLossesCard, TournamentLossesStandard);
    readGroup("WholeTournamentWins", "WholeTournamentWinsCard", "WholeTournamentWinsStandard", WholeTournamentWins,
              WholeTournamentWinsCard, WholeTournamentWinsStandard);
    readGroup("WholeTournamentLosses", "WholeTournamentLossesCard", "WholeTournamentLossesStandard",
              WholeTournamentLosses, WholeTournamentLossesCard, WholeTournamentLossesStandard);
    ProfOpt(levels, "CurrentWinStreak", CurrentWinStreak);
    ProfOpt(levels, "BestWinStreak", BestWinStreak);
    ProfOpt(levels, "MedallionWinsWeekly", MedallionWinsWeekly);
    ProfOpt(levels, "MedallionWinsTotal", MedallionWinsTotal);
    ProfOpt(levels, "PrivatePlayed", PrivatePlayed);
    ProfOpt(levels, "PrivatePlayedZelk", PrivatePlayedZelk);
    std::string board = CurrentLeaderboard.GetBoardID();
    if (ProfOpt(levels, "CurrentLeaderboard", board))
        CurrentLeaderboard.m_sBoardID = board;
    ProfOpt(levels, "LeaderboardAwaitingReward", LeaderboardAwaitingReward);
    ProfOpt(levels, "LeaderboardCountryCode", LeaderboardCountryCode);
    ProfOpt(levels, "LeaderboardAwaitingRewardCountryCode", LeaderboardAwaitingRewardCountryCode);
    if (const ProfJson* processed = ProfOptArray(levels, "ProcessedLeaderboardRewards"))
    {
        for (size_t i = 0; i < 10; ++i)
        {
            ProcessedLeaderboardRewards[i] = false;
            ProfOptAt(*processed, i, ProcessedLeaderboardRewards[i]);
        }
    }
    // The digest inputs are the values now stored (checked at the end).
    if (Played == 0)
        Played = Wins + Losses;
    ProfOpt(levels, "Played", Played);
    ProfOpt(levels, "Avatar", Avatar);
    ProfOpt(levels, "UseSocialAvatar", UseSocialAvatar);

    // "Unlocks".
    const ProfJson& unlocks = ProfReqObject(root, "Unlocks");
    const ProfJson& towers = ProfReqArray(unlocks, "Towers");
    for (size_t i = 0; i < towers.size(); ++i)
    {
        const std::string name = ProfReqAt<std::string>(towers, i, "Towers");
        unsigned long long type = m_pTowerNames->StringToFlag(name);
        if (type == 0)
        {
            BR_ASSERT(false, ("Bad tower type I unlocks " + name).c_str());
            continue;
        }
        UnlockTower(type, true);
    }
    const ProfJson& towerUpgrades = ProfReqArray(unlocks, "TowerUpgrades");
    for (size_t i = 0; i < towerUpgrades.size(); ++i)
    {
        const ProfJson& entry = towerUpgrades.at(i);
        const std::string name = ProfReqAt<std::string>(entry, 0, "TowerUpgrades");
        const uint32_t tier = ProfReqAt<uint32_t>(entry, 1, "TowerUpgrades");
        unsigned long long type = m_pTowerNames->StringToFlag(name);
        if (type == 0)
        {
            BR_ASSERT(false, ("Bad tower type I upgrades " + name + " " + std::to_string(tier)).c_str());
            continue;
        }
        UnlockTowerUpgrade(type, tier);
    }
    const ProfJson& decals = ProfReqArray(unlocks, "Decals");
    for (size_t i = 0; i < decals.size(); ++i)
        Decals.insert(ProfReqAt<std::string>(decals, i, "Decals"));
    const ProfJson& fresh = ProfReqObject(unlocks, "New");
    for (const auto& [item, numbers] : fresh.items())
    {
        std::vector<int32_t>& list = New[item];
        const size_t count = numbers.is_array() ? numbers.size() : 0;
        if (!numbers.is_array())
            throw JSON_IncompatibleTypeException(item, "expected an array");
        for (size_t i = 0; i < count; ++i)
        {
            const int32_t number = static_cast<int32_t>(ProfReqAt<uint32_t>(numbers, i, item));
            if (std::find(list.begin(), list.end(), number) == list.end())
                list.push_back(number);
        }
    }
    ProfOpt(unlocks, "TipsSeen", TipsSeen);
    ProfReadStringList(unlocks, "SentAchievementData", SentAchievementData);
    ProfReadStringList(unlocks, "ViewedScreenHelp", ViewedScreenHelp);
    ProfReadStringList(unlocks, "ViewedRuleSet", ViewedRuleSet);
    ProfOpt(unlocks, "HasBoughtXPMultiplier", HasBoughtXPMultiplier);
    ProfOpt(unlocks, "HasSeenXpMultUpsell", HasSeenXpMultUpsell);

    // "Items".
    const ProfJson& items = ProfReqObject(root, "Items");
    const ProfJson& inventory = ProfReqArray(items, "TowerInventory");
    for (const ProfJson& record : inventory)
    {
        const std::string name = ProfReq<std::string>(record, "Type");
        const uint32_t amount = ProfReq<uint32_t>(record, "Amount");
        unsigned long long type = m_pTowerNames->StringToFlag(name);
        if (type == 0)
        {
            BR_ASSERT(false, ("Bad tower type I inventory " + name).c_str());
            continue;
        }
        TowerInventory[type] = amount;
    }
    ProfOpt(items, "QuibDecal", QuibDecal);
    ProfOpt(items, "SeenAgeGate", SeenAgeGate);
    ProfOpt(items, "SyncClock", SyncClock);
    ProfOpt(items, "EveryplayOn", EveryplayOn);
    ProfOpt(items, "AudioCommentaryOn", AudioCommentaryOn);
    ProfOpt(items, "FaceCamCommentaryOn", FaceCamCommentaryOn);
    int32_t pushSetting = m_iPushNoteSetting;
    if (ProfOpt(items, "PushNoteSettingInt", pushSetting))
        m_iPushNoteSetting = pushSetting;
    m_iEnergyRechargeBaseTime = static_cast<int64_t>(ProfReq<uint64_t>(items, "EnergyRechargeBaseTime"));
    uint64_t rate = 0;
    if (ProfOpt(items, "EnergyRechargeRate", rate))
        m_dEnergyRechargeRate = static_cast<double>(rate);
    ProfOpt(items, "ShowAds", ShowAds);
    std::string streamID;
    ProfOpt(items, "StreamID", streamID);
    if (GetVersionFromProfile(root) <= 20199)
    {
        NewDecals = true;
        NewStoreContent = true;
    }
    else
    {
        ProfOpt(items, "NewDecals", NewDecals);
        ProfOpt(items, "NewStoreContent", NewStoreContent);
    }
    bool clubRoomEntry = false;
    if (const ProfJson* premiums = ProfOptArray(items, "Premiums"))
    {
        for (size_t i = 0; i < premiums->size(); ++i)
        {
            const std::string premium = ProfReqAt<std::string>(*premiums, i, "Premiums");
            clubRoomEntry = clubRoomEntry || premium == "ClubRoomEntry";
            Premiums.insert(premium);
        }
    }
    ProfAddStrings(items, "OfferSeen_Initial", OfferSeen_Initial);
    ProfAddStrings(items, "OfferSeen_24HRemain", OfferSeen_24HRemain);

    ProfReqObject(root, "Upgrades");
    const ProfJson& tracking = ProfReqObject(root, "AchievementAndScoreTracking");
    ProfOpt(tracking, "QuickPlayBattlesWon", QuickPlayBattlesWon);
    for (uint32_t mode = 0; mode < 6; ++mode)
    {
        const std::string name = c_ProfileModeNames[mode];
        uint64_t count = 0;
        if (ProfOpt(tracking, "QuickPlayBattlesWon" + name, count))
            QuickPlayBattlesWonByMode[mode] = count;
        if (ProfOpt(tracking, "QuickPlayBattlesLost" + name, count))
            QuickPlayBattlesLostByMode[mode] = count;
    }
    uint64_t defence = 0;
    if (ProfOpt(tracking, "QuickPlayBattlesWonDefence", defence))
        QuickPlayBattlesWonByMode[1] = defence;
    ProfOpt(tracking, "QuickPlayBattlesWonInRow", QuickPlayBattlesWonInRow);
    ProfOpt(tracking, "QuickplayMaxBattlesWonInRow", QuickplayMaxBattlesWonInRow);
    ProfOpt(tracking, "BattlesWon", BattlesWon);
    ProfOpt(tracking, "BattlesLostInRow", BattlesLostInRow);
    ProfOpt(tracking, "BattlesWonAgainstLowerScore", BattlesWonAgainstLowerScore);
    ProfOpt(tracking, "BattlesWonAgainstHigherScore", BattlesWonAgainstHigherScore);
    ProfOpt(tracking, "BattlesWonWithRandomLoadout", BattlesWonWithRandomLoadout);
    ProfOpt(tracking, "BattlesWonUsingDecals", BattlesWonUsingDecals);
    ProfOpt(tracking, "BattlesSinceAd", BattlesSinceAd);
    ProfOpt(tracking, "BattlesSinceSignInPrompt", BattlesSinceSignInPrompt);
    ProfOpt(tracking, "SignInPromptCount", SignInPromptCount);
    ProfOpt(tracking, "TotalQuibsPopped", TotalQuibsPopped);
    ProfOpt(tracking, "TotalQuibsSent", TotalQuibsSent);
    ProfOpt(tracking, "TimesUsedBoosts", TimesUsedBoosts);
    ProfOpt(tracking, "AttemptedAccountCreation", AttemptedAccountCreation);
    QuickplayMaxBattlesWonInRow = std::max(QuickplayMaxBattlesWonInRow, QuickPlayBattlesWonInRow);

    const ProfJson& progressObject = ProfReqObject(root, "AchievementProgressObject");
    for (const ProfJson& record : ProfReqArray(progressObject, "AchievementProgressArray"))
        AchievementProgress[ProfReq<std::string>(record, "Identifier")] = ProfReq<float>(record, "Progress");
    if (const ProfJson* features = ProfOptArray(root, "NewFeatures"))
        for (const ProfJson& record : *features)
            NewFeatures[ProfReq<std::string>(record, "Id")] = ProfReq<bool>(record, "Seen");
    if (const ProfJson* firstSeen = ProfOptArray(root, "TimeLimitItemFirstSeen"))
        for (const ProfJson& record : *firstSeen)
            TimeLimitItemFirstSeen[ProfReq<std::string>(record, "ItemId")] = ProfReq<int64_t>(record, "TimeSeen");

    ProfOpt(root, "LastDailySpin", LastDailySpin);
    ProfOpt(root, "DailySpins", DailySpins);
    ProfOpt(root, "SpinSeed", SpinSeed);
    ProfOpt(root, "LastSpinAdTokenAddTime", LastSpinAdTokenAddTime);
    ProfOpt(root, "SpinAdTokens", SpinAdTokens);
    ProfOpt(root, "LastFreeClubEntry", LastFreeClubEntry);
    ProfOpt(root, "FreeClubRoomEntries", FreeClubRoomEntries);
    if (const ProfJson* tickets = ProfOptArray(root, "ArenaTickets"))
        for (const ProfJson& record : *tickets)
            ArenaTickets[ProfReq<std::string>(record, "Arena")] = ProfReq<uint32_t>(record, "Count");

    AdTimer = ProfReq<int64_t>(ProfReqObject(root, "AdTimer"), "NextTime");
    if (const ProfJson* stamps = ProfOptArray(root, "PubSubStamps"))
        for (const ProfJson& record : *stamps)
            PubSubStamps[ProfReq<std::string>(record, "Id")] = ProfReq<uint64_t>(record, "Timestamp");
    if (const ProfJson* badges = ProfOptArray(root, "Badges"))
        for (const ProfJson& record : *badges)
            Badges[ProfReq<uint64_t>(record, "Id")] = ProfReq<uint64_t>(record, "Num");
    if (const ProfJson* badgeList = ProfOptArray(root, "BadgesList"))
    {
        BadgesList.clear();
        for (const ProfJson& record : *badgeList)
        {
            NBadges::SBadgeWinData badge;
            badge.id = ProfReq<std::string>(record, "Id");
            badge.cc = ProfReq<std::string>(record, "CountryCode");
            badge.rank = ProfReq<int64_t>(record, "Rank");
            badge.score = ProfReq<int64_t>(record, "Score");
            ProfOpt(record, "Type", badge.type);
            ProfOpt(record, "Count", badge.count);
            BadgesList.push_back(badge);
        }
    }
    BadgeFeatured = NBadges::SBadgeWinData();
    if (const ProfJson* featured = ProfOptObject(root, "BadgeFeatured"))
    {
        ProfOpt(*featured, "Id", BadgeFeatured.id);
        ProfOpt(*featured, "Type", BadgeFeatured.type);
        ProfOpt(*featured, "CountryCode", BadgeFeatured.cc);
        ProfOpt(*featured, "Rank", BadgeFeatured.rank);
        ProfOpt(*featured, "Score", BadgeFeatured.score);
        ProfOpt(*featured, "Count", BadgeFeatured.count);
    }
    if (const ProfJson* season = ProfOptObject(root, "CurrentSeason"))
        CurrentSeason = ProfReadSeason(*season);
    if (const ProfJson* season = ProfOptObject(root, "PendingSeason"))
        PendingSeason = ProfReadSeason(*season);

    if (const ProfJson* gifts = ProfOptArray(root, "BRGifts"))
    {
        BRGifts.clear();
        for (const ProfJson& gift : *gifts)
            BRGifts.push_back(SGiftData::Deserialize(gift));
    }
    ProfOpt(root, "SpendConsumableInCents", SpendConsumableInCents);
    ProfOpt(root, "SpendNonConsumableInCents", SpendNonConsumableInCents);
    ProfOpt(root, "PurchaseCount", PurchaseCount);
    RequiresStartingMedallions = false;
    ProfOpt(root, "RequiresStartingMedallions", RequiresStartingMedallions);
    if (const ProfJson* opponents = ProfOptArray(root, "PlayedOpponents"))
    {
        PlayedOpponents.clear();
        for (size_t i = 0; i < opponents->size(); ++i)
            PlayedOpponents.push_back(ProfReqAt<uint32_t>(*opponents, i, "PlayedOpponents"));
    }
    if (const ProfJson* played = ProfOptArray(root, "CurrentPlayedInfo"))
        for (const ProfJson& record : *played)
            SetCurrentPlayedInfo(ProfReq<std::string>(record, "ID"), PlayedInfo{ProfReq<uint32_t>(record, "WinStreak"),
                                                                                ProfReq<uint32_t>(record, "WinTotal")});
    if (const ProfJson* ads = ProfOptObject(root, "AdTrackingData"))
    {
        ProfOpt(*ads, "GameStartTime", GameStartTime);
        ProfOpt(*ads, "GameSpend", GameSpend);
        ProfOpt(*ads, "TNInterstitial", TNInterstitial);
        ProfOpt(*ads, "NInterstitial", NInterstitial);
        ProfOpt(*ads, "TNPrompt", TNPrompt);
        ProfOpt(*ads, "NRewardedPrompts", NRewardedPrompts);
        ProfOpt(*ads, "NRewardedSeen", NRewardedSeen);
        ProfOpt(*ads, "TNBoxPrompt", TNBoxPrompt);
        ProfOpt(*ads, "NBoxPrompts", NBoxPrompts);
        ProfOpt(*ads, "TNCrossPromo", TNCrossPromo);
        ProfOpt(*ads, "NCrossPromo", NCrossPromo);
        ProfOpt(*ads, "TNSalePrompt", TNSalePrompt);
        ProfOpt(*ads, "NSalePrompts", NSalePrompts);
        ProfOpt(*ads, "TNNewsPopup", TNNewsPopup);
        ProfOpt(*ads, "SpendAdjustment", SpendAdjustment);
        ProfOpt(*ads, "TLIAPSale", TLIAPSale);
        ProfOpt(*ads, "TLOfferwallPrompt", TLOfferwallPrompt);
        ProfOpt(*ads, "NOfferwallPrompts", NOfferwallPrompts);
    }
    if (const ProfJson* tries = ProfOptArray(root, "ProviderLinkTries"))
    {
        ProviderLinkTries.clear();
        for (size_t i = 0; i < tries->size(); ++i)
            ProviderLinkTries.push_back(ProfReqAt<uint32_t>(*tries, i, "ProviderLinkTries"));
    }
    uint32_t throttle = 0;
    if (ProfOpt(root, "AnalyticsThrottle", throttle) && throttle != 0)
        s_uiAnalyticsThrottle = throttle;
    int64_t matchAppend = 0;
    if (ProfOpt(root, "MatchIDAppend", matchAppend) && matchAppend != 0)
        MatchIDAppend = static_cast<uint8_t>(matchAppend & 0xff);

    // The single weekly texts of older files go to the regional board.
    ProfOpt(root, "CurrentWeeklyRewards", CurrentWeeklyRewards[2]);
    ProfOpt(root, "PreviousWeeklyRewards", PreviousWeeklyRewards[2]);
    if (const ProfJson* current = ProfOptArray(root, "CurrentWeeklyRewardsArray"))
        for (size_t i = 0; i < 10; ++i)
            ProfOptAt(*current, i, CurrentWeeklyRewards[i]);
    if (const ProfJson* previous = ProfOptArray(root, "PreviousWeeklyRewardsArray"))
        for (size_t i = 0; i < 10; ++i)
            ProfOptAt(*previous, i, PreviousWeeklyRewards[i]);

    int32_t newsHash = NewsContentHash;
    if (ProfOpt(root, "NewsContentHash", newsHash))
        NewsContentHash = newsHash;
    ProfReadStringList(root, "AttemptedPurchases", AttemptedPurchases, c_ProfileListLimit);
    ProfReadStringList(root, "CompletedPurchases", CompletedPurchases, c_ProfileListLimit);
    if (const ProfJson* decks = ProfOptArray(root, "BattleCardDecksNew"))
    {
        BattleCardDecksNew.resize(decks->size());
        for (size_t i = 0; i < decks->size(); ++i)
        {
            const ProfJson& deck = decks->at(i);
            if (!deck.is_array())
            {
                BR_ASSERT(false, "Failed to read battle card deck");
                ClearDeck(i);
                continue;
            }
            BattleCardDecksNew[i].resize(deck.size());
            for (size_t j = 0; j < deck.size(); ++j)
            {
                std::string card;
                ProfOptAt(deck, j, card);
                BattleCardDecksNew[i][j] = card;
            }
        }
    }
    ProfOpt(root, "CurrentBattleCardDeckNew", CurrentBattleCardDeckNew);
    if (const ProfJson* cardProgress = ProfOptObject(root, "CardUnlockProgressNew"))
    {
        for (const auto& [card, value] : cardProgress->items())
        {
            int64_t progress = 0;
            if (ProfTo(value, progress))
                CardUnlockProgressNew[card] = static_cast<uint32_t>(progress);
        }
    }
    ProfReadStringList(root, "UnlockedCards", UnlockedCards);
    ProfReadStringList(root, "NewCards", NewCards);
    ProfReadStringList(root, "SeenUnlockPopupCards", SeenUnlockPopupCards);
    ProfOpt(root, "LastPromoPopupTime", LastPromoPopupTime);
    ProfOpt(root, "LastPromoPopupCard", LastPromoPopupCard);
    UpdateCardUnlockProgress();

    // Pack 0 is always owned.
    if (const ProfJson* packs = ProfOptArray(root, "ChatPacks"))
    {
        ChatPacks.clear();
        for (size_t i = 0; i < packs->size() && i < c_ProfileListLimit; ++i)
            ChatPacks.push_back(ProfReqAt<uint32_t>(*packs, i, "ChatPacks"));
    }
    if (std::find(ChatPacks.begin(), ChatPacks.end(), 0u) == ChatPacks.end())
    {
        ChatPacks.push_back(0);
        ProfSendChatPackFixed();
    }
    ProfOpt(root, "CannedChatEmoteUse", CannedChatEmoteUse);
    ProfOpt(root, "HasSeenChatPackAd", HasSeenChatPackAd);

    if (const ProfJson* guilds = ProfOptArray(root, "Guilds"))
    {
        Guilds.clear();
        for (const ProfJson& join : *guilds)
            Guilds.push_back(SGuildJoinInfo::Deserialize(join));
    }
    ProfOpt(root, "GuildTOC", GuildTOC);
    ProfOpt(root, "ChatEnabled", ChatEnabled);
    ProfReadStringList(root, "UnlockedGuildSymbolComponents", UnlockedGuildSymbolComponents);
    ProfOpt(root, "ProcessedWarChest", ProcessedWarChest);
    ProfOpt(root, "WarChestHeroSpend", WarChestHeroSpend);
    ProfReadStringList(root, "Following", Following);
    ProfOpt(root, "HasSeenLinkNag", HasSeenLinkNag);
    ProfOpt(root, "HasReceivedLinkNagReward", HasReceivedLinkNagReward);

    ProfAppendStrings(root, "ProfileSkinUnlocks", ProfileSkinUnlocks);
    ProfOpt(root, "ProfileSkin", ProfileSkin);
    ProfAppendStrings(root, "ProjectileSkinUnlocks", ProjectileSkinUnlocks);
    ProfOpt(root, "ProjectileSkin", ProjectileSkin);
    ProfAppendStrings(root, "TowerSkinUnlocks", TowerSkinUnlocks);
    ProfAppendStrings(root, "ActiveTowerSkins", ActiveTowerSkins);

    // Liked replays: the pieces before each ";".
    std::string likedText;
    if (ProfOpt(root, "LikedReplayMatchIDs", likedText))
    {
        const std::string liked = StringHelper::DecompressString(likedText);
        if (!liked.empty())
        {
            LikedReplayMatchIDs.clear();
            size_t start = 0;
            for (size_t end = liked.find(';'); end != std::string::npos; end = liked.find(';', start))
            {
                LikedReplayMatchIDs.push_back(liked.substr(start, end - start));
                start = end + 1;
            }
        }
    }
    ProfAppendStrings(root, "ChallengeRewardsReceived", ChallengeRewardsReceived);
    ProfOpt(root, "ActiveTournamentID", ActiveTournamentID);
    ProfOpt(root, "TournamentLastViewedTimestamp", TournamentLastViewedTimestamp);
    ProfOpt(root, "ActiveOpenTournamentID", ActiveOpenTournamentID);
    ProfOpt(root, "OpenTournamentLastViewedTimestamp", OpenTournamentLastViewedTimestamp);
    ProfOpt(root, "TournamentInboxLastReadTimestamp", TournamentInboxLastReadTimestamp);
    MatchmakingWaitTime = 0.0f;
    ProfOpt(root, "MatchmakingWaitTime", MatchmakingWaitTime);
    DAD = false;
    ProfOpt(root, "DAD", DAD);
    ProfOpt(root, "Age", Age);

    PowerTrees.Load(root);
    ProfOpt(root, "XpInventory", XpInventory);
    ProfOpt(root, "XpGames", XpGames);
    ProfOpt(root, "XpLastWatch", XpLastWatch);
    ProfOpt(root, "XpLastRefresh", XpLastRefresh);
    ProfOpt(root, "XpDeclinedGames", XpDeclinedGames);
    ProfOpt(root, "XpLastDecline", XpLastDecline);
    DateTime = ProfReq<int64_t>(root, "DateTime");

    // A digest that does not match means the values were changed outside the game, or the
    // file was damaged: the loader treats the file as unreadable.
    if (!streamID.empty() && streamID != GetHashForSelectDataV1(clubRoomEntry))
    {
        BR_ASSERT(false, "Invalid Data");
        throw JSON_PropertyException("StreamID", "Invalid Data: the digest does not match the values");
    }
}
