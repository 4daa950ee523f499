#include "Framework/NewFramework/Platform/Steam/SteamworksAPI.h"

#include <openssl/evp.h>

#include <algorithm>
#include <atomic>
#include <cinttypes>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Platform/Core.h"
#include "Framework/NewFramework/Utilities/Checksums.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"

namespace
{
bool g_bLocalAccount = false;
SteamLocalPurchaseQuestion g_localPurchaseQuestion;
ISteamAPI* g_pLayer = nullptr;
std::atomic<uint64_t> g_uLayerGeneration{1};

// SHA-256 of the text in lower-case hex.
std::string Sha256Hex(const std::string& text)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha256(), nullptr) != 1)
        return std::string();
    std::string hex;
    for (unsigned int i = 0; i < length; ++i)
        hex += StringHelper::Format("%02x", static_cast<unsigned>(digest[i]));
    return hex;
}

// The local account's user: signed in, with the account id derived from the vendor id.
class CLocalSteamUser : public ISteamUser
{
public:
    bool BLoggedOn() override { return true; }
    CSteamID GetSteamID() override { return SteamIDFromAccount(SteamLocalAccountNumber(CCore::GetVendorId())); }
    // The local account has no Steam data folder: storage stays in the user's own folders.
    bool GetUserDataFolder(char* /*buffer*/, int /*size*/) override { return false; }
};

// The local account has a name and no friends, avatars or overlay.
class CLocalSteamFriends : public ISteamFriends
{
public:
    const char* GetPersonaName() override
    {
        m_sName = SteamLocalPersonaName(CCore::GetLocalAccountSecret());
        return m_sName.c_str();
    }
    int GetFriendCount(int /*flags*/) override { return 0; }
    CSteamID GetFriendByIndex(int /*index*/, int /*flags*/) override { return 0; }
    bool HasFriend(CSteamID /*id*/, int /*flags*/) override { return false; }
    const char* GetFriendPersonaName(CSteamID /*id*/) override { return ""; }
    void ActivateGameOverlay(const char* /*dialog*/) override {}
    void ActivateGameOverlayToStore(AppId_t /*appId*/, int /*flag*/) override {}
    void ActivateGameOverlayInviteDialog(CSteamID /*lobby*/) override {}
    int GetLargeFriendAvatar(CSteamID /*id*/) override { return 0; }
    bool SetRichPresence(const char* /*key*/, const char* /*value*/) override { return true; }
    void ClearRichPresence() override {}

private:
    std::string m_sName;
};

class CLocalSteamUtils : public ISteamUtils
{
public:
    AppId_t GetAppID() override { return 0; }
    const char* GetIPCountry() override { return ""; }
    bool GetImageSize(int /*image*/, uint32_t* /*width*/, uint32_t* /*height*/) override { return false; }
    bool GetImageRGBA(int /*image*/, uint8_t* /*buffer*/, int /*size*/) override { return false; }
    bool IsOverlayEnabled() override { return false; }
};

// The local account has no statistics, achievements or leaderboards: its (empty) statistics
// arrive at once, and no leaderboard can be found.
class CLocalSteamUserStats : public ISteamUserStats
{
public:
    bool RequestCurrentStats() override
    {
        UserStatsReceived_t received;
        received.m_nGameID = 0; // the local utilities' application id
        received.m_eResult = 1;
        CSteamCallbackRegistry::Instance().DispatchCallback(UserStatsReceived_t::k_iCallback, &received);
        return true;
    }
    bool GetStat(const char* /*name*/, int32_t* /*value*/) override { return false; }
    bool SetStat(const char* /*name*/, int32_t /*value*/) override { return false; }
    bool SetAchievement(const char* /*name*/) override { return false; }
    bool StoreStats() override { return true; }
    SteamAPICall_t FindLeaderboard(const char* /*name*/) override { return 0; }
    const char* GetLeaderboardName(SteamLeaderboard_t /*leaderboard*/) override { return ""; }
    SteamAPICall_t DownloadLeaderboardEntries(SteamLeaderboard_t /*leaderboard*/, int /*request*/, int /*first*/,
                                              int /*last*/) override
    {
        return 0;
    }
    bool GetDownloadedLeaderboardEntry(SteamLeaderboardEntries_t /*entries*/, int /*index*/,
                                       LeaderboardEntry_t* /*entry*/) override
    {
        return false;
    }
    SteamAPICall_t UploadLeaderboardScore(SteamLeaderboard_t /*leaderboard*/, int /*method*/,
                                          int32_t /*score*/) override
    {
        return 0;
    }
};

class CLocalSteamApps : public ISteamApps
{
public:
    const char* GetCurrentGameLanguage() override { return "english"; }
    int GetDLCCount() override { return 0; }
    bool BGetDLCDataByIndex(int /*index*/, AppId_t* /*appId*/, bool* /*available*/, char* /*name*/,
                            int /*nameSize*/) override
    {
        return false;
    }
    bool BIsDlcInstalled(AppId_t /*appId*/) override { return false; }
};

// The production layer: no Steam client runs here. With the local account on, the user, friends,
// utilities, statistics and apps interfaces answer for that account; lobbies and the browser
// surface stay absent.
class CProductionSteamLayer : public ISteamAPI
{
public:
    bool IsSteamRunning() override { return false; }
    bool Init() override { return g_bLocalAccount; }
    bool IsInitialised() override { return g_bLocalAccount; }
    void Shutdown() override {}
    void RunCallbacks() override {}

    ISteamUser* User() override { return g_bLocalAccount ? &m_user : nullptr; }
    ISteamFriends* Friends() override { return g_bLocalAccount ? &m_friends : nullptr; }
    ISteamUtils* Utils() override { return g_bLocalAccount ? &m_utils : nullptr; }
    ISteamUserStats* UserStats() override { return g_bLocalAccount ? &m_stats : nullptr; }
    ISteamMatchmaking* Matchmaking() override { return nullptr; }
    ISteamApps* Apps() override { return g_bLocalAccount ? &m_apps : nullptr; }
    ISteamHTMLSurface* HTMLSurface() override { return nullptr; }

    // The local account has no overlay: the game asks the player, and the answer is delivered as
    // Steam delivers the overlay's, for that order only.
    void MicroTxnStarted(uint64_t orderId, const std::string& itemId, const std::string& description) override
    {
        if (!g_bLocalAccount)
            return;
        const uint64_t generation = SteamLayerGeneration();
        auto answer = [orderId, generation](bool buy)
        {
            // A layer put in place meanwhile never hears this one's answers.
            if (SteamLayerGeneration() != generation)
                return;
            MicroTxnAuthorizationResponse_t response;
            response.m_unAppID = 0; // the local utilities' application id
            response.m_ulOrderID = orderId;
            response.m_bAuthorized = buy ? 1 : 0;
            CSteamCallbackRegistry::Instance().DispatchCallback(MicroTxnAuthorizationResponse_t::k_iCallback,
                                                                &response);
        };
        if (!g_localPurchaseQuestion)
        {
            LOG_ERROR("No one asks the player to approve order %" PRIu64 ": it is declined", orderId);
            answer(false);
            return;
        }
        g_localPurchaseQuestion(itemId, description, answer);
    }

private:
    CLocalSteamUser m_user;
    CLocalSteamFriends m_friends;
    CLocalSteamUtils m_utils;
    CLocalSteamUserStats m_stats;
    CLocalSteamApps m_apps;
};
} // namespace

ISteamAPI& SteamLayer()
{
    static CProductionSteamLayer production;
    return g_pLayer ? *g_pLayer : production;
}

void SetSteamLayer(ISteamAPI* layer)
{
    g_pLayer = layer;
    ++g_uLayerGeneration;
}

uint64_t SteamLayerGeneration()
{
    return g_uLayerGeneration.load();
}

void SetSteamLocalPurchaseQuestion(SteamLocalPurchaseQuestion question)
{
    g_localPurchaseQuestion = std::move(question);
}

void SetSteamLocalAccount(bool enabled)
{
    g_bLocalAccount = enabled;
}

bool GetSteamLocalAccount()
{
    return g_bLocalAccount;
}

uint32_t SteamLocalAccountNumber(const std::string& vendorId)
{
    const uint32_t number = GetCRCFromData(vendorId.data(), vendorId.size());
    return number == 0 ? 1u : number;
}

std::string SteamLocalPersonaName(const std::string& secret)
{
    // The double makes it the new account's name, and opponents see it in the lobby and the
    // match: two players on one machine must not share it, and it must tell nobody the account
    // number or anything else a login needs.
    return "Player " + StringHelper::ToUpper(Sha256Hex("persona:" + secret).substr(0, 8));
}

std::string SteamLocalAccountProof(const std::string& secret, const std::string& identifier)
{
    return Sha256Hex("login:" + secret + ":" + identifier);
}

CSteamCallbackRegistry& CSteamCallbackRegistry::Instance()
{
    static CSteamCallbackRegistry registry;
    return registry;
}

uint64_t CSteamCallbackRegistry::RegisterCallback(int callbackId, Receiver receiver)
{
    const uint64_t token = m_uNextToken++;
    m_entries.push_back(SEntry{token, callbackId, 0, std::make_shared<Receiver>(std::move(receiver))});
    return token;
}

uint64_t CSteamCallbackRegistry::RegisterCallResult(SteamAPICall_t call, int callbackId, Receiver receiver)
{
    const uint64_t token = m_uNextToken++;
    m_entries.push_back(SEntry{token, callbackId, call, std::make_shared<Receiver>(std::move(receiver))});
    return token;
}

void CSteamCallbackRegistry::Unregister(uint64_t token)
{
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                   [token](const SEntry& entry) { return entry.token == token; }),
                    m_entries.end());
}

void CSteamCallbackRegistry::DispatchCallback(int callbackId, const void* payload)
{
    // Over a copy of the tokens: a receiver may register or drop others, and a dropped one is
    // not called.
    std::vector<uint64_t> tokens;
    for (const SEntry& entry : m_entries)
    {
        if (entry.call == 0 && entry.callbackId == callbackId)
            tokens.push_back(entry.token);
    }
    for (uint64_t token : tokens)
    {
        auto it = std::find_if(m_entries.begin(), m_entries.end(),
                               [token](const SEntry& entry) { return entry.token == token; });
        if (it == m_entries.end())
            continue;
        const std::shared_ptr<Receiver> receiver = it->receiver;
        (*receiver)(payload, false);
    }
}

void CSteamCallbackRegistry::DispatchCallResult(SteamAPICall_t call, int callbackId, const void* payload,
                                                bool ioFailure)
{
    if (call == 0)
        return;
    auto it = std::find_if(m_entries.begin(), m_entries.end(),
                           [call, callbackId](const SEntry& entry)
                           { return entry.call == call && entry.callbackId == callbackId; });
    if (it == m_entries.end())
        return;
    const std::shared_ptr<Receiver> receiver = it->receiver;
    m_entries.erase(it);
    (*receiver)(payload, ioFailure);
}

size_t CSteamCallbackRegistry::CountReceivers(int callbackId) const
{
    return static_cast<size_t>(std::count_if(m_entries.begin(), m_entries.end(),
                                             [callbackId](const SEntry& entry)
                                             { return entry.callbackId == callbackId; }));
}
