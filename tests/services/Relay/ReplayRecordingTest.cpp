// The relay's recording folder stops growing at its cap: the oldest recordings go first, and
// nothing but recordings is touched.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "services/Relay/ReplayRecording.h"
#include "tests/Support/TempDir.h"

namespace
{
namespace fs = std::filesystem;

// A recording written `age` seconds before the newest.
void Recording(const CTempDir& folder, const std::string& name, int age)
{
    folder.WriteFile(name, "bytes of " + name);
    fs::last_write_time(folder.Path() / name, fs::file_time_type::clock::now() - std::chrono::seconds(age));
}
} // namespace

TEST(ReplayRecording, PruningKeepsTheNewestRecordingsAndLeavesOtherFilesAlone)
{
    CTempDir folder;
    Recording(folder, "OLDEST1.replay", 300);
    Recording(folder, "MIDDLE1.replay", 200);
    Recording(folder, "NEWEST1.replay", 0);
    Recording(folder, "AOLDER1.replay", 250);
    folder.WriteFile("notes.txt", "not a recording");
    folder.WriteFile("HALFWAY.replay.partial", "being written");

    std::string error;
    EXPECT_EQ(kesh5::relay::PruneRecordings(folder.Path().string(), 2, error), 2u);
    EXPECT_TRUE(error.empty()) << error;
    EXPECT_FALSE(fs::exists(folder.Path() / "OLDEST1.replay"));
    EXPECT_FALSE(fs::exists(folder.Path() / "AOLDER1.replay"));
    EXPECT_TRUE(fs::exists(folder.Path() / "MIDDLE1.replay"));
    EXPECT_TRUE(fs::exists(folder.Path() / "NEWEST1.replay"));
    EXPECT_TRUE(fs::exists(folder.Path() / "notes.txt"));
    EXPECT_TRUE(fs::exists(folder.Path() / "HALFWAY.replay.partial"));

    // At the cap nothing more goes; a folder that is not there says so and removes nothing.
    EXPECT_EQ(kesh5::relay::PruneRecordings(folder.Path().string(), 2, error), 0u);
    EXPECT_EQ(kesh5::relay::PruneRecordings((folder.Path() / "missing").string(), 0, error), 0u);
    EXPECT_NE(error.find("cannot list"), std::string::npos) << error;
}
