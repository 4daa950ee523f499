// The disk file: reads, writes, results, syncing and replacing files whole.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Framework/NewFramework/IO/BaseFileIO.h"
#include "tests/Support/CaptureLog.h"
#include "tests/Support/TempDir.h"

namespace
{
using CFile = CBaseFileIO::CFile;

std::vector<std::string> FolderEntries(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

// Lets writes in this process fail past a size, as a full disk would.
class CFileSizeLimit
{
public:
    explicit CFileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = signal(SIGXFSZ, SIG_IGN);
        rlimit limited = m_old;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~CFileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    sighandler_t m_oldHandler;
};

class DiskFileTest : public ::testing::Test
{
protected:
    void TearDown() override { CLogging::DestroySingleton(); }

    CTempDir folder;
};
} // namespace

TEST_F(DiskFileTest, ReadsWhatWasWritten)
{
    std::string path = folder / "note.txt";
    {
        CFile file(nullptr);
        std::string error;
        ASSERT_TRUE(file.Open(path, eFileOpenMode_Write, error)) << error;
        EXPECT_TRUE(file.WriteString("hello ", IFile::eWriteSync_System));
        EXPECT_EQ(file.WriteBytes(reinterpret_cast<const uint8_t*>("world"), 5, IFile::eWriteSync_System), 5u);
        EXPECT_EQ(file.GetOffset(), 11u);
        EXPECT_EQ(file.GetFileLength(), 11u);
    }

    CFile file(nullptr);
    std::string error;
    ASSERT_TRUE(file.Open(path, eFileOpenMode_Read, error)) << error;
    EXPECT_EQ(file.GetFilePath(), path);
    std::string text;
    EXPECT_TRUE(file.ReadString(text));
    EXPECT_EQ(text, "hello world");
}

TEST_F(DiskFileTest, ZeroLengthFileReadsAsEmptyString)
{
    folder.WriteFile("empty", "");
    CFile file(nullptr);
    std::string error;
    ASSERT_TRUE(file.Open(folder / "empty", eFileOpenMode_Read, error));

    std::string text = "old";
    SFileIOResult result = file.ReadStringWithResult(text);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.message, "File is empty (zero length)");
    EXPECT_EQ(text, "");
    EXPECT_TRUE(file.ReadString(text));
}

TEST_F(DiskFileTest, ReadPastTheEndIsASuccessWithAWarning)
{
    folder.WriteFile("sixty", std::string(60, 'x'));
    CFile file(nullptr);
    std::string error;
    ASSERT_TRUE(file.Open(folder / "sixty", eFileOpenMode_Read, error));

    std::vector<uint8_t> buffer(100);
    SFileIOResult result = file.ReadBytesWithResult(buffer.data(), buffer.size());
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.bytesAttempted, 100u);
    EXPECT_EQ(result.bytesTransferred, 60u);
    EXPECT_EQ(result.message, "Warning: Attempted to read past end of file");
    EXPECT_EQ(file.GetOffset(), 60u);
}

TEST_F(DiskFileTest, ReadsStartAtTheOffset)
{
    folder.WriteFile("digits", "0123456789");
    CFile file(nullptr);
    std::string error;
    ASSERT_TRUE(file.Open(folder / "digits", eFileOpenMode_Read, error));

    file.SetOffset(4);
    uint8_t buffer[3] = {};
    SFileIOResult result = file.ReadBytesWithResult(buffer, 3);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.message, "All bytes were read successfully");
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 3), "456");
    EXPECT_EQ(file.GetOffset(), 7u);

    // A whole-file read from a later offset keeps the length and leaves zeros at the tail.
    std::string text;
    result = file.ReadStringWithResult(text);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.message, "Warning: Attempted to read past end of file");
    EXPECT_EQ(text, std::string("789") + std::string(7, '\0'));
}

TEST_F(DiskFileTest, RefusedReadsAndWritesGiveTheirStatus)
{
    folder.WriteFile("data", "abc");
    CFile reader(nullptr);
    CFile writer(nullptr);
    std::string error;
    ASSERT_TRUE(reader.Open(folder / "data", eFileOpenMode_Read, error));
    ASSERT_TRUE(writer.Open(folder / "other", eFileOpenMode_Write, error));
    uint8_t byte = 0;

    struct SCase
    {
        const char* what;
        SFileIOResult result;
        int status;
        std::string messageStart;
    };
    const SCase cases[] = {
        {"read into null", reader.ReadBytesWithResult(nullptr, 4), 13, "ReadBytesWithResult() Null Buffer. ('"},
        {"read of zero bytes", reader.ReadBytesWithResult(&byte, 0), 14, "ReadBytesWithResult() Zero-length Buffer."},
        {"write from null", writer.WriteBytesWithResult(nullptr, 4, IFile::eWriteSync_System), 9,
         "Error: Source buffer is null"},
        {"write of zero bytes", writer.WriteBytesWithResult(&byte, 0, IFile::eWriteSync_System), 10,
         "Error: Attempted to write no bytes"},
        {"read of a file opened for writing", writer.ReadBytesWithResult(&byte, 1), 3,
         "ReadBytesWithResult(): Sanity check failed for file '" + (folder / "other") +
             "' - file open mode is invalid"},
        {"string read of a file opened for writing", writer.ReadStringWithResult(error), 3,
         "ReadStringWithResult(): Sanity check failed"},
        {"write to a file opened for reading", reader.WriteStringWithResult("x", IFile::eWriteSync_System), 3,
         "WriteBytesWithResult(): Sanity check failed"},
    };
    for (const SCase& row : cases)
    {
        EXPECT_EQ(row.result.status, row.status) << row.what;
        EXPECT_EQ(row.result.message.rfind(row.messageStart, 0), 0u) << row.what << ": " << row.result.message;
        EXPECT_EQ(row.result.bytesTransferred, 0u) << row.what;
    }

    reader.Close(IFile::eWriteSync_System);
    SFileIOResult closed = reader.ReadBytesWithResult(&byte, 1);
    EXPECT_EQ(closed.status, 3);
    EXPECT_NE(closed.message.find("handle is not valid"), std::string::npos);
}

TEST_F(DiskFileTest, PlainFormsAssertWithTheResultMessage)
{
    CCaptureLog log;
    CFile file(nullptr);
    std::string error;
    ASSERT_TRUE(file.Open(folder / "out", eFileOpenMode_Write, error));

    uint8_t byte = 1;
    EXPECT_EQ(file.WriteBytes(&byte, 0, IFile::eWriteSync_System), 0u);
    ASSERT_FALSE(log.lines.empty());
    EXPECT_NE(log.lines.back().find("Error: Attempted to write no bytes"), std::string::npos);
}

TEST_F(DiskFileTest, AppendIsRefusedWithAnAssertion)
{
    CCaptureLog log;
    folder.WriteFile("log", "a");
    CFile file(nullptr);
    std::string error;
    EXPECT_FALSE(file.Open(folder / "log", eFileOpenMode_Append, error));
    ASSERT_FALSE(log.lines.empty());
    EXPECT_NE(log.lines.back().find("Append isn't (yet) supported on this platform"), std::string::npos);
}

TEST_F(DiskFileTest, OpenFailureNamesThePathAndTheSystemError)
{
    CFile file(nullptr);
    std::string error;
    std::string path = folder / "missing";
    EXPECT_FALSE(file.Open(path, eFileOpenMode_Read, error));
    EXPECT_EQ(error, "CFile::Open unable to open file ('" + path + "') : No such file or directory");

    // A folder is not a file, for reading or for writing.
    std::filesystem::create_directory(folder.Path() / "sub");
    EXPECT_FALSE(file.Open(folder / "sub", eFileOpenMode_Read, error));
    EXPECT_FALSE(file.Open(folder / "sub", eFileOpenMode_Write, error));
    EXPECT_NE(error.find("Is a directory"), std::string::npos);
}

TEST_F(DiskFileTest, SyncBehaviourDecidesWhetherDataIsForcedToStorage)
{
    const uint8_t bytes[4] = {1, 2, 3, 4};
    std::string error;

    uint64_t before = CFile::GetFullSyncCount();
    {
        CFile file(nullptr);
        ASSERT_TRUE(file.Open(folder / "lazy", eFileOpenMode_Write, error));
        file.WriteBytes(bytes, 4, IFile::eWriteSync_System);
        file.WriteBytes(bytes, 4, IFile::eWriteSync_System);
        file.Close(IFile::eWriteSync_System);
    }
    EXPECT_EQ(CFile::GetFullSyncCount(), before);

    {
        CFile file(nullptr);
        ASSERT_TRUE(file.Open(folder / "forced", eFileOpenMode_Write, error));
        file.WriteBytes(bytes, 4, IFile::eWriteSync_Force);
        EXPECT_EQ(CFile::GetFullSyncCount(), before + 1);
        file.WriteBytes(bytes, 4, IFile::eWriteSync_Force);
        EXPECT_EQ(CFile::GetFullSyncCount(), before + 2);
        file.Close(IFile::eWriteSync_Force);
        EXPECT_EQ(CFile::GetFullSyncCount(), before + 3);
    }
    EXPECT_EQ(ReadWholeFile(folder / "forced"), std::string("\1\2\3\4\1\2\3\4", 8));
}

TEST_F(DiskFileTest, WriteReplacesTheOldFileOnlyAtClose)
{
    folder.WriteFile("save.json", "old");
    std::string path = folder / "save.json";
    CFile file(nullptr);
    std::string error;
    ASSERT_TRUE(file.Open(path, eFileOpenMode_Write, error));
    EXPECT_TRUE(file.WriteString("new contents", IFile::eWriteSync_Force));
    EXPECT_EQ(ReadWholeFile(path), "old");

    file.Close(IFile::eWriteSync_Force);
    EXPECT_EQ(ReadWholeFile(path), "new contents");
    EXPECT_EQ(FolderEntries(folder.Path()), std::vector<std::string>{"save.json"});
}

TEST_F(DiskFileTest, ReplacedFileKeepsItsPermissions)
{
    folder.WriteFile("private", "old");
    std::filesystem::permissions(folder.Path() / "private",
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    {
        CFile file(nullptr);
        std::string error;
        ASSERT_TRUE(file.Open(folder / "private", eFileOpenMode_Write, error));
        file.WriteString("new", IFile::eWriteSync_System);
    }
    struct stat status = {};
    ASSERT_EQ(stat((folder / "private").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
}

TEST_F(DiskFileTest, DiscardedWriteLeavesTheOldFile)
{
    folder.WriteFile("save.json", "old");
    CFile file(nullptr);
    std::string error;
    ASSERT_TRUE(file.Open(folder / "save.json", eFileOpenMode_Write, error));
    file.WriteString("half", IFile::eWriteSync_System);
    file.Discard();

    EXPECT_EQ(ReadWholeFile(folder / "save.json"), "old");
    EXPECT_EQ(FolderEntries(folder.Path()), std::vector<std::string>{"save.json"});
}

TEST_F(DiskFileTest, FailedWriteKeepsTheOldFileWhole)
{
    CCaptureLog log;
    folder.WriteFile("save.json", "old");
    std::vector<uint8_t> big(64 * 1024, 'x');
    {
        CFileSizeLimit limit(8 * 1024);
        CFile file(nullptr);
        std::string error;
        ASSERT_TRUE(file.Open(folder / "save.json", eFileOpenMode_Write, error));
        SFileIOResult result = file.WriteBytesWithResult(big.data(), big.size(), IFile::eWriteSync_System);
        EXPECT_NE(result.status, 0);
        file.Close(IFile::eWriteSync_Force);
    }
    EXPECT_EQ(ReadWholeFile(folder / "save.json"), "old");
    EXPECT_EQ(FolderEntries(folder.Path()), std::vector<std::string>{"save.json"});
    EXPECT_TRUE(log.HasLineEndingWith("was not replaced: its new data could not be written"));
}
