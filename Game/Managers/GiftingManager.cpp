#include "Game/Managers/GiftingManager.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/BaseApplication/App.h"
#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Networking/BRAPI/BRError.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModulePubSub.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModules.h"
#include "Framework/NewFramework/Utilities/Crypt/HashHelper.h"
#include "Framework/NewFramework/Utilities/JSON/JSONCanonicalWriter.h"
#include "Framework/NewFramework/Utilities/JSON/JSON_IncompatibleTypeException.h"
#include "Framework/NewFramework/Utilities/JSON/JSON_PropertyException.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Gifts/GiftData.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Settings/GiftingSettings.h"

namespace
{
using GiftJson = nlohmann::json;

const GiftJson& RequireGiftKey(const GiftJson& object, const char* key)
{
    const auto found = object.find(key);
    if (found == object.end())
        throw JSON_PropertyException(key, "No property or adjustment could be found by this name");
    return *found;
}

// A reward count: a whole number from 0 to the cap. A server that sends more, or takes away
// through a gift, is refused rather than trusted.
int ReadGiftCount(const GiftJson& value, const char* key)
{
    if (!value.is_number_integer())
        throw JSON_IncompatibleTypeException(key, "is not an integer");
    const bool outside = value.is_number_unsigned()
                             ? value.get<uint64_t>() > uint64_t(Gifting::Settings::kMaxRewardAmount)
                             : value.get<int64_t>() < 0 || value.get<int64_t>() > Gifting::Settings::kMaxRewardAmount;
    if (outside)
        throw JSON_PropertyException(key, "is outside 0 to the largest reward");
    return static_cast<int>(value.get<int64_t>());
}

uint64_t ReadGiftUnsignedCount(const GiftJson& value, const char* key)
{
    return static_cast<uint64_t>(ReadGiftCount(value, key));
}

float ReadGiftAmount(const GiftJson& value, const char* key)
{
    if (!value.is_number())
        throw JSON_IncompatibleTypeException(key, "is not a number");
    const double amount = value.get<double>();
    if (!std::isfinite(amount) || amount < 0.0 || amount > double(Gifting::Settings::kMaxRewardAmount))
        throw JSON_PropertyException(key, "is outside 0 to the largest reward");
    return static_cast<float>(amount);
}

std::string ReadGiftText(const GiftJson& value, const char* key)
{
    if (!value.is_string())
        throw JSON_IncompatibleTypeException(key, "is not a string");
    return value.get<std::string>();
}

bool ReadGiftFlag(const GiftJson& value, const char* key)
{
    if (!value.is_boolean())
        throw JSON_IncompatibleTypeException(key, "is not a boolean");
    return value.get<bool>();
}

int64_t ReadGiftOptionalInteger(const GiftJson& object, const char* key, int64_t fallback)
{
    const auto found = object.find(key);
    if (found == object.end())
        return fallback;
    if (!found->is_number_integer() ||
        (found->is_number_unsigned() && found->get<uint64_t>() > uint64_t(Gifting::Settings::kMaxRewardAmount)))
        throw JSON_IncompatibleTypeException(key, "is not a signed 64-bit integer");
    return found->get<int64_t>();
}

using GiftIntSetter = void (SGiftData::*)(int);
using GiftU64Setter = void (SGiftData::*)(uint64_t);
using GiftTextSetter = void (SGiftData::*)(const std::string&);

struct SGiftIntReward
{
    const char* name;
    GiftIntSetter set;
};
constexpr SGiftIntReward kGiftIntRewards[] = {
    {"Medallions", &SGiftData::SetNumMedallions},
    {"LossRemoval", &SGiftData::SetNumLossRemoval},
    {"Energy", &SGiftData::SetNumEnergy},
    {"BattleScore", &SGiftData::SetNumBattleScore},
    {"Wins", &SGiftData::SetNumWins},
    {"Losses", &SGiftData::SetNumLosses},
    {"RemoveAds", &SGiftData::SetRemoveAds},
    {"ClubAccess", &SGiftData::SetClubAccess},
    {"ClubDailyAccess", &SGiftData::SetClubDailyAccess},
    {"DeckSlot", &SGiftData::SetDeckSlots},
    {"WinsCard", &SGiftData::SetNumWinsCard},
    {"LossesCard", &SGiftData::SetNumLossesCard},
    {"LossRemovalCard", &SGiftData::SetNumLossRemovalCard},
    {"BATTLESpin", &SGiftData::SetNumBattleSpins},
    {"Keys", &SGiftData::SetNumKeys},
    {"ChatAccess", &SGiftData::SetChatAccess},
    {"Prestige", &SGiftData::SetNumPrestige},
};
struct SGiftU64Reward
{
    const char* name;
    GiftU64Setter set;
};
constexpr SGiftU64Reward kGiftU64Rewards[] = {
    {"OpenTokens", &SGiftData::SetOpenTokens},           {"DodaRerozo", &SGiftData::SetDodaRerozos},
    {"PowerXP_Track", &SGiftData::SetPowerXP_Track},     {"PowerXP_Tower", &SGiftData::SetPowerXP_Tower},
    {"PowerXP_Quib", &SGiftData::SetPowerXP_Quib},       {"PowerXP_Sabotage", &SGiftData::SetPowerXP_Sabotage},
    {"PowerXP_Economy", &SGiftData::SetPowerXP_Economy}, {"PowerXP_Universal", &SGiftData::SetPowerXP_Universal},
};
struct SGiftTextReward
{
    const char* name;
    GiftTextSetter set;
};
constexpr SGiftTextReward kGiftTextRewards[] = {
    {"ChatPack", &SGiftData::SetChatPack},
    {"TowerSkin", &SGiftData::SetTowerSkin},
    {"ProjectileSkin", &SGiftData::SetProjectileSkin},
    {"QuibDecal", &SGiftData::SetQuibDecal},
    {"ProfileSkin", &SGiftData::SetProfileSkin},
    {"GuildSymbol", &SGiftData::SetGuildSymbol},
};

// Stores the entry's reward in the gift; an unknown name stores nothing.
void ReadGiftReward(const GiftJson& entry, const std::string& name, SGiftData& gift)
{
    for (const SGiftIntReward& reward : kGiftIntRewards)
        if (name == reward.name)
            return (gift.*reward.set)(ReadGiftCount(RequireGiftKey(entry, "value"), "value"));
    for (const SGiftU64Reward& reward : kGiftU64Rewards)
        if (name == reward.name)
            return (gift.*reward.set)(ReadGiftUnsignedCount(RequireGiftKey(entry, "value"), "value"));
    for (const SGiftTextReward& reward : kGiftTextRewards)
        if (name == reward.name)
            return (gift.*reward.set)(ReadGiftText(RequireGiftKey(entry, "value"), "value"));
    if (name == "Card")
        return gift.SetCard(ReadGiftText(RequireGiftKey(entry, "value"), "value"));
    if (name == "BATTLESpinReset")
        return gift.SetBattleSpinTimeReset(ReadGiftFlag(RequireGiftKey(entry, "value"), "value") ? 1 : 0);
    if (name == "ClearActiveTournament")
        return gift.SetClearActiveTournament(ReadGiftFlag(RequireGiftKey(entry, "value"), "value"));
    if (name == "ClearActiveOpenTournament")
        return gift.SetClearActiveOpenTournament(ReadGiftFlag(RequireGiftKey(entry, "value"), "value"));
    if (name == "WarchestMult")
        return gift.SetNumWarchestMult(ReadGiftAmount(RequireGiftKey(entry, "value"), "value"));
    if (name == "PowerXP_Multiplier")
    {
        const GiftJson& value = RequireGiftKey(entry, "value");
        if (!value.is_object())
            throw JSON_IncompatibleTypeException("value", "is not an object");
        const auto wins = value.find("PowerXP_MultiplierWins");
        const int count = wins == value.end() ? 0 : ReadGiftCount(*wins, "PowerXP_MultiplierWins");
        if (count <= 0)
            return;
        const auto multiplier = value.find("PowerXP_MultiplierValue");
        const float times = multiplier == value.end() ? 1.0f : ReadGiftAmount(*multiplier, "PowerXP_MultiplierValue");
        return gift.SetPowerXP_Multiplier(PowerMultiplier{times, count});
    }
    if (name.rfind("badge_", 0) == 0)
    {
        const GiftJson& value = RequireGiftKey(entry, "value");
        if (!value.is_object())
            throw JSON_IncompatibleTypeException("value", "is not an object");
        const int64_t count = ReadGiftOptionalInteger(value, "num", 0);
        if (count == 0)
            return;
        if (count < 0)
            throw JSON_PropertyException("num", "is outside 0 to the largest reward");
        NBadges::SBadgeWinData badge;
        badge.id = StringHelper::ToLower(name.substr(6));
        const auto type = value.find("type");
        badge.type = type == value.end() ? std::string() : ReadGiftText(*type, "type");
        const auto country = value.find("country_code");
        badge.cc =
            StringHelper::ToUpper(country == value.end() ? std::string() : ReadGiftText(*country, "country_code"));
        // The message counts ranks from 1, the badge record from 0.
        const int64_t rank = ReadGiftOptionalInteger(value, "rank", -1);
        badge.rank = rank >= 0 ? rank - 1 : -1;
        badge.score = ReadGiftOptionalInteger(value, "score", 0);
        badge.count = count;
        gift.SetBadgeData(badge);
    }
}
} // namespace

CGiftingManager::CGiftingManager() : m_link(DefaultLink()) {}

CGiftingManager::~CGiftingManager() = default;

CGiftingManager::SLink CGiftingManager::DefaultLink()
{
    SLink link;
    link.isSessionOpen = []
    {
        BRManager* manager = BRManager::GetManager();
        BRSession* session = manager ? manager->GetSessionModule() : nullptr;
        return session && session->GetState() == BRSessionStateOpen;
    };
    link.isReachable = [this]
    {
        CApp* app = m_pGamePointers ? m_pGamePointers->m_pApp : nullptr;
        return app && app->GetGoogleReachable() != REACH_NOT_REACHABLE;
    };
    link.timeMS = [] { return BRManager::GetTimeMS(); };
    link.read = [](BRMessagePubsubUserRead& message, BRModuleCallback<BRResponsePubsubUserRead> callback)
    {
        BRManager* manager = BRManager::GetManager();
        BRModules* modules = manager ? manager->GetModules() : nullptr;
        if (!modules)
        {
            BRError error;
            error.m_sReason = "The online services are not running";
            callback(&error, {});
            return;
        }
        modules->PubSub()->Read(message, std::move(callback));
    };
    link.stamps = [this]
    {
        CPlayerProfileV1* profile = m_pGamePointers ? m_pGamePointers->m_pPlayerProfile : nullptr;
        return profile ? &profile->PubSubStamps : nullptr;
    };
    link.gifts = [this]
    {
        CPlayerProfileV1* profile = m_pGamePointers ? m_pGamePointers->m_pPlayerProfile : nullptr;
        return profile ? &profile->BRGifts : nullptr;
    };
    link.saveProfile = [this]
    {
        if (m_pGamePointers && m_pGamePointers->m_pPlayerProfile)
            m_pGamePointers->m_pPlayerProfile->Save(m_pGamePointers->m_pFileIO, {});
    };
    return link;
}

void CGiftingManager::Process(const SGameTime& time)
{
    // 1. The frame's wall-clock seconds; 2. nothing until a poll period has passed.
    const int64_t now = static_cast<int64_t>(time.tWallClock);
    if (now < m_iLastPollTime + m_iPollInterval)
        return;
    // 3. Any attempt, even one that stops below, waits a full period for the next.
    m_iLastPollTime = now;
    // 4. Only with the session open; 5. only with the network reachable.
    if (!m_link.isSessionOpen() || !m_link.isReachable())
        return;
    // 6. One read at a time; a read past its deadline is given up.
    if (m_bBusy)
    {
        if (now - m_iReadStartTime < kReadDeadlineSeconds)
            return;
        LOG_ERROR("The gift channel read got no answer in %lld s; asking again",
                  static_cast<long long>(kReadDeadlineSeconds));
    }
    std::map<std::string, uint64_t>* stamps = m_link.stamps();
    if (!stamps)
        return;
    m_bBusy = true;
    m_iReadStartTime = now;
    // 7. Ask for what came after the stamp, making one first when there is none.
    BRMessagePubsubUserRead message;
    message.channel = kChannel;
    uint64_t& stamp = (*stamps)[kChannel];
    if (stamp == 0)
    {
        stamp = static_cast<uint64_t>(m_link.timeMS());
        m_link.saveProfile();
    }
    message.lastUpdated = stamp;
    // 8. Send; a reply to an earlier, given-up read is dropped.
    const uint64_t serial = ++m_iReadSerial;
    std::weak_ptr<int> alive = m_pToken;
    m_link.read(message,
                [this, alive, serial](const BRError* error, BRResponsePubsubUserRead reply)
                {
                    if (alive.expired() || serial != m_iReadSerial)
                        return;
                    ReadFinishedGiftChannel(error, std::move(reply));
                });
}

void CGiftingManager::SetStartingTimestamp()
{
    std::map<std::string, uint64_t>* stamps = m_link.stamps();
    if (!stamps)
        return;
    uint64_t& stamp = (*stamps)[kChannel];
    if (stamp != 0)
        return;
    stamp = static_cast<uint64_t>(m_link.timeMS());
    m_link.saveProfile();
}

void CGiftingManager::ReadFinishedGiftChannel(const BRError* error, BRResponsePubsubUserRead reply)
{
    // 1. The read is over, whatever it brought.
    m_bBusy = false;
    // 2. A failed read leaves the stamp for the next attempt.
    if (error)
    {
        LOG_ERROR("There was an error reading gift channel (%s): %s", error->m_sTypeText.c_str(),
                  error->m_sReason.c_str());
        return;
    }
    // 3. Nothing new: nothing to store.
    const BRResponsePubsubUserReadChannel& channel = reply.channel;
    if (channel.messages.empty())
        return;
    // Only the channel that was asked for moves its stamp.
    if (channel.channel != kChannel)
    {
        LOG_ERROR("A gift channel read answered for the channel \"%s\"; ignored", channel.channel.c_str());
        return;
    }
    std::map<std::string, uint64_t>* stamps = m_link.stamps();
    if (!stamps)
        return;
    // 4. The stamp only moves forward, so no message is read twice: the channel answers from the
    // stamp on, so the message that set it comes again and is already the player's.
    uint64_t& stamp = (*stamps)[kChannel];
    const uint64_t seenUpTo = stamp;
    stamp = std::max(stamp, channel.latestMessageCreatedAt);
    // 5. The gift messages of the services' own account, in order.
    for (const BRResponsePubsubUserReadChannelMessage& message : channel.messages)
    {
        if (message.type != 2 || (seenUpTo != 0 && message.createdAt <= seenUpTo))
            continue;
        if (message.sender != Gifting::Settings::sSystemSender)
        {
            LOG_WARNING("Ignored a gift message from \"%s\", not from the services", message.sender.c_str());
            continue;
        }
        HandleGift(BRModulePubSub::GenerateMessageType2(message), message.createdAt);
    }
    // 6. Keep the stamp and the gifts.
    m_link.saveProfile();
}

void CGiftingManager::HandleGift(const BRResponsePubSubUserReadMessageType2& gift, uint64_t createdAt)
{
    std::vector<SGiftData>* gifts = m_link.gifts();
    if (!gifts)
        return;
    for (const GiftJson& entry : gift.currencies)
    {
        try
        {
            // 1. The entry and its name; 2. a fresh record at the message's time.
            if (!entry.is_object())
                throw JSON_IncompatibleTypeException("currencies", "an entry is not an object");
            const std::string name = ReadGiftText(RequireGiftKey(entry, "name"), "name");
            SGiftData record;
            record.SetTimestamp(createdAt);
            // 3. to 6. The reward by its name.
            ReadGiftReward(entry, name, record);
            // 7. A record that grants something takes the message's text and its digest.
            if (record.Empty())
                continue;
            record.SetMessage(gift.message);
            record.SetId(GetGiftHash(record));
            const bool known = std::any_of(gifts->begin(), gifts->end(),
                                           [&record](const SGiftData& held) { return held.m_id == record.m_id; });
            if (known)
            {
                LOG_WARNING("Ignored a gift already waiting (%s)", record.m_id.c_str());
                continue;
            }
            gifts->push_back(record);
        }
        catch (const JSON_PropertyException& error)
        {
            // 8. A faulty entry is dropped; the others still count.
            LOG_ERROR("Error reading gift reward: %s", error.what());
        }
    }
}

std::string CGiftingManager::GetGiftHash(const SGiftData& gift)
{
    // The canonical text, so that the same gift gives the same digest wherever it is computed.
    const GiftJson object = GiftJson::parse(SGiftData::Serialize(gift, false).dump());
    const std::string text = HashHelper::ValueToHexString(Gifting::Settings::uDigestPrefix) +
                             CJSONCanonicalWriter::Write(object) +
                             HashHelper::ValueToHexString(Gifting::Settings::uDigestSuffix);
    return HashHelper::MD5String(text, 16);
}
