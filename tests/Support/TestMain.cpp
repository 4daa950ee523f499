// Every test gets its own user folders, so no test touches the real home folder and tests never
// see each other's files, whichever order a shard runs them in. Each test runs against a deadline
// that names it when it hangs, and CTest's shards are split by the tests' measured costs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "tests/Support/ChildProcess.h"
#include "tests/Support/TempDir.h"
#include "tests/Support/TestDeadline.h"
#include "tests/Support/TestShards.h"

namespace
{
// Points HOME, the XDG folders and TMPDIR at a fresh folder before each test and removes it after.
class CFreshHomePerTest : public ::testing::EmptyTestEventListener
{
public:
    CFreshHomePerTest(std::string processTmp, unsigned deadline)
        : m_processTmp(std::move(processTmp)), m_deadline(deadline)
    {
    }

    void OnTestStart(const ::testing::TestInfo& test) override
    {
        TestDeadline::Arm(std::string(test.test_suite_name()) + "." + test.name(), m_deadline);
        // The folder is made under the process's own temporary folder, not the last test's.
        setenv("TMPDIR", m_processTmp.c_str(), 1);
        m_home = std::make_unique<CTempDir>();
        const CTempDir& home = *m_home;
        setenv("HOME", (home / "home").c_str(), 1);
        setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
        setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (home / "runtime").c_str(), 1);
        std::filesystem::create_directories(home / "home");
        std::filesystem::create_directories(home / "tmp");
        setenv("TMPDIR", (home / "tmp").c_str(), 1);
    }
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        setenv("TMPDIR", m_processTmp.c_str(), 1);
        m_home.reset();
        TestDeadline::Disarm();
    }

private:
    std::string m_processTmp;
    unsigned m_deadline;
    std::unique_ptr<CTempDir> m_home;
};
} // namespace

int main(int argc, char** argv)
{
    // A test's helper process runs its entry alone.
    int childExit = 0;
    if (TestChildProcess::RunIfChild(argc, argv, childExit))
        return childExit;

    // GoogleTest fixes its report's file in InitGoogleTest.
    TestShards::NameShardReport(argc > 0 ? argv[0] : "tests", argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    TestShards::ApplyCostSharding();

    // One folder for the whole process holds each test's folders; set-up that runs outside a
    // test (environments, static fixtures) uses the first.
    CTempDir process;
    std::filesystem::create_directories(process / "tmp");
    setenv("TMPDIR", (process / "tmp").c_str(), 1);
    setenv("HOME", (process / "home").c_str(), 1);
    setenv("XDG_DATA_HOME", (process / "data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (process / "cache").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (process / "config").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (process / "runtime").c_str(), 1);
    std::filesystem::create_directories(process / "home");
    setenv("ALSOFT_DRIVERS", "null", 0);
    // Mesa reads its cache folder once, when the first context is made: keep it out of the
    // per-test folders, which go away.
    setenv("MESA_SHADER_CACHE_DIR", (process / "mesa").c_str(), 0);

    ::testing::UnitTest::GetInstance()->listeners().Append(
        new CFreshHomePerTest(process / "tmp", TestDeadline::SecondsFromEnvironment()));
    return RUN_ALL_TESTS();
}
