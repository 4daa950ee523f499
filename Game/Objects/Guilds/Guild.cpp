#include "Game/Objects/Guilds/Guild.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/IO/BaseFileIO.h"
#include "Framework/NewFramework/Math/Random/GlobalRandom.h"
#include "Framework/NewFramework/Networking/BRAPI/BREndpoints.h"
#include "Framework/NewFramework/Networking/BRAPI/BRError.h"
#include "Framework/NewFramework/Networking/BRAPI/BRJSON.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/BRFileClient.h"
#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessageGuild.h"
#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessageUser.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleGuild.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModules.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Framework/NewFramework/Networking/BRAPI/SignedInUser.h"
#include "Game/Objects/Guilds/GuildEvents.h"
#include "Game/Objects/Profile/Guilds/GuildSettings.h"

namespace NGuild
{
namespace
{
uint32_t NextGuildRequestID()
{
    // Main thread only; 0 never names a request.
    static uint32_t s_last = 0;
    if (++s_last == 0)
        ++s_last;
    return s_last;
}

BRModuleGuild* GuildModule()
{
    BRManager* manager = BRManager::GetManager();
    BRModules* modules = manager ? manager->GetModules() : nullptr;
    return modules ? modules->Guild() : nullptr;
}

// A failure event of the operation's type with its default payload.
template <class Event> std::unique_ptr<Event> GuildFailureEvent(uint32_t id)
{
    auto event = std::make_unique<Event>(false, EError::ERR_GUILD_NO_ERROR, "NO ERROR");
    event->uiRequestID = id;
    return event;
}

// The state check of the common path; true when the operation may go on.
template <class Event>
bool GuildStateAllows(CEventManager* events, eREACH_Availability reachability, bool needsSession, uint32_t id)
{
    return CheckValidStateAndSendError(events, GuildFailureEvent<Event>(id), reachability, needsSession);
}

template <class Event> void RefuseGuildArguments(CEventManager* events, uint32_t id, const std::string& text)
{
    SendGuildError(events, GuildFailureEvent<Event>(id), EError::ERR_GUILD_BAD_PARAMETERS, text, true);
}

// Without a module there is no online service at all: the same answer as no session.
template <class Event> bool GuildModuleMissing(CEventManager* events, uint32_t id)
{
    if (GuildModule())
        return false;
    SendGuildError(events, GuildFailureEvent<Event>(id), EError::ERR_GUILD_INTERNAL_NO_LINK, "ZELK SESSION = FALSE",
                   false);
    return true;
}

// The error fields of a reply's event.
void ApplyGuildReply(CGuildEvent& event, const BRError* error, uint32_t id)
{
    event.uiRequestID = id;
    event.bSuccess = error == nullptr;
    event.eError = EError::TryParse(error);
    event.sMessage =
        error ? StringHelper::Format("Code: %d\nType: %s\nReason: %s\nFix: %s", static_cast<int>(error->m_type),
                                     error->m_sTypeText.c_str(), error->m_sReason.c_str(), error->m_sFix.c_str())
              : std::string("ERROR NOT AVAILABLE");
}

std::vector<SGuildInfo> GuildsOfReply(const std::vector<BRResponseGuildInfo>& records)
{
    std::vector<SGuildInfo> guilds;
    guilds.reserve(records.size());
    for (const BRResponseGuildInfo& record : records)
        guilds.emplace_back(record);
    return guilds;
}

// One request's road to the clan module: its number, then its checks in order (state, arguments,
// module); the first that fails answers with the operation's event and closes the request.
template <class Event> class CGuildRequest
{
public:
    CGuildRequest(CEventManager* events, eREACH_Availability reachability, bool needsSession)
        : m_events(events), m_id(NextGuildRequestID())
    {
        m_bOpen = GuildStateAllows<Event>(events, reachability, needsSession, m_id);
    }

    uint32_t ID() const { return m_id; }
    // False once closed; refuses the arguments with the text when `good` is false.
    bool Require(bool good, const std::string& text)
    {
        if (m_bOpen && !good)
        {
            RefuseGuildArguments<Event>(m_events, m_id, text);
            m_bOpen = false;
        }
        return m_bOpen;
    }
    // The permission routes' level check.
    bool RequireLevel(const char* prefix, int32_t level)
    {
        if (m_bOpen && level <= EPermissions::MEMBER)
            return Require(false,
                           StringHelper::Format("%s_ePermissions (%d) can not be less than Permissions::MEMBER (%d)",
                                                prefix, level, static_cast<int>(EPermissions::MEMBER)));
        return m_bOpen;
    }
    // The clan module for an open request; null (and answered) without one.
    BRModuleGuild* Module()
    {
        if (!m_bOpen || GuildModuleMissing<Event>(m_events, m_id))
        {
            m_bOpen = false;
            return nullptr;
        }
        return GuildModule();
    }
    // The reply's callback: the event `make` builds from the reply, with the reply's error fields;
    // with `needsReplySuccess` the reply's own success flag must be set too.
    template <class Reply, class Make> auto Answer(Make make, bool needsReplySuccess = false) const
    {
        return [events = m_events, id = m_id, make, needsReplySuccess](const BRError* error, Reply reply)
        {
            std::unique_ptr<Event> event = make(reply);
            ApplyGuildReply(*event, error, id);
            if constexpr (requires { reply.success; })
                event->bSuccess = event->bSuccess && (!needsReplySuccess || reply.success);
            CEventManager::SendEvent(events, std::move(event));
        };
    }

private:
    CEventManager* m_events;
    uint32_t m_id;
    bool m_bOpen = false;
};

// A clan's entry status is one of the three a clan may have.
bool IsGuildEntryStatus(int32_t status)
{
    return (status & (EStatus::OPEN | EStatus::FILTERED | EStatus::CLOSED)) != 0;
}

// A level from a reply, -1 when it does not fit.
int32_t GuildLevelOfReply(uint64_t level)
{
    return level <= 0x7fffffffu ? static_cast<int32_t>(level) : -1;
}

// One public-file fetch: lives until its last download has answered.
struct SGuildFileFetch
{
    size_t uiCount = 0;
    size_t uiOutstanding = 0;
    size_t uiRead = 0;
    bool bFailed = false;
    std::vector<SGuildInfo> vGuilds;
    uint32_t uiRequestID = 0;
};

void GuildFileAnswered(const std::shared_ptr<SGuildFileFetch>& fetch, CEventManager* events, CBaseFileIO* files,
                       size_t index, bool success, const std::string& folder, const std::string& fileName,
                       const BRError* error)
{
    --fetch->uiOutstanding;
    if (fetch->bFailed)
        return;
    auto fail = [&](EError::Enum code, const std::string& text)
    {
        fetch->bFailed = true;
        SendGuildError(events, GuildFailureEvent<CFetchGuildsResultEvent>(fetch->uiRequestID), code, text, true);
    };
    // The download failed. Without a service error there is still no clan: a failure whose code
    // read as "no error" would pass for an empty answer, so it is a bad response.
    if (error || !success)
    {
        CFetchGuildsResultEvent probe(false, EError::ERR_GUILD_NO_ERROR, "");
        ApplyGuildReply(probe, error, fetch->uiRequestID);
        if (probe.eError == EError::ERR_GUILD_NO_ERROR)
            fail(EError::ERR_GUILD_BAD_RESPONSE, "FetchGuildsFileCallback() - the clan's file could not be downloaded");
        else
            fail(probe.eError, probe.sMessage);
        return;
    }
    // The downloaded copy.
    const std::string path = StringHelper::Format("%s/%s", folder.c_str(), fileName.c_str());
    std::unique_ptr<IFile> file = files ? files->OpenFile(path, files->m_cachePolicy, eFileOpenMode_Read) : nullptr;
    std::string text;
    if (!file || !file->ReadString(text))
    {
        fail(EError::ERR_GUILD_BAD_RESPONSE,
             StringHelper::Format("FetchGuildsFileCallback() - Couldn't open Public profile file (%s)", path.c_str()));
        return;
    }
    BRResponseGuildInfo record;
    const bool parsed = !text.empty() && BRJSON::ReadText(text, [&record](const JSONObject& object)
                                                          { return BRJSON::TryParse(record, object); });
    if (!parsed)
    {
        fail(EError::ERR_GUILD_BAD_RESPONSE, "FetchGuildsFileCallback() - sGuildInfoJSON cannot be parsed");
        return;
    }
    fetch->vGuilds[index] = SGuildInfo(record);
    if (++fetch->uiRead < fetch->uiCount)
        return;
    // Judged by its code and list: a file fetch never reports success itself.
    auto event = std::make_unique<CFetchGuildsResultEvent>(false, EError::ERR_GUILD_NO_ERROR, "ERROR NOT AVAILABLE",
                                                           std::move(fetch->vGuilds));
    event->uiRequestID = fetch->uiRequestID;
    CEventManager::SendEvent(events, std::move(event));
}

uint32_t FetchGuildFiles(CEventManager* events, CBaseFileIO* files, const std::vector<std::string>& guildIDs,
                         uint32_t requestID);

bool IsGuildSearchSpecial(char c)
{
    switch (c)
    {
    case '+':
    case '-':
    case '&':
    case '|':
    case '!':
    case '(':
    case ')':
    case '{':
    case '}':
    case '[':
    case ']':
    case '^':
    case '"':
    case '~':
    case '*':
    case '?':
    case ':':
    case '\\':
    case '/':
        return true;
    default:
        return false;
    }
}
} // namespace

// --- State checks ---

bool CheckGoogleReachable(eREACH_Availability reachability, EError::Enum& code, std::string& text)
{
    if (reachability != REACH_NOT_REACHABLE)
        return true;
    code = EError::ERR_GUILD_INTERNAL_REACHABILITY;
    text = "GOOGLE REACHABLE = FALSE";
    return false;
}

bool CheckZelkSession(EError::Enum& code, std::string& text)
{
    BRManager* manager = BRManager::GetManager();
    BRSession* session = manager ? manager->GetSessionModule() : nullptr;
    if (session && session->GetState() == BRSessionStateOpen)
        return true;
    code = EError::ERR_GUILD_INTERNAL_NO_LINK;
    text = "ZELK SESSION = FALSE";
    return false;
}

bool CheckValidState(eREACH_Availability reachability, bool needsSession, EError::Enum& code, std::string& text)
{
    return CheckGoogleReachable(reachability, code, text) && (!needsSession || CheckZelkSession(code, text));
}

bool CheckValidStateAndSendError(CEventManager* events, std::unique_ptr<CGuildEvent> event,
                                 eREACH_Availability reachability, bool needsSession)
{
    EError::Enum code = EError::ERR_GUILD_NO_ERROR;
    std::string text;
    if (CheckValidState(reachability, needsSession, code, text))
        return true;
    SendGuildError(events, std::move(event), code, text, false);
    return false;
}

void SendGuildError(CEventManager* events, std::unique_ptr<CGuildEvent> event, EError::Enum code,
                    const std::string& text, bool assert)
{
    if (!event)
        return;
    event->bSuccess = false;
    event->eError = code;
    event->sMessage = text;
    const std::string line = "Game/Objects/Profile/Guilds/Guild: " + text;
    if (assert)
        BR_ASSERT(false, line.c_str());
    else
        LOG_ERROR("%s", line.c_str());
    CEventManager::SendEvent(events, std::move(event));
}

// --- Search text ---

std::string EscapeSearchText(const std::string& text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text)
    {
        if (IsGuildSearchSpecial(c))
            escaped += '\\';
        escaped += c;
    }
    // A word that reads as an operator is taken as a word.
    if (escaped == "AND" || escaped == "OR" || escaped == "NOT")
        escaped.insert(escaped.begin(), '\\');
    return escaped;
}

bool IsValidGuildID(const std::string& guildID)
{
    if (guildID.empty() || guildID.size() > 64)
        return false;
    for (const char c : guildID)
    {
        const bool word =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!word)
            return false;
    }
    return true;
}

std::string ConstructSearchQuery(int32_t statusMask, const std::string& name, bool showFull, bool random,
                                 const std::string& guildID)
{
    return ConstructSearchQuery(statusMask, name, showFull, random, guildID, random ? CGlobalRandom::Rand() : 0);
}

std::string ConstructSearchQuery(int32_t statusMask, const std::string& name, bool showFull, bool random,
                                 const std::string& guildID, int32_t draw)
{
    std::vector<std::string> terms;
    // 1. The statuses asked for, in value order.
    if (statusMask != -1)
    {
        std::string term;
        for (const auto& [value, statusName] : EStatus::GetStrings())
        {
            if ((statusMask & value) == 0)
                continue;
            term += term.empty() ? "(" : " OR ";
            term += "status:" + statusName;
        }
        if (!term.empty())
            terms.push_back(term + ")");
    }
    // 2. The name's words, wildcards only at the very start and end; each word escaped.
    if (!name.empty())
    {
        std::vector<std::string> words;
        StringHelper::Split(name, " ", words);
        std::string term;
        for (size_t i = 0; i < words.size(); ++i)
        {
            if (i > 0)
                term += " AND ";
            term += (i == 0 ? "*" : "") + EscapeSearchText(words[i]) + (i + 1 == words.size() ? "*" : "");
        }
        if (words.empty())
            term = "**";
        terms.push_back("name:(" + term + ")");
    }
    // 3. Full clans left out.
    if (!showFull)
        terms.push_back("full:false");
    // 4. The clan id, and a random part of one, padded to its digits.
    if (!guildID.empty() || random)
    {
        std::string term = EscapeSearchText(guildID);
        if (random)
        {
            const uint32_t digits =
                std::min(std::max(SSettings::uiRandGuildDigits, 1u), SSettings::kMaxRandGuildDigits);
            int64_t modulus = 1;
            for (uint32_t i = 0; i < digits; ++i)
                modulus *= 10;
            const int64_t number = static_cast<int64_t>(draw < 0 ? -static_cast<int64_t>(draw) : draw) % modulus;
            if (!guildID.empty())
                term += " OR ";
            term += StringHelper::Format("*%0*lld*", static_cast<int>(digits), static_cast<long long>(number));
        }
        terms.push_back("guildID:(" + term + ")");
    }
    // 5. Nothing asked: everything.
    if (terms.empty())
        return "*";
    std::string query;
    for (size_t i = 0; i < terms.size(); ++i)
        query += (i > 0 ? " AND " : "") + terms[i];
    return query;
}

// --- Operations ---

uint32_t CreateGuild(CEventManager* events, eREACH_Availability reachability, const SGuildInfo& guild)
{
    using Event = CCreateGuildResultEvent;
    CGuildRequest<Event> request(events, reachability, true);
    request.Require(!guild.sGuildName.empty(), "CreateGuild() - _sGuildInfo.sGuildName can not be empty string");
    request.Require(IsGuildEntryStatus(guild.eStatus),
                    "CreateGuild() - _sGuildInfo.eStatus must be either OPEN, FILTERED, or CLOSED");
    BRModuleGuild* module = request.Module();
    if (!module)
        return request.ID();
    BRMessageGuildCreate message;
    message.name = guild.sGuildName;
    message.status = EStatus::Serialise(guild.eStatus);
    message.maximumMembers = SSettings::uiMaxMembers;
    message.tagline = guild.sMetadata.ToJSON();
    module->Create(message, request.template Answer<BRResponseGuildCreate>(
                                [](const BRResponseGuildCreate& reply) {
                                    return std::make_unique<Event>(false, EError::ERR_GUILD_NO_ERROR, "",
                                                                   SGuildInfo(reply.guild));
                                }));
    return request.ID();
}

uint32_t UpdateGuild(CEventManager* events, eREACH_Availability reachability, const SGuildInfo& guild)
{
    using Event = CUpdateGuildResultEvent;
    CGuildRequest<Event> request(events, reachability, true);
    request.Require(!guild.sGuildID.empty(), "UpdateGuild() - _sGuildInfo.sGuildID can not be empty string");
    request.Require(!guild.sGuildName.empty(), "UpdateGuild() - _sGuildInfo.sGuildName can not be empty string");
    request.Require(IsGuildEntryStatus(guild.eStatus),
                    "UpdateGuild() - _sGuildInfo.eStatus must be either OPEN, FILTERED, or CLOSED");
    BRModuleGuild* module = request.Module();
    if (!module)
        return request.ID();
    BRMessageGuildUpdate message;
    message.guildID = guild.sGuildID;
    message.name = guild.sGuildName;
    message.status = EStatus::Serialise(guild.eStatus);
    message.maximumMembers = SSettings::uiMaxMembers;
    message.tagline = guild.sMetadata.ToJSON();
    module->Update(message, request.template Answer<BRResponseGuildUpdate>(
                                [](const BRResponseGuildUpdate& reply) {
                                    return std::make_unique<Event>(false, EError::ERR_GUILD_NO_ERROR, "",
                                                                   SGuildInfo(reply.guild));
                                }));
    return request.ID();
}

uint32_t FindGuilds(CEventManager* events, eREACH_Availability reachability, int32_t page, bool showFull,
                    int32_t statusMask, const std::string& name, const std::string& guildID)
{
    using Event = CFindGuildsResultEvent;
    CGuildRequest<Event> request(events, reachability, true);
    request.Require(page >= 0, "FindGuilds() - _iPage can not be negative");
    BRModuleGuild* module = request.Module();
    if (!module)
        return request.ID();
    BRMessageGuildSearch message;
    message.searchQuery = ConstructSearchQuery(statusMask, name, showFull, name.empty(), guildID);
    message.limit = kGuildSearchPageSize;
    message.offset = static_cast<uint64_t>(page) * kGuildSearchPageSize;
    module->Search(message, request.template Answer<BRResponseGuildSearch>(
                                [page](const BRResponseGuildSearch& reply)
                                {
                                    // The page count in single precision, as the screens have always had it.
                                    const auto pages = static_cast<uint64_t>(std::ceil(
                                        static_cast<float>(reply.total) / static_cast<float>(kGuildSearchPageSize)));
                                    return std::make_unique<Event>(false, EError::ERR_GUILD_NO_ERROR, "",
                                                                   GuildsOfReply(reply.guilds), pages, page);
                                }));
    return request.ID();
}

uint32_t FetchGuilds(CEventManager* events, eREACH_Availability reachability, CBaseFileIO* files,
                     const std::vector<std::string>& guildIDs, bool useService)
{
    using Event = CFetchGuildsResultEvent;
    CGuildRequest<Event> request(events, reachability, useService);
    if (!request.Require(!guildIDs.empty(), "FetchGuilds() - _sGuildIDs can not be empty vector"))
        return request.ID();
    if (!useService)
    {
        // The ids name files: only well-formed ones go into a path.
        const bool wellFormed = std::all_of(guildIDs.begin(), guildIDs.end(), IsValidGuildID);
        if (request.Require(wellFormed, "FetchGuilds() - _sGuildIDs holds an id that is no clan id"))
            FetchGuildFiles(events, files, guildIDs, request.ID());
        return request.ID();
    }
    BRModuleGuild* module = request.Module();
    if (!module)
        return request.ID();
    BRMessageGuildGetIdMulti message;
    message.guildIDs = guildIDs;
    module->MultipleGet(message, request.template Answer<BRResponseGuildGetIdMulti>(
                                     [](const BRResponseGuildGetIdMulti& reply) {
                                         return std::make_unique<Event>(false, EError::ERR_GUILD_NO_ERROR, "",
                                                                        GuildsOfReply(reply.guilds));
                                     }));
    return request.ID();
}

uint32_t FetchGuildsByFile(CEventManager* events, CBaseFileIO* files, const std::vector<std::string>& guildIDs)
{
    return FetchGuildFiles(events, files, guildIDs, NextGuildRequestID());
}

namespace
{
uint32_t FetchGuildFiles(CEventManager* events, CBaseFileIO* files, const std::vector<std::string>& guildIDs,
                         uint32_t requestID)
{
    // 1. The context of the fetch.
    auto fetch = std::make_shared<SGuildFileFetch>();
    fetch->uiCount = guildIDs.size();
    fetch->uiOutstanding = guildIDs.size();
    fetch->vGuilds.resize(guildIDs.size());
    fetch->uiRequestID = requestID;
    BRManager* manager = BRManager::GetManager();
    BRSession* session = manager ? manager->GetSessionModule() : nullptr;
    const int cluster = session ? session->GetServerCluster() : BRCLUSTER_LIVE;
    const int appID = manager ? manager->GetAppID() : 0;
    // 2. Every download at once.
    for (size_t index = 0; index < guildIDs.size(); ++index)
    {
        const std::string& guildID = guildIDs[index];
        if (!IsValidGuildID(guildID))
        {
            GuildFileAnswered(fetch, events, files, index, false, std::string(), std::string(), nullptr);
            continue;
        }
        const std::string url = BREndpoints::GetPublicFileUrl(
            cluster, BRCHANNEL_PRIORITY, StringHelper::Format("appdocs/%d", appID), "guilds", guildID);
        // A download that cannot start never calls back: it is answered here as a failure.
        auto answered = std::make_shared<bool>(false);
        const bool started = BRFileClient::s_Instance.Download(
            url,
            [fetch, events, files, index, answered](bool success, const std::string& folder,
                                                    const std::string& fileName, const BRError* error)
            {
                *answered = true;
                GuildFileAnswered(fetch, events, files, index, success, folder, fileName, error);
            },
            SHttpTimeoutOptions{}, false, false);
        if (!started && !*answered)
            GuildFileAnswered(fetch, events, files, index, false, std::string(), std::string(), nullptr);
    }
    return fetch->uiRequestID;
}
} // namespace

uint32_t CheckGuildName(CEventManager* events, eREACH_Availability reachability, const std::string& name)
{
    using Event = CCheckGuildNameResultEvent;
    CGuildRequest<Event> request(events, reachability, true);
    BRModuleGuild* module = request.Module();
    if (!module)
        return request.ID();
    BRMessageGuildValidName message;
    message.name = name;
    module->ValidateName(message, request.template Answer<BRResponseGuildValidName>(
                                      [name](const BRResponseGuildValidName& reply) {
                                          return std::make_unique<Event>(false, EError::ERR_GUILD_NO_ERROR, "", name,
                                                                         reply.isAvailable, reply.isProfane);
                                      }));
    return request.ID();
}

uint32_t JoinGuild(CEventManager* events, eREACH_Availability reachability, const std::string& guildID)
{
    using Event = CJoinGuildResultEvent;
    CGuildRequest<Event> request(events, reachability, true);
    request.Require(!guildID.empty(), "JoinGuild() - _sGuildID can not be empty string");
    BRModuleGuild* module = request.Module();
    if (!module)
        return request.ID();
    BRMessageGuildMembersJoin message;
    message.guildID = guildID;
    module->Join(message, request.template Answer<BRResponseGuildMembersJoin>(
                              [](const BRResponseGuildMembersJoin& reply) {
                                  return std::make_unique<Event>(false, EError::ERR_GUILD_NO_ERROR, "",
                                                                 GuildLevelOfReply(reply.joinStatus));
                              }));
    return request.ID();
}

uint32_t LeaveGuild(CEventManager* events, eREACH_Availability reachability, const std::string& guildID,
                    bool allowDisband)
{
    using Event = CLeaveGuildResultEvent;
    CGuildRequest<Event> request(events, reachability, true);
    request.Require(!guildID.empty(), "LeaveGuild() - _sGuildID can not be empty string");
    BRModuleGuild* module = request.Module();
    if (!module)
        return request.ID();
    BRMessageGuildMembersRemove message;
    message.guildID = guildID;
    message.brapiID = SignedInUserID();
    message.allowDisband = allowDisband;
    module->RemoveMember(message,
                         request.template Answer<BRResponseGuildMembersRemove>(
                             [](const BRResponseGuildMembersRemove& reply)
                             { return std::make_unique<Event>(false, EError::ERR_GUILD_NO_ERROR, "", reply.brapiID); },
                             true));
    return request.ID();
}

uint32_t FetchMembers(CEventManager* events, eREACH_Availability reachability, const std::string& guildID,
                      uint64_t limit, const std::vector<std::string>& memberIDs)
{
    using Event = CFetchMembersResultEvent;
    CGuildRequest<Event> request(events, reachability, true);
    request.Require(!guildID.empty(), "FetchMembers() - _sGuildID can not be empty string");
    BRModuleGuild* module = request.Module();
    if (!module)
        return request.ID();
    if (!memberIDs.empty())
    {
        BRMessageGuildMembersFind message;
        message.guildID = guildID;
        message.brapiIDs = memberIDs;
        module->FindMembers(message, request.template Answer<BRResponseGuildMembersFind>(
                                         [](const BRResponseGuildMembersFind& reply)
                                         {
                                             std::map<std::string, SMemberInfo> members;
                                             for (const auto& [key, record] : reply.members)
                                                 members[key] = SMemberInfo(record);
                                             return std::make_unique<Event>(false, EError::ERR_GUILD_NO_ERROR, "",
                                                                            std::move(members));
                                         }));
        return request.ID();
    }
    BRMessageGuildMembersList message;
    message.guildID = guildID;
    message.limit = limit;
    message.offset = 0;
    module->ListMembers(message, request.template Answer<BRResponseGuildMembersList>(
                                     [](const BRResponseGuildMembersList& reply)
                                     {
                                         std::map<std::string, SMemberInfo> members;
                                         for (const BRResponseGuildMemberInfo& record : reply.members)
                                             members[record.brapiID] = SMemberInfo(record);
                                         return std::make_unique<Event>(false, EError::ERR_GUILD_NO_ERROR, "",
                                                                        std::move(members));
                                     }));
    return request.ID();
}

uint32_t RemoveMember(CEventManager* events, eREACH_Availability reachability, const std::string& guildID,
                      const std::string& memberID)
{
    using Event = CRemoveMemberResultEvent;
    CGuildRequest<Event> request(events, reachability, true);
    request.Require(!guildID.empty(), "RemoveMember() - _sGuildID can not be empty string");
    request.Require(!memberID.empty(), "RemoveMember() - _sMemberID can not be empty string");
    BRModuleGuild* module = request.Module();
    if (!module)
        return request.ID();
    BRMessageGuildMembersRemove message;
    message.guildID = guildID;
    message.brapiID = memberID;
    message.allowDisband = false;
    module->RemoveMember(message,
                         request.template Answer<BRResponseGuildMembersRemove>(
                             [](const BRResponseGuildMembersRemove& reply)
                             { return std::make_unique<Event>(false, EError::ERR_GUILD_NO_ERROR, "", reply.brapiID); },
                             true));
    return request.ID();
}

uint32_t AcceptMember(CEventManager* events, eREACH_Availability reachability, const std::string& guildID,
                      const std::string& memberID, bool accept)
{
    using Event = CAcceptMemberResultEvent;
    CGuildRequest<Event> request(events, reachability, true);
    request.Require(!guildID.empty(), "AcceptMember() - _sGuildID can not be empty string");
    request.Require(!memberID.empty(), "AcceptMember() - _sMemberID can not be empty string");
    BRModuleGuild* module = request.Module();
    if (!module)
        return request.ID();
    BRMessageGuildMembersAccept message;
    message.guildID = guildID;
    message.brapiID = memberID;
    message.accept = accept;
    module->AcceptMember(message,
                         request.template Answer<BRResponseGuildMembersAccept>(
                             [memberID](const BRResponseGuildMembersAccept&)
                             { return std::make_unique<Event>(false, EError::ERR_GUILD_NO_ERROR, "", memberID); },
                             true));
    return request.ID();
}

uint32_t AcceptMemberMulti(CEventManager* events, eREACH_Availability reachability, const std::string& guildID,
                           const std::vector<std::string>& memberIDs, bool accept)
{
    using Event = CAcceptMemberMultiResultEvent;
    CGuildRequest<Event> request(events, reachability, true);
    request.Require(!guildID.empty(), "AcceptMember() - _sGuildID can not be empty string");
    request.Require(!memberIDs.empty(), "AcceptMember() - _sMemberIDs can not be empty vector");
    BRModuleGuild* module = request.Module();
    if (!module)
        return request.ID();
    BRMessageGuildMembersAcceptMulti message;
    message.guildID = guildID;
    message.brapiIDs = memberIDs;
    message.accept = accept;
    module->AcceptMemberMulti(message, request.template Answer<BRResponseGuildMembersAcceptMulti>(
                                           [](const BRResponseGuildMembersAcceptMulti& reply)
                                           {
                                               return std::make_unique<Event>(false, EError::ERR_GUILD_NO_ERROR, "",
                                                                              reply.acceptedMembers,
                                                                              reply.rejectedMembers);
                                           }));
    return request.ID();
}

uint32_t AddPermissions(CEventManager* events, eREACH_Availability reachability, const std::string& guildID,
                        const std::string& memberID, int32_t level)
{
    using Event = CAddPermissionsResultEvent;
    CGuildRequest<Event> request(events, reachability, true);
    request.Require(!guildID.empty(), "AddPermissions() - _sGuildID can not be empty string");
    request.Require(!memberID.empty(), "AddPermissions() - _sMemberID can not be empty string");
    request.RequireLevel("AddPermissions() - ", level);
    BRModuleGuild* module = request.Module();
    if (!module)
        return request.ID();
    BRMessageGuildMembersPermissions message;
    message.guildID = guildID;
    message.brapiID = memberID;
    message.permissions = static_cast<uint64_t>(level);
    module->AddPermissions(message, request.template Answer<BRResponseGuildMembersPermissions>(
                                        [memberID](const BRResponseGuildMembersPermissions& reply)
                                        {
                                            return std::make_unique<Event>(false, EError::ERR_GUILD_NO_ERROR, "",
                                                                           GuildLevelOfReply(reply.newPermission),
                                                                           memberID);
                                        },
                                        true));
    return request.ID();
}

uint32_t RemovePermissions(CEventManager* events, eREACH_Availability reachability, const std::string& guildID,
                           const std::string& memberID, int32_t level)
{
    using Event = CRemovePermissionsResultEvent;
    CGuildRequest<Event> request(events, reachability, true);
    request.Require(!guildID.empty(), "RemovePermissions() - _sGuildID can not be empty string");
    request.Require(!memberID.empty(), "RemovePermissions() - _sMemberID can not be empty string");
    request.RequireLevel("RemovePermissions() - ", level);
    BRModuleGuild* module = request.Module();
    if (!module)
        return request.ID();
    BRMessageGuildMembersPermissions message;
    message.guildID = guildID;
    message.brapiID = memberID;
    message.permissions = static_cast<uint64_t>(level);
    module->RemovePermissions(message, request.template Answer<BRResponseGuildMembersPermissions>(
                                           [memberID](const BRResponseGuildMembersPermissions& reply)
                                           {
                                               return std::make_unique<Event>(false, EError::ERR_GUILD_NO_ERROR, "",
                                                                              GuildLevelOfReply(reply.newPermission),
                                                                              memberID);
                                           },
                                           true));
    return request.ID();
}

uint32_t UpdateOwner(CEventManager* events, eREACH_Availability reachability, const std::string& guildID,
                     const std::string& newOwnerID, int32_t oldOwnerLevel)
{
    using Event = CUpdateOwnerResultEvent;
    CGuildRequest<Event> request(events, reachability, true);
    request.Require(!guildID.empty(), "UpdateOwner() - _sGuildID can not be empty string");
    request.Require(!newOwnerID.empty(), "UpdateOwner() - _sMemberID can not be empty string");
    BRModuleGuild* module = request.Module();
    if (!module)
        return request.ID();
    BRMessageGuildOwnerUpdate message;
    message.guildID = guildID;
    message.newOwnerID = newOwnerID;
    message.oldOwnerPermissions = oldOwnerLevel < 0 ? 0 : static_cast<uint64_t>(oldOwnerLevel);
    module->UpdateOwner(
        message, request.template Answer<BRResponseGuildInfo>(
                     [](const BRResponseGuildInfo& reply)
                     { return std::make_unique<Event>(false, EError::ERR_GUILD_NO_ERROR, "", SGuildInfo(reply)); }));
    return request.ID();
}

uint32_t GetMemberGuild(CEventManager* events, eREACH_Availability reachability, const std::string& userID)
{
    using Event = CGetMemberGuildEvent;
    CGuildRequest<Event> request(events, reachability, true);
    request.Require(!userID.empty(), "GetMemberGuild() - _sUserID can not be empty string");
    BRModuleGuild* module = request.Module();
    if (!module)
        return request.ID();
    BRMessageGuildGetMember message;
    message.brapiID = userID;
    module->GetMemberGuild(message, request.template Answer<BRResponseGuildGetMember>(
                                        [](const BRResponseGuildGetMember& reply)
                                        {
                                            return std::make_unique<Event>(false, EError::ERR_GUILD_NO_ERROR, "",
                                                                           reply.isGuildMember,
                                                                           SGuildInfo(reply.guild));
                                        }));
    return request.ID();
}

// --- Members ---

SMemberInfo* GetMemberInfo(const std::string& memberID, SGuildInfo& guild)
{
    const auto found = guild.mMembers.find(memberID);
    return found == guild.mMembers.end() ? nullptr : &found->second;
}

bool SortByPermissionsScoreDescending(SMemberInfo a, SMemberInfo b)
{
    // 1. Level; 2. keys.
    if (a.ePermissions != b.ePermissions)
        return a.ePermissions > b.ePermissions;
    if (a.iScore != b.iScore)
        return a.iScore > b.iScore;
    // 3. The signed-in player.
    const std::string self = SignedInUserID();
    const bool aSelf = !self.empty() && a.sStats.BRID == self;
    const bool bSelf = !self.empty() && b.sStats.BRID == self;
    if (aSelf != bSelf)
        return aSelf;
    // 4. The player ids, byte by byte.
    return a.sStats.BRID < b.sStats.BRID;
}

bool SortByScoreDescending(const SMemberInfo* a, const SMemberInfo* b)
{
    if (a->iScore != b->iScore)
        return a->iScore > b->iScore;
    return StringHelper::CompareNoCase(a->sStats.Name, b->sStats.Name);
}
} // namespace NGuild
