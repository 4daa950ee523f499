// The desktop file access: its storage roots and the operations that need the system.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "BuildInfo.h"
#include "Framework/NewFramework/Platform/OSXFileIO.h"
#include "tests/Support/CaptureLog.h"
#include "tests/Support/ScopedEnv.h"
#include "tests/Support/TempDir.h"

namespace fs = std::filesystem;

namespace
{
class OSXFileIOTest : public ::testing::Test
{
protected:
    OSXFileIOTest() : temporaryEnv("TMPDIR", folder.Path().c_str()) {}
    void TearDown() override { CLogging::DestroySingleton(); }

    std::string TemporaryFolderName() const { return "kesh5-" + std::to_string(getuid()); }
    // Whether the root is a run's own folder right inside the user's folder.
    static bool IsRunFolderIn(const std::string& root, const std::string& userFolder)
    {
        const std::string prefix = userFolder + "/run-";
        return root.rfind(prefix, 0) == 0 && root.back() == '/' && root.find('/', prefix.size()) == root.size() - 1;
    }

    CTempDir folder;
    CScopedEnv temporaryEnv;
};
} // namespace

TEST_F(OSXFileIOTest, RootsFollowTheXdgFolders)
{
    CScopedEnv data("XDG_DATA_HOME", (folder / "data").c_str());
    CScopedEnv cache("XDG_CACHE_HOME", (folder / "cache").c_str());
    CScopedEnv resources("KESH5_RESOURCES", (folder / "game").c_str());
    OSXFileIO fileIO;

    EXPECT_EQ(fileIO.GetStorageDirectory(eFileLocation_Documents), folder / "data/kesh5/");
    EXPECT_EQ(fileIO.GetStorageDirectory(eFileLocation_Cache), folder / "cache/kesh5/");
    EXPECT_EQ(fileIO.GetStorageDirectory(eFileLocation_Asset), folder / "game/");
    EXPECT_TRUE(IsRunFolderIn(fileIO.GetStorageDirectory(eFileLocation_Temporary), folder / TemporaryFolderName()))
        << fileIO.GetStorageDirectory(eFileLocation_Temporary);
    EXPECT_FALSE(fileIO.IsStorageSupported(eFileLocation_External));
}

TEST_F(OSXFileIOTest, RootsFallBackBelowHome)
{
    CScopedEnv home("HOME", (folder / "home").c_str());
    CScopedEnv data("XDG_DATA_HOME", nullptr);
    CScopedEnv cache("XDG_CACHE_HOME", "relative/is/ignored");
    OSXFileIO fileIO;

    EXPECT_EQ(fileIO.GetStorageDirectory(eFileLocation_Documents), folder / "home/.local/share/kesh5/");
    EXPECT_EQ(fileIO.GetStorageDirectory(eFileLocation_Cache), folder / "home/.cache/kesh5/");
}

TEST_F(OSXFileIOTest, AssetRootHoldsAssetsBesideTheExecutableOrInTheBuild)
{
    CScopedEnv resources("KESH5_RESOURCES", nullptr);
    OSXFileIO fileIO;
    std::string root = fileIO.GetStorageDirectory(eFileLocation_Asset);
    std::string executableFolder = fs::read_symlink("/proc/self/exe").parent_path().string() + "/";
    EXPECT_TRUE(root == executableFolder || root == std::string(KESH5_RESOURCE_DIR) + "/") << root;
}

TEST_F(OSXFileIOTest, TemporaryFolderIsPrivate)
{
    std::string expected = folder / TemporaryFolderName();
    fs::create_directory(expected);
    chmod(expected.c_str(), 0755);
    OSXFileIO fileIO;

    struct stat status = {};
    ASSERT_EQ(lstat(expected.c_str(), &status), 0);
    EXPECT_TRUE(S_ISDIR(status.st_mode));
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    EXPECT_EQ(status.st_uid, getuid());
    EXPECT_TRUE(IsRunFolderIn(fileIO.GetStorageDirectory(eFileLocation_Temporary), expected))
        << fileIO.GetStorageDirectory(eFileLocation_Temporary);
}

// Two games of one user each have a folder of their own: removing one's at its end leaves the
// other's, and what the other keeps there, in place.
TEST_F(OSXFileIOTest, TwoGamesOfOneUserHaveTemporaryFoldersOfTheirOwn)
{
    OSXFileIO first;
    OSXFileIO second;
    const std::string firstRoot = first.GetStorageDirectory(eFileLocation_Temporary);
    const std::string secondRoot = second.GetStorageDirectory(eFileLocation_Temporary);
    ASSERT_NE(firstRoot, secondRoot);
    std::ofstream(secondRoot + "staged") << "kept";
    fs::remove_all(firstRoot);
    EXPECT_TRUE(fs::exists(secondRoot + "staged"));
    struct stat status = {};
    ASSERT_EQ(lstat(secondRoot.substr(0, secondRoot.size() - 1).c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
}

TEST_F(OSXFileIOTest, PlantedLinkIsNotUsedAsTheTemporaryFolder)
{
    fs::create_directory(folder.Path() / "elsewhere");
    fs::create_directory_symlink(folder.Path() / "elsewhere", folder.Path() / TemporaryFolderName());
    OSXFileIO fileIO;

    std::string root = fileIO.GetStorageDirectory(eFileLocation_Temporary);
    EXPECT_NE(root.rfind(folder / (TemporaryFolderName() + "/"), 0), 0u) << root;
    EXPECT_EQ(root.rfind(folder / (TemporaryFolderName() + "-"), 0), 0u) << root;
    struct stat status = {};
    ASSERT_EQ(lstat(root.substr(0, root.size() - 1).c_str(), &status), 0);
    EXPECT_TRUE(S_ISDIR(status.st_mode));
    EXPECT_EQ(status.st_mode & 0777, 0700u);
}

TEST_F(OSXFileIOTest, FreeDiskSpaceOfTheVolume)
{
    CCaptureLog log;
    OSXFileIO fileIO;
    EXPECT_GT(fileIO.GetFreeDiskSpace(folder.Path().string()), 0u);
    EXPECT_EQ(fileIO.GetFreeDiskSpace(folder / "missing/folder"), 0u);
    EXPECT_TRUE(log.HasLineEndingWith("Error obtaining system memory info: Domain = \"POSIX\", Code = 2"));
}

TEST_F(OSXFileIOTest, DirectoriesAreCreatedWithTheirParents)
{
    CCaptureLog log;
    OSXFileIO fileIO;
    EXPECT_TRUE(fileIO.CreateDirectoryForPath(folder / "a/b/c"));
    EXPECT_TRUE(fs::is_directory(folder.Path() / "a/b/c"));
    EXPECT_TRUE(fileIO.CreateDirectoryForPath(folder / "a/b/c"));

    folder.WriteFile("file", "x");
    EXPECT_FALSE(fileIO.CreateDirectoryForPath(folder / "file/sub"));
    EXPECT_TRUE(log.HasLineEndingWith("Failed to create directory for path: '" + (folder / "file/sub") + "'"));
}

TEST_F(OSXFileIOTest, ZeroedFileGoesToTheLastLocationOfThePolicy)
{
    CScopedEnv data("XDG_DATA_HOME", (folder / "data").c_str());
    CScopedEnv cache("XDG_CACHE_HOME", (folder / "cache").c_str());
    OSXFileIO fileIO;
    fs::create_directories(folder.Path() / "data/kesh5");
    fs::create_directories(folder.Path() / "cache/kesh5");

    CFilePolicy two;
    two.AddLocation(eFileLocation_Documents);
    two.AddLocation(eFileLocation_Cache);
    two.AddPath(CFilePolicy::ePolicyItem_Path, folder / "folder");
    folder.WriteFile("data/kesh5/download.bin", "old contents");

    SFileIOResult result = fileIO.CreateFileZeroed("download.bin", two, 4096);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.message, "Successfully created empty file");
    EXPECT_EQ(result.bytesTransferred, 0u);
    std::ifstream in(folder / "data/kesh5/download.bin", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    EXPECT_EQ(bytes.str(), std::string(4096, '\0'));
    EXPECT_FALSE(fs::exists(folder.Path() / "cache/kesh5/download.bin"));

    struct stat status = {};
    ASSERT_EQ(stat((folder / "data/kesh5/download.bin").c_str(), &status), 0);
    mode_t mask = umask(0);
    umask(mask);
    // The player's files are the player's alone.
    EXPECT_EQ(status.st_mode & 0777, 0600u & ~mask);
}

TEST_F(OSXFileIOTest, ZeroedFileNeedsAWritableLocation)
{
    OSXFileIO fileIO;
    CFilePolicy folders;
    folders.AddPath(CFilePolicy::ePolicyItem_Path, folder / "folder");
    folders.AddPath(CFilePolicy::ePolicyItem_Archive, folder / "bundle.zip");

    struct SCase
    {
        const char* what;
        const CFilePolicy& policy;
        const char* name;
        int status;
        std::string message;
    };
    const SCase cases[] = {
        {"only folders and archives", folders, "a.bin", 2,
         "Cannot create an empty file unless the policy provides a file location"},
        {"the asset location", fileIO.m_assetPolicy, "a.bin", 2,
         "Cannot create an empty file in the read-only asset location"},
        {"a missing folder", fileIO.m_documentPolicy, "no/such/folder/a.bin", 2, "Unable to open file (error: "},
    };
    for (const SCase& row : cases)
    {
        SFileIOResult result = fileIO.CreateFileZeroed(row.name, row.policy, 10);
        EXPECT_EQ(result.status, row.status) << row.what;
        EXPECT_EQ(result.message.rfind(row.message, 0), 0u) << row.what << ": " << result.message;
    }
}
