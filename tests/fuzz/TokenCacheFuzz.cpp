// Feeds arbitrary bytes to the session token cache's reader as the whole token file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Framework/NewFramework/IO/File.h"
#include "Framework/NewFramework/Networking/BRAPI/Actions/OpenSessionUsingToken.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSessionBlackboard.h"
#include "Framework/NewFramework/Platform/Clock.h"

namespace
{
// A token file held in memory; only the whole-file read is used.
class CTokenFuzzFile : public IFile
{
public:
    explicit CTokenFuzzFile(std::string contents) : m_contents(std::move(contents)) {}

    void Close(eWriteSyncBehaviour) override {}
    const std::string& GetFilePath() const override { return m_path; }
    uint64_t GetFileLength() override { return m_contents.size(); }
    void SetOffset(uint64_t) override {}
    uint64_t GetOffset() const override { return 0; }
    bool ReadString(std::string& out) override
    {
        out = m_contents;
        return true;
    }
    SFileIOResult ReadStringWithResult(std::string& out) override
    {
        out = m_contents;
        return SFileIOResult();
    }
    uint64_t ReadBytes(uint8_t*, uint64_t) override { return 0; }
    SFileIOResult ReadBytesWithResult(uint8_t*, size_t) override { return SFileIOResult(); }
    bool WriteString(const std::string&, eWriteSyncBehaviour) override { return false; }
    SFileIOResult WriteStringWithResult(const std::string&, eWriteSyncBehaviour) override { return SFileIOResult(); }
    uint64_t WriteBytes(const uint8_t*, uint64_t, eWriteSyncBehaviour) override { return 0; }
    SFileIOResult WriteBytesWithResult(const uint8_t*, uint64_t, eWriteSyncBehaviour) override
    {
        return SFileIOResult();
    }

private:
    std::string m_contents;
    std::string m_path = "current.session";
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CManualClock clock{0.0, 1700000000};
    SetClock(&clock);
    BRSessionBlackboard board(nullptr, BRAccessToken(), BRResponseUser(), 2, 43, "key", BRCLUSTER_LIVE, {});
    CTokenFuzzFile file(std::string(reinterpret_cast<const char*>(data), size));
    BA_OpenSessionUsingToken leaf(nullptr);
    const bool read = leaf.ReadTokenFile(&file, &board);
    // A token is only ever taken when it is held and has not expired.
    if (read && (board.accessToken.sessionID.empty() || board.accessToken.expires / 1000 < 1700000000))
        std::abort();
    if (!read && !board.accessToken.sessionID.empty())
        std::abort();
    return 0;
}
