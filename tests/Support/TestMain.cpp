// Every test process gets its own user folders, so no test touches the real home folder
// and tests never see each other's files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "tests/Support/TempDir.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);

    CTempDir home;
    setenv("HOME", (home / "home").c_str(), 1);
    setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (home / "runtime").c_str(), 1);
    setenv("TMPDIR", (home / "tmp").c_str(), 1);
    std::filesystem::create_directories(home / "home");
    std::filesystem::create_directories(home / "tmp");
    setenv("ALSOFT_DRIVERS", "null", 0);

    return RUN_ALL_TESTS();
}
