#include "Game/Application/LiveEvents/VornixSpecialEvents.h"

#include <algorithm>
#include <array>
#include <functional>
#include <map>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Utilities/JSON/JSON_PropertyReader.h"

std::vector<CVornixSpecialEvents::BattleCardSpotlightEvent*> CVornixSpecialEvents::gCardSpotLightEvents;

namespace
{
using VornixEvent = CVornixSpecialEvents::VornixSpecialEvent;

// Reads an event's own keys from its metadata. Every key is optional: absent keeps the default,
// present but of the wrong JSON type throws, which skips the event.
class CVornixMetadataReader
{
public:
    explicit CVornixMetadataReader(const JSONObject& metadata) : m_metadata(metadata)
    {
        m_reader.m_pObject = &metadata;
        m_reader.m_bOptional = true;
    }

    bool Has(const std::string& name) const { return m_metadata.count(name) != 0; }

    // Whether the key was there.
    template <typename T> bool Read(T& out, const std::string& name)
    {
        m_reader.Read(out, name);
        return Has(name);
    }

    // Unsigned numbers refuse a negative value, which would wrap into a huge one.
    bool ReadUnsigned(uint32_t& out, const std::string& name)
    {
        unsigned int read = out;
        m_reader.ReadNonNegative(read, name);
        out = read;
        return Has(name);
    }

    // The names of an object whose value is true, in key order; false ones are left out. The
    // visit stops once `limit` names are taken.
    template <typename Names> bool ReadNames(Names& out, const std::string& name, size_t limit = SIZE_MAX)
    {
        JSONObject object;
        if (!Read(object, name))
            return false;
        for (const auto& entry : object)
        {
            const std::string& key = entry.first;
            const JSONValue& flag = entry.second;
            if (out.size() >= limit)
                break;
            if (!flag.is_boolean())
                throw JSON_IncompatibleTypeException(name, "a name's value must be true or false");
            if (flag.get<bool>())
                out.insert(out.end(), key);
        }
        return true;
    }

private:
    const JSONObject& m_metadata;
    JSON_PropertyReader m_reader;
};

void ReadVornixFields(VornixEvent& event, CVornixMetadataReader& reader)
{
    reader.Read(event.EventAction, "EventAction");
    reader.Read(event.EventActionInfo, "EventActionInfo");
    reader.Read(event.ShowEventDuration, "ShowEventDuration");
    reader.Read(event.RequiredProductID, "RequiredProductID");
    reader.Read(event.RestrictedProductID, "RestrictedProductID");
}

void ReadVornixKind(CVornixSpecialEvents::WelcomeEvent& event, CVornixMetadataReader& reader)
{
    reader.Read(event.messageStr, "messageStr");
    reader.Read(event.imageURL, "imageURL");
    reader.Read(event.yPos, "yPos");
}

void ReadVornixKind(CVornixSpecialEvents::InfoEvent& event, CVornixMetadataReader& reader)
{
    reader.Read(event.titleStr, "titleStr");
    reader.Read(event.messageStr, "messageStr");
    reader.Read(event.rankRequired, "rankRequired");
    reader.Read(event.imageFileName, "imageFileName");
    reader.Read(event.imagePath, "imagePath");
    reader.Read(event.backgroundName, "backgroundName");
    reader.Read(event.backgroundPath, "backgroundPath");
    reader.Read(event.texturesToLoad, "texturesToLoad");
    reader.Read(event.imageOffsetX, "imageOffsetX");
    reader.Read(event.imageOffsetY, "imageOffsetY");
    reader.Read(event.textOffsetX, "textOffsetX");
    reader.Read(event.textOffsetY, "textOffsetY");
    float scale = 1.0f;
    if (reader.Read(scale, "imageScale"))
    {
        event.imageScaleX = scale;
        event.imageScaleY = scale;
    }
}

void ReadVornixKind(CVornixSpecialEvents::MultiplierEvent& event, CVornixMetadataReader& reader)
{
    reader.Read(event.specificProductIDs, "specificProductIDs");
    reader.Read(event.titleStr, "titleStr");
    reader.ReadUnsigned(event.multiplier, "multiplier");
    reader.Read(event.showPopup, "showPopup");
}

void ReadVornixKind(CVornixSpecialEvents::TokenMultiplierEvent& event, CVornixMetadataReader& reader)
{
    reader.ReadNames(event.rooms, "rooms");
    reader.Read(event.titleStr, "titleStr");
    reader.ReadUnsigned(event.multiplier, "multiplier");
    reader.Read(event.showPopup, "showPopup");
}

// The forced powers by power category, in the categories' order (not the keys' order).
void ReadForcedPowers(CVornixSpecialEvents::LimitedTimeRoomEvent& event, CVornixMetadataReader& reader)
{
    static const std::array<const char*, 5> s_categoryKeys = {
        "forcedPower_Track", "forcedPower_Tower", "forcedPower_Quib", "forcedPower_Sabotage", "forcedPower_Economy"};
    std::array<std::string, 5> names;
    std::array<bool, 5> present{};
    // Read in the keys' own order, so a mistyped key fails where it would be met.
    static const std::array<size_t, 5> s_readOrder = {0, 2, 1, 3, 4};
    for (size_t category : s_readOrder)
        present[category] = reader.Read(names[category], s_categoryKeys[category]);

    constexpr size_t kMaxForcedPowers = 3;
    for (size_t category = 0; category < names.size(); ++category)
    {
        if (!present[category] || names[category] == "NONE")
            continue;
        if (event.forcedPowers.size() >= kMaxForcedPowers)
        {
            BR_ASSERT(false, "Too many forced powers set, max: 3.");
            continue;
        }
        event.forcedPowers.push_back(names[category]);
    }
    if (!event.forcedPowers.empty())
        event.forcedPowers.resize(kMaxForcedPowers, "BLANK");
}

void ReadVornixKind(CVornixSpecialEvents::LimitedTimeRoomEvent& event, CVornixMetadataReader& reader)
{
    reader.Read(event.roomID, "roomID");
    reader.Read(event.ruleSetID, "ruleSetID");
    reader.Read(event.subtitleOverride, "subtitleOverride");
    reader.ReadNames(event.restrictedTowers, "restrictedTowers");
    reader.ReadNames(event.razeviTeam, "razeviTeam", 3);
    reader.ReadNames(event.specificMaps, "specificMaps");
    ReadForcedPowers(event, reader);
    reader.ReadNames(event.roomTypes, "roomTypes");

    // Rule names carry a four-character sort prefix, which goes once they are in order.
    std::set<std::string> rules;
    if (reader.ReadNames(rules, "additionalRules"))
    {
        for (const std::string& rule : rules)
            event.additionalRules.push_back(rule.size() > 4 ? rule.substr(4) : std::string());
        if (!event.razeviTeam.empty())
            event.additionalRules.push_back("RazeviTeam");
    }

    reader.Read(event.showPopup, "showPopup");
    reader.Read(event.overrideCosts, "overrideCosts");
    if (event.overrideCosts)
    {
        reader.ReadUnsigned(event.payInOverride, "payInOverride");
        reader.ReadUnsigned(event.payOutOverride, "payOutOverride");
    }
    reader.Read(event.showTimeBanner, "showTimeBanner");
    reader.Read(event.hideRoom, "hideRoom");

    if (event.EventActionInfo == "AUTO")
        event.EventActionInfo = event.roomID;
}

void ReadVornixKind(CVornixSpecialEvents::EventPanelEvent&, CVornixMetadataReader&) {}

void ReadVornixKind(CVornixSpecialEvents::BRSeasonEvent&, CVornixMetadataReader&) {}

// The action of a store item names the item after the action's own argument.
template <typename StoreItemEvent> void ReadStoreItemKind(StoreItemEvent& event, CVornixMetadataReader& reader)
{
    reader.Read(event.storeID, "storeID");
    event.EventActionInfo += ":" + event.storeID;
}

void ReadVornixKind(CVornixSpecialEvents::LimitedTimeStoreItemEvent& event, CVornixMetadataReader& reader)
{
    ReadStoreItemKind(event, reader);
}

void ReadVornixKind(CVornixSpecialEvents::StoreItemIAPSaleEvent& event, CVornixMetadataReader& reader)
{
    ReadStoreItemKind(event, reader);
}

void ReadVornixKind(CVornixSpecialEvents::LeaderboardOutageEvent& event, CVornixMetadataReader& reader)
{
    reader.Read(event.buttonDisplayString, "buttonDisplayString");
    reader.Read(event.screenDisplayString, "screenDisplayString");
}

void ReadVornixKind(CVornixSpecialEvents::IAPSaleEvent& event, CVornixMetadataReader& reader)
{
    reader.ReadNames(event.productIDs, "productIDs");
    reader.Read(event.focusID, "focusID");
    if (event.EventActionInfo == "AUTO")
        event.EventActionInfo = event.focusID;
}

void ReadVornixKind(CVornixSpecialEvents::BattleCardSpotlightEvent& event, CVornixMetadataReader& reader)
{
    reader.Read(event.cardID, "cardID");
    SBattleCardInfo::WinUnlockRequirements requirements;
    CBattleCardDataList::ParseObjIntoUnlockStruct(event.metadata, requirements);
    if (requirements.typeName == CVornixSpecialEvents::BATTLE_CARD_SPOTLIGHT_UNLOCK_OVERRIDE_DISABLE)
        return;
    event.unlockOverride = requirements;
    event.hasUnlockOverride = true;
}

void ReadVornixKind(CVornixSpecialEvents::LadderSeasonEvent& event, CVornixMetadataReader& reader)
{
    reader.Read(event.SeasonName, "SeasonName");
    reader.Read(event.SeasonId, "SeasonId");
    // The ladder settings parse the bands themselves.
    JSONArray banding;
    if (reader.Read(banding, "Banding"))
        event.Banding = JSONValue(banding).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void ReadVornixKind(CVornixSpecialEvents::BRRazeviChallenge& event, CVornixMetadataReader& reader)
{
    reader.Read(event.gameId, "gameId");
    reader.Read(event.reward, "reward");
    reader.Read(event.profInitialLives, "profInitialLives");
    reader.Read(event.playerInitialLives, "playerInitialLives");
    std::string difficulty;
    reader.Read(difficulty, "difficulty");
    reader.Read(event.powerGlobalCooldown, "powerGlobalCooldown");
    reader.Read(event.playerCanStartRoundEarly, "playerCanStartRoundEarly");

    // Out-of-range numbers fall back to their defaults without a word.
    if (event.reward < 0 || event.reward > 50000)
        event.reward = 1000;
    if (event.profInitialLives <= 0 || event.profInitialLives > 100000000)
        event.profInitialLives = 1000;
    if (event.playerInitialLives <= 0 || event.playerInitialLives > 10000)
        event.playerInitialLives = 150;
    if (difficulty == "Easy")
        event.difficulty = 0;
    else if (difficulty == "Expert")
        event.difficulty = 1;
    else
        event.difficulty = 2;
}

} // namespace

CVornixSpecialEvents::~CVornixSpecialEvents()
{
    // The cache points into this list.
    gCardSpotLightEvents.clear();
}

// The base fields first, then what every game event reads, then the kind's own keys.
template <typename Kind>
std::unique_ptr<CSpecialEvents::SpecialEvent> CVornixSpecialEvents::BuildKind(const JSONObject& object)
{
    auto event = std::make_unique<Kind>();
    ReadEventFields(*event, object);
    CVornixMetadataReader reader(event->metadata);
    ReadVornixFields(*event, reader);
    ReadVornixKind(*event, reader);
    return event;
}

std::unique_ptr<CSpecialEvents::SpecialEvent> CVornixSpecialEvents::CreateEventForType(const std::string& type,
                                                                                       const JSONObject& object)
{
    using Builder = std::unique_ptr<SpecialEvent> (*)(const JSONObject&);
    static const std::map<std::string, Builder, std::less<>> s_builders = {
        {MULT_MEDALLIONS, &BuildKind<MultiplierEvent>},
        {MULT_ENERGY, &BuildKind<MultiplierEvent>},
        {MULT_AD_REWARDS, &BuildKind<MultiplierEvent>},
        {MULT_OPEN_TOKENS, &BuildKind<TokenMultiplierEvent>},
        {LIMITED_TIME_ROOM, &BuildKind<LimitedTimeRoomEvent>},
        {INFO, &BuildKind<InfoEvent>},
        {EVENT_PANEL, &BuildKind<EventPanelEvent>},
        {LIMITED_TIME_STOREITEM, &BuildKind<LimitedTimeStoreItemEvent>},
        {STOREITEM_IAP_SALE, &BuildKind<StoreItemIAPSaleEvent>},
        {LEADERBOARD_OUTAGE, &BuildKind<LeaderboardOutageEvent>},
        {IAP_SALE, &BuildKind<IAPSaleEvent>},
        {BATTLE_CARD_SPOTLIGHT, &BuildKind<BattleCardSpotlightEvent>},
        {WELCOME, &BuildKind<WelcomeEvent>},
        {LADDER_SEASON, &BuildKind<LadderSeasonEvent>},
        {KESHB_BR_SEASON, &BuildKind<BRSeasonEvent>},
        {KESHB_BR_RAZEVICHALLENGE, &BuildKind<BRRazeviChallenge>},
    };
    const auto builder = s_builders.find(type);
    if (builder == s_builders.end())
        return CSpecialEvents::CreateEventForType(type, object);
    return builder->second(object);
}

void CVornixSpecialEvents::UpdateCachedSpotlightEvents()
{
    gCardSpotLightEvents.clear();
    const CSpecialEvents* list = Get();
    if (list == nullptr)
        return;
    const int64_t now = BRManager::GetTimeMS();
    for (SpecialEvent* event :
         list->FindActiveAndPastSpecialEvents(BATTLE_CARD_SPOTLIGHT, now > 0 ? static_cast<uint64_t>(now) : 0))
    {
        if (auto* spotlight = dynamic_cast<BattleCardSpotlightEvent*>(event))
            gCardSpotLightEvents.push_back(spotlight);
    }
}

void CVornixSpecialEvents::BattleCardSpotlightEvent::CopyDataIntoUnlockReq(
    SBattleCardInfo::WinUnlockRequirements& requirements) const
{
    if (!hasUnlockOverride)
        return;
    if (unlockOverride.count > 0)
        requirements.count = unlockOverride.count;
    if (unlockOverride.spotlightCount > 0)
        requirements.spotlightCount = unlockOverride.spotlightCount;
    requirements.typeName = unlockOverride.typeName;
    requirements.type = unlockOverride.type;
}
