#include "services/Relay/ReplayRecording.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "services/Relay/BodyReader.h"

namespace kesh5::relay
{
namespace
{
void PutLittleU32(std::string& out, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

bool WriteAll(int descriptor, const std::string& bytes)
{
    size_t written = 0;
    while (written < bytes.size())
    {
        const ssize_t step = ::write(descriptor, bytes.data() + written, bytes.size() - written);
        if (step < 0 && errno == EINTR)
            continue;
        if (step <= 0)
            return false;
        written += static_cast<size_t>(step);
    }
    return true;
}
} // namespace

std::string EncodeReplay(const SReplay& replay)
{
    std::string out;
    PutLittleU32(out, static_cast<uint32_t>(replay.headerText.size()));
    out += replay.headerText;
    PutLittleU32(out, replay.headerValue);
    PutLittleU32(out, static_cast<uint32_t>(replay.records.size()));
    for (const SReplayRecord& record : replay.records)
    {
        out.append(reinterpret_cast<const char*>(&record.time), sizeof(record.time));
        PutLittleU32(out, record.playerIndex);
        PutLittleU32(out, static_cast<uint32_t>(record.body.size()));
        out += record.body;
    }
    return out;
}

std::optional<SReplay> DecodeReplay(const std::string& bytes)
{
    CBodyReader reader(bytes);
    SReplay replay;
    uint32_t count = 0;
    if (!reader.ReadString(replay.headerText) || !reader.ReadU32(replay.headerValue) || !reader.ReadU32(count))
        return std::nullopt;
    for (uint32_t i = 0; i < count; ++i)
    {
        SReplayRecord record;
        if (!reader.ReadF64(record.time) || !reader.ReadU32(record.playerIndex) || !reader.ReadString(record.body) ||
            record.body.empty())
            return std::nullopt;
        replay.records.push_back(std::move(record));
    }
    return replay;
}

bool WriteFileAtomically(const std::string& path, const std::string& bytes, std::string& error)
{
    const std::string temporary = path + ".partial";
    const int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (descriptor < 0)
    {
        error = "cannot create " + temporary + ": " + std::strerror(errno);
        return false;
    }
    const bool written = WriteAll(descriptor, bytes) && ::fsync(descriptor) == 0;
    const int writeErrno = errno;
    ::close(descriptor);
    if (!written)
    {
        error = "cannot write " + temporary + ": " + std::strerror(writeErrno);
        ::unlink(temporary.c_str());
        return false;
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0)
    {
        error = "cannot rename " + temporary + ": " + std::strerror(errno);
        ::unlink(temporary.c_str());
        return false;
    }
    // The rename itself reaches the disc with the folder.
    const std::string folder = path.find('/') == std::string::npos ? "." : path.substr(0, path.rfind('/'));
    const int folderDescriptor = ::open(folder.empty() ? "/" : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderDescriptor >= 0)
    {
        ::fsync(folderDescriptor);
        ::close(folderDescriptor);
    }
    return true;
}

bool WriteNewFileAtomically(const std::string& path, const std::string& bytes, std::string& error)
{
    // Written under a name of its own, then linked into place: the link fails when a file is there.
    const std::string temporary = path + ".new";
    if (!WriteFileAtomically(temporary, bytes, error))
        return false;
    const bool linked = ::link(temporary.c_str(), path.c_str()) == 0;
    const int linkErrno = errno;
    ::unlink(temporary.c_str());
    if (!linked)
    {
        error = linkErrno == EEXIST ? path + " is already written"
                                    : "cannot link " + path + ": " + std::strerror(linkErrno);
        return false;
    }
    return true;
}

size_t PruneRecordings(const std::string& folder, size_t keep, std::string& error)
{
    namespace fs = std::filesystem;
    std::error_code failure;
    std::vector<std::pair<fs::file_time_type, std::string>> recordings;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, failure))
    {
        std::error_code entryFailure;
        const fs::path& path = entry.path();
        if (path.extension() != ".replay" || !entry.is_regular_file(entryFailure))
            continue;
        const fs::file_time_type written = entry.last_write_time(entryFailure);
        if (!entryFailure)
            recordings.emplace_back(written, path.filename().string());
    }
    if (failure)
    {
        error = "cannot list " + folder + ": " + failure.message();
        return 0;
    }
    if (recordings.size() <= keep)
        return 0;
    std::sort(recordings.begin(), recordings.end());
    size_t removed = 0;
    for (size_t i = 0; i + keep < recordings.size(); ++i)
    {
        std::error_code removeFailure;
        if (fs::remove(fs::path(folder) / recordings[i].second, removeFailure))
            ++removed;
        else if (removeFailure && error.empty())
            error = "cannot remove " + recordings[i].second + ": " + removeFailure.message();
    }
    return removed;
}

std::string ReplayFileName(const std::string& matchId, uint32_t checksum)
{
    constexpr size_t kMaxNameLength = 128;
    bool plain = !matchId.empty() && matchId.size() <= kMaxNameLength;
    for (char c : matchId)
        plain = plain &&
                ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-');
    if (plain)
        return matchId + ".replay";
    char name[32];
    std::snprintf(name, sizeof(name), "match-%08x.replay", checksum);
    return name;
}
} // namespace kesh5::relay
