#include "Http/TournamentIndex.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <vector>

#include <httplib.h>

#include "Http/ApiServer.h"
#include "Http/ServiceDatabase.h"
#include "Http/ServiceReplies.h"

namespace
{
constexpr char kKind[] = "tournament_index";
// What each player has counted on a tournament: {"liked": bool, "viewed": bool} by "<id>#<account>".
constexpr char kCountedKind[] = "tournament_counted";

// Keys the creator may set, and counters anyone may move.
bool IsSettableKey(const std::string& key)
{
    return key == "startAt" || key == "expiresIn" || key == "isPublic";
}

bool IsCounterKey(const std::string& key)
{
    return key == "likes" || key == "views";
}

// The characters of a UTF-8 text (bytes that do not continue one).
size_t CountCharacters(const std::string& text)
{
    return static_cast<size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// Digits only, after an optional sign where one is allowed.
bool IsDecimal(const std::string& text, bool allowSign)
{
    const size_t start = allowSign && !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
    if (text.size() <= start || text.size() > 20)
        return false;
    return std::all_of(text.begin() + static_cast<std::ptrdiff_t>(start), text.end(),
                       [](char c) { return c >= '0' && c <= '9'; });
}

bool ReadSigned(const std::string& text, int64_t& out)
{
    if (!IsDecimal(text, true))
        return false;
    errno = 0;
    out = std::strtoll(text.c_str(), nullptr, 10);
    return errno == 0;
}

// "T" and 12 random hexadecimal digits: no one guesses the next tournament's id, and a player
// types it whole as the code into the join list's field, which takes capitals and is as wide as
// about fifteen of them.
std::string RandomTournamentId()
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::random_device source;
    std::string id = "T";
    for (int i = 0; i < 12; ++i)
        id += kDigits[source() % 16];
    return id;
}

bool ReadUnsigned(const std::string& text, uint64_t& out)
{
    if (!IsDecimal(text, false))
        return false;
    errno = 0;
    out = std::strtoull(text.c_str(), nullptr, 10);
    return errno == 0;
}
} // namespace

CTournamentIndex::CTournamentIndex(CUserStore& users, CServiceDatabase& database) : m_users(users), m_database(database)
{
}

void CTournamentIndex::Register(CApiServer& server)
{
    using Json = nlohmann::json;
    const auto signedIn = [this](std::function<SUserReply(const Json&, const std::string&)> call)
    {
        return [this, call](const Json& request, const std::string& session)
        {
            const std::string caller = m_users.SessionUserID(session);
            return caller.empty() ? ServiceReply::NeedsSession() : call(request, caller);
        };
    };
    server.AddSessionOperation("/utility/es/create",
                               signedIn([this](const Json& r, const std::string& c) { return Create(r, c); }));
    server.AddSessionOperation("/utility/es/update",
                               signedIn([this](const Json& r, const std::string& c) { return Update(r, c); }));
    if (!server.HasTestControls())
        return;
    // Tests list a document as the services list an open's stage tournaments.
    server.Server().Post("/_double/es/tournaments",
                         [this](const httplib::Request& request, httplib::Response& response)
                         {
                             const nlohmann::json payload = nlohmann::json::parse(request.body, nullptr, false);
                             if (!payload.is_object())
                             {
                                 response.status = 400;
                                 return;
                             }
                             std::lock_guard<std::mutex> lock(m_mutex);
                             const SUserReply reply = StoreLocked(payload);
                             response.status = reply.errorType.empty() ? 200 : 500;
                             response.set_content(reply.data.dump(), "application/json");
                         });
    // Tests read a document back as stored.
    server.Server().Get(R"(/_double/es/tournaments/([A-Za-z0-9]{1,32}))",
                        [this](const httplib::Request& request, httplib::Response& response)
                        {
                            std::lock_guard<std::mutex> lock(m_mutex);
                            auto found = m_documents.find(request.matches[1]);
                            if (found == m_documents.end())
                            {
                                response.status = 404;
                                return;
                            }
                            response.set_content(found->second.dump(), "application/json");
                        });
}

void CTournamentIndex::SetMaxDocuments(size_t total)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (total != 0)
        m_maxDocuments = std::min(total, kMaxDocuments);
}

std::string CTournamentIndex::CreatorIn(const nlohmann::json& document)
{
    const auto creator = document.is_object() ? document.find("creator") : document.end();
    return creator != document.end() && creator->is_string() ? creator->get<std::string>() : std::string();
}

void CTournamentIndex::ListLocked(const std::string& id, nlohmann::json document)
{
    const uint64_t serial = ++m_serial;
    m_listed[id] = serial;
    m_byCreator[CreatorIn(document)].insert({serial, id});
    m_documents[id] = std::move(document);
}

bool CTournamentIndex::FreeRoomLocked(const std::string& caller)
{
    // Many accounts of one process may fill the index together: the creator listing the most
    // gives up one summary (an ended one first, else its oldest) while it lists more than the
    // caller would, so another player still lists a tournament.
    const auto own = m_byCreator.find(caller);
    const size_t wanted = (own == m_byCreator.end() ? 0 : own->second.size()) + 1;
    const std::set<std::pair<uint64_t, std::string>>* largest = nullptr;
    for (const auto& [creator, listed] : m_byCreator)
        if (!creator.empty() && creator != caller && creator != kServicesCreator &&
            (!largest || listed.size() > largest->size()))
            largest = &listed;
    if (!largest || largest->size() <= wanted)
        return false;
    std::string victim = largest->begin()->second;
    for (const auto& [serial, id] : *largest)
    {
        const nlohmann::json& document = m_documents.at(id);
        if (document.value("completed", nlohmann::json(false)) == true ||
            document.value("cancelled", nlohmann::json(false)) == true)
        {
            victim = id;
            break;
        }
    }
    // What each player counted on it goes with it.
    CServiceWrite write;
    write.Erase(kKind, victim);
    const std::string prefix = victim + "#";
    auto counted = m_counted.lower_bound(prefix);
    for (auto it = counted; it != m_counted.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it)
        write.Erase(kCountedKind, it->first);
    if (!m_database.Commit(write))
        return false;
    while (counted != m_counted.end() && counted->first.compare(0, prefix.size(), prefix) == 0)
        counted = m_counted.erase(counted);
    const std::string creator = CreatorIn(m_documents.at(victim));
    auto listed = m_byCreator.find(creator);
    listed->second.erase({m_listed.at(victim), victim});
    if (listed->second.empty())
        m_byCreator.erase(listed);
    m_listed.erase(victim);
    m_documents.erase(victim);
    return true;
}

void CTournamentIndex::Load()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_documents.clear();
    m_byCreator.clear();
    m_listed.clear();
    for (const auto& [id, text] : m_database.Records(kKind))
    {
        nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
        if (!document.is_object())
        {
            std::fprintf(stderr, "kesh5-services: skipped the unreadable tournament document %s\n", id.c_str());
            continue;
        }
        ListLocked(id, std::move(document));
    }
    m_counted.clear();
    for (const auto& [key, text] : m_database.Records(kCountedKind))
    {
        const nlohmann::json counted = nlohmann::json::parse(text, nullptr, false);
        if (counted.is_object())
            m_counted[key] = {counted.value("liked", false), counted.value("viewed", false)};
    }
}

std::vector<nlohmann::json> CTournamentIndex::Documents()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<nlohmann::json> documents;
    documents.reserve(m_documents.size());
    for (const auto& [id, document] : m_documents)
        documents.push_back(document);
    return documents;
}

nlohmann::json CTournamentIndex::Document(const std::string& id)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_documents.find(id);
    return found == m_documents.end() ? nlohmann::json() : found->second;
}

std::string CTournamentIndex::CreatorOf(const std::string& id)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_documents.find(id);
    if (found == m_documents.end() || !found->second.is_object())
        return std::string();
    const auto creator = found->second.find("creator");
    return creator != found->second.end() && creator->is_string() ? creator->get<std::string>() : std::string();
}

bool CTournamentIndex::SetServiceKeys(const std::string& id, const nlohmann::json& keys)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_documents.find(id);
    if (found == m_documents.end() || !keys.is_object())
        return false;
    nlohmann::json changed = found->second;
    changed.update(keys);
    CServiceWrite write;
    write.Put(kKind, id, changed.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    if (!m_database.Commit(write))
    {
        std::fprintf(stderr, "kesh5-services: could not keep the changes of tournament %s\n", id.c_str());
        return false;
    }
    found->second = std::move(changed);
    return true;
}

SUserReply CTournamentIndex::Create(const nlohmann::json& request, const std::string& caller)
{
    std::string index;
    auto payload = request.find("payload");
    if (!ServiceReply::ReadText(request, "index", index) || payload == request.end() || !payload->is_object())
        return ServiceReply::BadRequest("A document needs an index and an object");
    if (index != kIndex)
        return ServiceReply::BadRequest("Unknown search index");
    if (payload->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).size() > kMaxDocumentBytes)
        return ServiceReply::BadRequest("The document is too large");
    std::string creator;
    if (!ServiceReply::ReadText(*payload, "creator", creator) || creator != caller)
        return ServiceReply::Refuse("ERR_PERMISSION_DENIED", "A tournament is listed only by its creator");
    // Every browser that lists the tournament shows its creator's name: as long as an account's.
    if (const auto name = payload->find("creatorName");
        name != payload->end() && (!name->is_string() || CountCharacters(name->get<std::string>()) > kMaxCreatorName))
        return ServiceReply::BadRequest("The creator's name is a text of at most 64 characters");
    // An open's stage tournaments are the services' own: a player's names no open.
    const auto open = payload->find("open");
    if (open != payload->end() && open->is_object() &&
        (!open->value("openId", nlohmann::json("")).is_string() || !open->value("openId", std::string()).empty() ||
         !open->value("seasonId", nlohmann::json("")).is_string() || !open->value("seasonId", std::string()).empty()))
        return ServiceReply::Refuse("ERR_PERMISSION_DENIED", "Only the services list a tournament under an open");

    std::lock_guard<std::mutex> lock(m_mutex);
    const auto listed = m_byCreator.find(caller);
    const size_t own = listed == m_byCreator.end() ? 0 : listed->second.size();
    if (own >= kMaxDocumentsPerCreator || (m_documents.size() >= m_maxDocuments && !FreeRoomLocked(caller)))
        return ServiceReply::Refuse("ERR_ES_TOO_MANY_DOCUMENTS", "No more tournaments can be listed",
                                    "Remove an old tournament first");
    // Who plays, how many and whether it has ended follow the tournament's channel, not its creator.
    nlohmann::json document = *payload;
    document.erase("playerIds");
    document.erase("playerNames");
    document["playerCount"] = 0;
    document["isFull"] = false;
    document["completed"] = false;
    document["cancelled"] = false;
    return StoreLocked(document);
}

std::string CTournamentIndex::ListAsServices(const nlohmann::json& summary)
{
    if (!summary.is_object())
        return std::string();
    nlohmann::json document = summary;
    document["creator"] = kServicesCreator;
    std::lock_guard<std::mutex> lock(m_mutex);
    const SUserReply reply = StoreLocked(document);
    return reply.errorType.empty() ? reply.data["document"].value("id", std::string()) : std::string();
}

SUserReply CTournamentIndex::StoreLocked(const nlohmann::json& payload)
{
    std::string id = RandomTournamentId();
    while (m_documents.count(id) != 0)
        id = RandomTournamentId();
    nlohmann::json document = payload;
    document["id"] = id;
    // The counters are the index's own: a new document starts them at 0.
    document["likes"] = 0;
    document["views"] = 0;
    CServiceWrite write;
    write.Put(kKind, id, document.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    if (!m_database.Commit(write))
        return ServiceReply::Refuse("ERR_SERVICE_UNAVAILABLE", "The document could not be stored", "Try again shortly");
    ListLocked(id, document);
    return ServiceReply::Ok({{"document", std::move(document)}});
}

SUserReply CTournamentIndex::Update(const nlohmann::json& request, const std::string& caller)
{
    std::string index;
    std::string id;
    auto modify = request.find("modify");
    if (!ServiceReply::ReadText(request, "index", index) || !ServiceReply::ReadText(request, "id", id) ||
        modify == request.end() || !modify->is_object() || modify->empty())
        return ServiceReply::BadRequest("An update needs an index, an id and the keys to change");
    if (index != kIndex)
        return ServiceReply::BadRequest("Unknown search index");

    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_documents.find(id);
    if (found == m_documents.end())
        return ServiceReply::Refuse("ERR_ES_DOCUMENT_NOT_FOUND", "No such tournament");
    const bool isCreator = found->second.value("creator", std::string()) == caller;

    // Every operation is checked before any is applied.
    nlohmann::json changed = found->second;
    const std::string countedKey = id + "#" + caller;
    const auto before = m_counted.find(countedKey);
    SCounted counted = before == m_counted.end() ? SCounted() : before->second;
    for (const auto& [key, operation] : modify->items())
    {
        if (!operation.is_string())
            return ServiceReply::BadRequest("An operation is a text");
        const std::string text = operation.get<std::string>();
        const std::string verb = text.substr(0, 4);
        const std::string amount = text.size() > 4 ? text.substr(4) : std::string();
        if (verb == "inc:" && IsCounterKey(key))
        {
            // Each player likes a tournament once (and may take it back) and counts a view once:
            // a step of one, up (or down for a like it gave); a repeat changes nothing.
            int64_t delta = 0;
            if (!ReadSigned(amount, delta) || (delta != 1 && !(delta == -1 && key == "likes")))
                return ServiceReply::BadRequest("A player counts a like or a view by one");
            bool& mark = key == "likes" ? counted.liked : counted.viewed;
            if (mark == (delta > 0))
                continue;
            mark = delta > 0;
            const nlohmann::json& current = changed[key];
            const int64_t before =
                current.is_number_unsigned() && current.get<uint64_t>() <= std::numeric_limits<uint32_t>::max()
                    ? current.get<int64_t>()
                    : 0;
            // A counter stays within what a summary holds: never below 0, never past 32 bits.
            const int64_t after = std::clamp<int64_t>(before + delta, 0, std::numeric_limits<uint32_t>::max());
            changed[key] = static_cast<uint64_t>(after);
            continue;
        }
        if (verb == "set:" && IsSettableKey(key))
        {
            if (!isCreator)
                return ServiceReply::Refuse("ERR_PERMISSION_DENIED", "Only the tournament's creator changes it");
            uint64_t value = 0;
            if (!ReadUnsigned(amount, value))
                return ServiceReply::BadRequest("A value is an unsigned whole number");
            if (key == "isPublic")
            {
                if (value > 1)
                    return ServiceReply::BadRequest("A flag is 0 or 1");
                changed[key] = value == 1;
            }
            else
                changed[key] = value;
            continue;
        }
        return ServiceReply::BadRequest("The key " + key + " cannot be changed so");
    }
    CServiceWrite write;
    write.Put(kKind, id, changed.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    write.Put(kCountedKind, countedKey, nlohmann::json{{"liked", counted.liked}, {"viewed", counted.viewed}}.dump());
    if (!m_database.Commit(write))
        return ServiceReply::Refuse("ERR_SERVICE_UNAVAILABLE", "The change could not be stored", "Try again shortly");
    found->second = std::move(changed);
    m_counted[countedKey] = counted;
    return ServiceReply::Ok({{"success", true}});
}
