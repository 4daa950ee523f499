#include "Http/MatchIndex.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include <httplib.h>
#include <zlib.h>

#include "Http/ApiServer.h"
#include "Http/ServiceDatabase.h"
#include "Http/ServiceReplies.h"

namespace
{
constexpr const char* kKind = "match_index";
// The largest recording served (the relay writes far smaller ones).
constexpr size_t kMaxServedBytes = 64u * 1024 * 1024;

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// One token of a query: a parenthesis, a quoted text or a word (which may hold "field:value").
struct SToken
{
    enum eKind
    {
        Open,
        Close,
        Quoted,
        Word,
    } kind;
    std::string text;
};

bool Tokenise(const std::string& query, std::vector<SToken>& tokens, std::string& error)
{
    size_t at = 0;
    while (at < query.size())
    {
        const char c = query[at];
        if (c == ' ')
        {
            ++at;
            continue;
        }
        if (c == '(' || c == ')')
        {
            tokens.push_back({c == '(' ? SToken::Open : SToken::Close, std::string(1, c)});
            ++at;
            continue;
        }
        if (c == '"')
        {
            std::string text;
            ++at;
            while (at < query.size() && query[at] != '"')
            {
                if (query[at] == '\\' && at + 1 < query.size())
                    ++at;
                text.push_back(query[at++]);
            }
            if (at >= query.size())
            {
                error = "an unclosed quote";
                return false;
            }
            ++at;
            tokens.push_back({SToken::Quoted, std::move(text)});
            continue;
        }
        std::string word;
        while (at < query.size() && query[at] != ' ' && query[at] != '(' && query[at] != ')' && query[at] != '"')
            word.push_back(query[at++]);
        tokens.push_back({SToken::Word, std::move(word)});
    }
    return true;
}

// The value at a dotted path of the record; null when any step is missing.
const nlohmann::json* FieldOf(const nlohmann::json& record, const std::string& path)
{
    const nlohmann::json* at = &record;
    size_t start = 0;
    while (start <= path.size())
    {
        const size_t dot = std::min(path.find('.', start), path.size());
        const std::string step = path.substr(start, dot - start);
        if (!at->is_object())
            return nullptr;
        const auto found = at->find(step);
        if (found == at->end())
            return nullptr;
        at = &*found;
        start = dot + 1;
    }
    return at;
}

std::string TextOf(const nlohmann::json& value)
{
    if (value.is_string())
        return Lower(value.get<std::string>());
    if (value.is_boolean())
        return value.get<bool>() ? "true" : "false";
    if (value.is_number())
        return value.dump();
    return std::string();
}

bool Equals(const nlohmann::json* field, const std::string& wanted)
{
    if (field == nullptr)
        return false;
    if (field->is_array())
        return std::any_of(field->begin(), field->end(),
                           [&wanted](const nlohmann::json& item) { return TextOf(item) == Lower(wanted); });
    return TextOf(*field) == Lower(wanted);
}

// Evaluates the query over one record as it reads it: OR over AND over NOT over terms.
class CQuery
{
public:
    CQuery(std::vector<SToken> tokens, const nlohmann::json& record) : m_tokens(std::move(tokens)), m_record(record) {}

    bool Evaluate(bool& result, std::string& error)
    {
        if (!Or(0, result))
        {
            error = m_error;
            return false;
        }
        if (m_at != m_tokens.size())
        {
            error = "text after the end of the query";
            return false;
        }
        return true;
    }

private:
    bool Fail(const std::string& error)
    {
        if (m_error.empty())
            m_error = error;
        return false;
    }
    bool IsWord(const char* text) const
    {
        return m_at < m_tokens.size() && m_tokens[m_at].kind == SToken::Word && m_tokens[m_at].text == text;
    }

    bool Or(int depth, bool& result)
    {
        if (depth > CMatchIndex::kMaxQueryDepth)
            return Fail("a query nested too deeply");
        if (!And(depth, result))
            return false;
        while (IsWord("OR"))
        {
            ++m_at;
            bool next = false;
            if (!And(depth, next))
                return false;
            result = result || next;
        }
        return true;
    }

    bool And(int depth, bool& result)
    {
        if (!Not(depth, result))
            return false;
        while (IsWord("AND"))
        {
            ++m_at;
            bool next = false;
            if (!Not(depth, next))
                return false;
            result = result && next;
        }
        return true;
    }

    bool Not(int depth, bool& result)
    {
        if (!IsWord("NOT"))
            return Primary(depth, result);
        ++m_at;
        if (depth + 1 > CMatchIndex::kMaxQueryDepth)
            return Fail("a query nested too deeply");
        if (!Not(depth + 1, result))
            return false;
        result = !result;
        return true;
    }

    bool Primary(int depth, bool& result)
    {
        if (m_at >= m_tokens.size())
            return Fail("a query that ends early");
        if (m_tokens[m_at].kind == SToken::Open)
        {
            ++m_at;
            if (!Or(depth + 1, result))
                return false;
            if (m_at >= m_tokens.size() || m_tokens[m_at].kind != SToken::Close)
                return Fail("an unclosed parenthesis");
            ++m_at;
            return true;
        }
        if (m_tokens[m_at].kind != SToken::Word)
            return Fail("a value without its field");
        const std::string word = m_tokens[m_at++].text;
        const size_t colon = word.find(':');
        if (colon == std::string::npos || colon == 0)
            return Fail("a term without its field: " + word);
        const std::string field = word.substr(0, colon);
        const std::string value = word.substr(colon + 1);
        if (!value.empty())
            return Term(field, value, false, result);
        // "field: value", "field: \"text\"" or "field: (a OR b)".
        if (m_at >= m_tokens.size())
            return Fail("a field without its value");
        if (m_tokens[m_at].kind == SToken::Open)
            return List(field, result);
        if (m_tokens[m_at].kind == SToken::Close)
            return Fail("a field without its value");
        const SToken& token = m_tokens[m_at++];
        return Term(field, token.text, token.kind == SToken::Quoted, result);
    }

    // "field: (a OR b AND c)", read left to right.
    bool List(const std::string& field, bool& result)
    {
        ++m_at;
        bool first = true;
        bool any = false;
        std::string joiner;
        while (m_at < m_tokens.size() && m_tokens[m_at].kind != SToken::Close)
        {
            if (!first)
            {
                if (!IsWord("OR") && !IsWord("AND"))
                    return Fail("a list without OR or AND");
                joiner = m_tokens[m_at++].text;
                if (m_at >= m_tokens.size() || m_tokens[m_at].kind == SToken::Close)
                    return Fail("a list that ends in " + joiner);
            }
            if (m_tokens[m_at].kind == SToken::Open)
                return Fail("a list inside a list");
            const SToken& token = m_tokens[m_at++];
            bool one = false;
            if (!Term(field, token.text, token.kind == SToken::Quoted, one))
                return false;
            any = first ? one : (joiner == "OR" ? any || one : any && one);
            first = false;
        }
        if (m_at >= m_tokens.size() || first)
            return Fail("an unclosed or empty list");
        ++m_at;
        result = any;
        return true;
    }

    bool Term(const std::string& field, const std::string& value, bool quoted, bool& result)
    {
        if (field == "_exists_")
        {
            result = FieldOf(m_record, value) != nullptr;
            return true;
        }
        const nlohmann::json* found = FieldOf(m_record, field);
        if (!quoted && !value.empty() && (value[0] == '>' || value[0] == '<'))
        {
            errno = 0;
            char* end = nullptr;
            const long double bound = std::strtold(value.c_str() + 1, &end);
            if (end == value.c_str() + 1 || *end != '\0' || errno != 0)
                return Fail("a comparison with no number: " + value);
            if (found == nullptr || !found->is_number())
            {
                result = false;
                return true;
            }
            const long double have = found->get<long double>();
            result = value[0] == '>' ? have > bound : have < bound;
            return true;
        }
        result = Equals(found, value);
        return true;
    }

    std::vector<SToken> m_tokens;
    const nlohmann::json& m_record;
    size_t m_at = 0;
    std::string m_error;
};

// The open tournament of a match, when its metadata names one as a text.
std::string OpenIdOf(const nlohmann::json& metadata)
{
    if (!metadata.is_object())
        return std::string();
    const auto found = metadata.find("open_id");
    return found != metadata.end() && found->is_string() ? found->get<std::string>() : std::string();
}

std::string CompressedBase64(const std::string& bytes)
{
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::string compressed(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(compressed.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()),
                  static_cast<uLong>(bytes.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
        return std::string();
    compressed.resize(size);
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    for (; i + 2 < compressed.size(); i += 3)
    {
        const uint32_t n = (static_cast<uint8_t>(compressed[i]) << 16) |
                           (static_cast<uint8_t>(compressed[i + 1]) << 8) | static_cast<uint8_t>(compressed[i + 2]);
        out += {kAlphabet[(n >> 18) & 63], kAlphabet[(n >> 12) & 63], kAlphabet[(n >> 6) & 63], kAlphabet[n & 63]};
    }
    if (i + 1 == compressed.size())
    {
        const uint32_t n = static_cast<uint8_t>(compressed[i]) << 16;
        out += {kAlphabet[(n >> 18) & 63], kAlphabet[(n >> 12) & 63], '=', '='};
    }
    else if (i + 2 == compressed.size())
    {
        const uint32_t n = (static_cast<uint8_t>(compressed[i]) << 16) | (static_cast<uint8_t>(compressed[i + 1]) << 8);
        out += {kAlphabet[(n >> 18) & 63], kAlphabet[(n >> 12) & 63], kAlphabet[(n >> 6) & 63], '='};
    }
    return out;
}
} // namespace

CMatchIndex::CMatchIndex(CServiceDatabase& database, std::function<int64_t()> nowMs)
    : m_database(database), m_nowMs(std::move(nowMs))
{
}

bool CMatchIndex::IsMatchID(const std::string& text)
{
    return !text.empty() && text.size() <= 32 &&
           std::all_of(text.begin(), text.end(),
                       [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); });
}

void CMatchIndex::Register(CApiServer& server)
{
    server.AddSessionOperation("/utility/es/search",
                               [this](const nlohmann::json& request, const std::string&) { return Search(request); });
    // The recording host: the relay's file, as a storage record's data (base64 of zlib bytes).
    server.Server().Get(R"(/replays/(\d{1,9})/([A-Za-z0-9]{1,64}))",
                        [this](const httplib::Request& request, httplib::Response& response)
                        {
                            const std::string matchID = request.matches[2];
                            std::string folder;
                            {
                                std::lock_guard<std::mutex> lock(m_mutex);
                                folder = m_recordingFolder;
                            }
                            response.status = 404;
                            if (folder.empty() || !IsMatchID(matchID))
                                return;
                            std::ifstream file(folder + "/" + matchID + ".replay", std::ios::binary);
                            if (!file)
                                return;
                            std::string bytes;
                            char chunk[64 * 1024];
                            while (file.read(chunk, sizeof(chunk)) || file.gcount() > 0)
                            {
                                bytes.append(chunk, static_cast<size_t>(file.gcount()));
                                if (bytes.size() > kMaxServedBytes)
                                    return;
                            }
                            response.status = 200;
                            response.set_header("ETag", "\"" + matchID + "-" + std::to_string(bytes.size()) + "\"");
                            response.set_content(CompressedBase64(bytes), "application/octet-stream");
                        });
}

void CMatchIndex::Load()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_records.clear();
    for (const auto& [matchID, text] : m_database.Records(kKind))
    {
        nlohmann::json record = nlohmann::json::parse(text, nullptr, false);
        if (record.is_object())
            m_records[matchID] = std::move(record);
    }
    // A database written before the cap holds more.
    CapLocked(std::string());
}

void CMatchIndex::SetRecordingFolder(const std::string& folder)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_recordingFolder = folder;
}

void CMatchIndex::StoreLocked(const std::string& matchID)
{
    CServiceWrite write;
    write.Put(kKind, matchID, m_records[matchID].dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    m_database.Commit(write);
}

void CMatchIndex::MatchStarted(const std::string& matchID, const nlohmann::json& metadata,
                               const std::vector<std::string>& players)
{
    if (!IsMatchID(matchID))
        return;
    const int64_t now = m_nowMs();
    std::lock_guard<std::mutex> lock(m_mutex);
    nlohmann::json& record = m_records[matchID];
    // A recorded match is finished for good: a later start changes nothing of it.
    if (record.is_object() && record.value("state", "") == "finished")
        return;
    // Each player starts the match; the first start makes the record.
    if (record.is_object() && record.value("state", "") == "running")
    {
        record["players"] = players;
        StoreLocked(matchID);
        return;
    }
    record = {{"matchID", matchID},
              {"state", "running"},
              {"metadata", metadata.is_object() ? metadata : nlohmann::json::object()},
              {"createdAt", now},
              {"updatedAt", now},
              {"viewers", 0},
              {"players", players},
              {"open_id", OpenIdOf(metadata)}};
    StoreLocked(matchID);
    CapLocked(matchID);
}

void CMatchIndex::CapLocked(const std::string& keep)
{
    if (m_records.size() <= kMaxRecords)
        return;
    // Oldest first by creation, ties by id, so a restart drops the same ones.
    std::vector<std::pair<int64_t, std::string>> byAge;
    byAge.reserve(m_records.size());
    for (const auto& [matchID, record] : m_records)
    {
        if (matchID == keep)
            continue;
        const auto created = record.find("createdAt");
        byAge.emplace_back(created != record.end() && created->is_number() ? created->get<int64_t>() : 0, matchID);
    }
    std::sort(byAge.begin(), byAge.end());
    CServiceWrite write;
    for (size_t i = 0; i < byAge.size() && m_records.size() > kMaxRecords; ++i)
    {
        m_records.erase(byAge[i].second);
        write.Erase(kKind, byAge[i].second);
    }
    m_database.Commit(write);
}

size_t CMatchIndex::GetRecordCount()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_records.size();
}

void CMatchIndex::MetadataChanged(const std::string& matchID, const nlohmann::json& metadata)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_records.find(matchID);
    if (found == m_records.end() || !metadata.is_object())
        return;
    // The duration is the index's own once the match is recorded.
    const nlohmann::json& old = found->second["metadata"];
    const nlohmann::json duration = old.is_object() && old.contains("duration") ? old["duration"] : nlohmann::json();
    found->second["metadata"] = metadata;
    if (found->second["state"] == "finished" && !duration.is_null())
        found->second["metadata"]["duration"] = duration;
    found->second["open_id"] = OpenIdOf(metadata);
    found->second["updatedAt"] = m_nowMs();
    StoreLocked(matchID);
}

void CMatchIndex::MatchRecorded(const std::string& matchID, double seconds)
{
    const int64_t now = m_nowMs();
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_records.find(matchID);
    // A match is recorded once; its duration is the relay's first word.
    if (found == m_records.end() || found->second.value("state", "") == "finished")
        return;
    found->second["state"] = "finished";
    found->second["updatedAt"] = now;
    found->second["metadata"]["duration"] = static_cast<uint64_t>(std::max(0.0, seconds) * 1000.0);
    StoreLocked(matchID);
}

bool CMatchIndex::Matches(const std::string& query, const nlohmann::json& record, bool& matched, std::string& error)
{
    std::vector<SToken> tokens;
    if (!Tokenise(query, tokens, error))
        return false;
    CQuery evaluation(std::move(tokens), record);
    return evaluation.Evaluate(matched, error);
}

void CMatchIndex::AddIndex(const std::string& name, std::function<std::vector<nlohmann::json>()> documents)
{
    m_otherIndexes[name] = std::move(documents);
}

SUserReply CMatchIndex::Search(const nlohmann::json& request)
{
    std::string index;
    std::string query;
    int64_t limit = 0;
    int64_t offset = 0;
    if (!ServiceReply::ReadText(request, "index", index) || !ServiceReply::ReadText(request, "query", query) ||
        !ServiceReply::ReadInteger(request, "limit", limit) || !ServiceReply::ReadInteger(request, "offset", offset) ||
        limit < 0 || offset < 0)
        return ServiceReply::BadRequest("A search needs an index, a query, a limit and an offset");
    const auto other = m_otherIndexes.find(index);
    if (index != "matches" && other == m_otherIndexes.end())
        return ServiceReply::BadRequest("Unknown search index");
    if (query.size() > kMaxQueryLength)
        return ServiceReply::BadRequest("The query is too long");
    limit = std::min(limit, kMaxLimit);
    // "field:desc,field:asc": each later field breaks the ties of the one before.
    std::vector<std::pair<std::string, bool>> sortFields;
    const auto options = request.find("options");
    if (options != request.end() && options->is_object())
    {
        const auto sort = options->find("sort");
        if (sort != options->end() && sort->is_string())
        {
            std::stringstream fields(sort->get<std::string>());
            std::string text;
            while (std::getline(fields, text, ','))
            {
                const size_t colon = text.rfind(':');
                const std::string field = text.substr(0, colon);
                if (!field.empty())
                    sortFields.emplace_back(field, colon == std::string::npos || text.substr(colon + 1) != "asc");
            }
        }
    }
    if (sortFields.empty())
        sortFields.emplace_back("createdAt", true);

    std::vector<nlohmann::json> candidates;
    if (other != m_otherIndexes.end())
        candidates = other->second();
    else
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const auto& [matchID, record] : m_records)
            candidates.push_back(record);
    }
    std::vector<nlohmann::json> found;
    for (nlohmann::json& record : candidates)
    {
        bool matched = false;
        std::string error;
        if (!Matches(query, record, matched, error))
            return ServiceReply::BadRequest("The query cannot be read: " + error);
        if (matched)
            found.push_back(std::move(record));
    }
    const auto key = [](const nlohmann::json& record, const std::string& field)
    {
        const nlohmann::json* value = FieldOf(record, field);
        return value != nullptr && value->is_number() ? value->get<long double>() : 0.0L;
    };
    std::stable_sort(found.begin(), found.end(),
                     [&](const nlohmann::json& a, const nlohmann::json& b)
                     {
                         for (const auto& [field, descending] : sortFields)
                         {
                             const long double left = key(a, field);
                             const long double right = key(b, field);
                             if (left != right)
                                 return descending ? left > right : left < right;
                         }
                         return false;
                     });
    nlohmann::json results = nlohmann::json::array();
    for (size_t i = static_cast<size_t>(offset); i < found.size() && results.size() < static_cast<size_t>(limit); ++i)
        results.push_back(found[i]);
    const size_t returned = results.size();
    return ServiceReply::Ok({{"total", found.size()},
                             {"next", static_cast<size_t>(offset) + returned},
                             {"found", returned},
                             {"results", std::move(results)}});
}
