// A save that fails at any step, or a process killed in the middle of one, never loses the
// player's progress: the next load gives the last completed save or the one before it.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <thread>

#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Profile/ProfileFileStore.h"
#include "tests/Game/Objects/Profile/ProfileTestSupport.h"
#include "tests/Support/ChildProcess.h"
#include "tests/Support/ScopedClock.h"
#include "tests/Support/ScopedSignIn.h"

namespace
{
enum class EStep
{
    Open,
    Write,
    Sync,
    Close,
    Rename,
    SyncFolder,
};

const char* StepName(EStep step)
{
    switch (step)
    {
    case EStep::Open:
        return "open";
    case EStep::Write:
        return "write";
    case EStep::Sync:
        return "sync";
    case EStep::Close:
        return "close";
    case EStep::Rename:
        return "rename";
    case EStep::SyncFolder:
        return "folder sync";
    }
    return "?";
}

// Fails the n-th call of one kind of step; counts every kind.
class CFaultyFileStore : public CProfileFileStore
{
public:
    using CProfileFileStore::CProfileFileStore;

    void Arm(EStep step, int failAt)
    {
        m_counts.clear();
        m_step = step;
        m_failAt = failAt;
        m_bArmed = true;
    }
    void CountOnly()
    {
        m_counts.clear();
        m_bArmed = false;
    }
    int CountOf(EStep step) const
    {
        auto found = m_counts.find(step);
        return found == m_counts.end() ? 0 : found->second;
    }
    bool Fired() const { return m_bFired; }

protected:
    int OpenForWrite(const std::string& path) override
    {
        return Fails(EStep::Open) ? -1 : CProfileFileStore::OpenForWrite(path);
    }
    ssize_t WriteSome(int descriptor, const char* data, size_t count) override
    {
        if (!Fails(EStep::Write))
            return CProfileFileStore::WriteSome(descriptor, data, count);
        // A torn write: half of it reaches the file, then the disk is full.
        CProfileFileStore::WriteSome(descriptor, data, count / 2);
        errno = ENOSPC;
        return -1;
    }
    bool SyncFile(int descriptor) override { return !Fails(EStep::Sync) && CProfileFileStore::SyncFile(descriptor); }
    bool CloseFile(int descriptor) override
    {
        const bool fail = Fails(EStep::Close);
        const bool closed = CProfileFileStore::CloseFile(descriptor);
        return closed && !fail;
    }
    bool RenamePath(const std::string& from, const std::string& to) override
    {
        return !Fails(EStep::Rename) && CProfileFileStore::RenamePath(from, to);
    }
    bool SyncFolder(const std::string& path) override
    {
        return !Fails(EStep::SyncFolder) && CProfileFileStore::SyncFolder(path);
    }

private:
    bool Fails(EStep step)
    {
        const int index = m_counts[step]++;
        if (!m_bArmed || step != m_step || index != m_failAt)
            return false;
        m_bFired = true;
        errno = EIO;
        return true;
    }

    std::map<EStep, int> m_counts;
    EStep m_step = EStep::Open;
    int m_failAt = -1;
    bool m_bArmed = false;
    bool m_bFired = false;
};

// Every save n writes the values of n, so a loaded record shows which save it came from and
// whether it is a mix of two.
void SetGeneration(CPlayerProfileV1& profile, uint64_t n)
{
    profile.Medallions = n;
    profile.Wins = n;
    profile.BattleScore = 10 * n;
    profile.CurrentWinStreak = n;
    profile.Decals = {"decal" + std::to_string(n)};
}

// The generation of a loaded record; fails the test when the record mixes generations.
uint64_t GenerationOf(const CPlayerProfileV1& profile)
{
    const uint64_t n = profile.Medallions;
    EXPECT_EQ(profile.Wins, n);
    EXPECT_EQ(profile.BattleScore, 10 * n);
    EXPECT_EQ(profile.CurrentWinStreak, n);
    EXPECT_EQ(profile.Decals, std::set<std::string>{"decal" + std::to_string(n)});
    return n;
}

// Two good saves, generations 1 and 2.
void SaveTwoGenerations(CProfileTestWorld& world, CPlayerProfileV1& profile)
{
    for (uint64_t n = 1; n <= 2; ++n)
    {
        SetGeneration(profile, n);
        ASSERT_TRUE(profile.Save(world.m_pFileIO.get(), nullptr));
        ASSERT_FALSE(profile.SavePending);
        world.NextSecond();
    }
}

uint64_t LoadGeneration(CProfileTestWorld& world)
{
    auto loaded = world.MakeProfile();
    EXPECT_TRUE(loaded->Load(world.m_pFileIO.get(), true));
    EXPECT_FALSE(loaded->IsNewProfile);
    return GenerationOf(*loaded);
}

// A profile of generation 5 saved by the account "someone", to be loaded by another account.
class CSavedBySomeone
{
public:
    CSavedBySomeone()
    {
        signedIn.emplace(BRResponseUser{"someone"});
        auto profile = world.MakeProfile();
        SetGeneration(*profile, 5);
        EXPECT_TRUE(profile->Save(world.m_pFileIO.get(), nullptr));
        world.NextSecond();
    }

    // A fresh record loaded from the file while the session belongs to the given account.
    std::unique_ptr<CPlayerProfileV1> LoadAs(const BRResponseUser& account)
    {
        signedIn.emplace(account);
        auto loaded = world.MakeProfile();
        EXPECT_TRUE(loaded->Load(world.m_pFileIO.get(), true));
        return loaded;
    }

    CProfileTestWorld world;
    // The account the session belongs to, signed out when the test ends.
    std::optional<CScopedSignIn> signedIn;
};

std::vector<std::string> DamagedFiles(const CProfileTestWorld& world)
{
    std::vector<std::string> names;
    const std::filesystem::path folder = std::filesystem::path(world.DocumentPath("x")).parent_path();
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().find(".damaged-") != std::string::npos)
            names.push_back(entry.path().filename().string());
    return names;
}
} // namespace

TEST(ProfileSaveSafety, AFailureAtEveryStepOfASaveKeepsTheLastCompletedSave)
{
    for (EStep step : {EStep::Open, EStep::Write, EStep::Sync, EStep::Close, EStep::Rename, EStep::SyncFolder})
    {
        // How often a whole save takes this step.
        int steps = 0;
        {
            CProfileTestWorld world;
            auto store = std::make_shared<CFaultyFileStore>(world.m_pFileIO.get(), eFileLocation_Documents);
            auto profile = world.MakeProfile(store);
            SaveTwoGenerations(world, *profile);
            store->CountOnly();
            SetGeneration(*profile, 3);
            profile->Save(world.m_pFileIO.get(), nullptr);
            steps = store->CountOf(step);
        }
        ASSERT_GT(steps, 0) << StepName(step);

        for (int failAt = 0; failAt < steps; ++failAt)
        {
            SCOPED_TRACE(std::string(StepName(step)) + " #" + std::to_string(failAt));
            CProfileTestWorld world;
            auto store = std::make_shared<CFaultyFileStore>(world.m_pFileIO.get(), eFileLocation_Documents);
            auto profile = world.MakeProfile(store);
            SaveTwoGenerations(world, *profile);

            store->Arm(step, failAt);
            SetGeneration(*profile, 3);
            EXPECT_TRUE(profile->Save(world.m_pFileIO.get(), nullptr));
            ASSERT_TRUE(store->Fired());
            store->CountOnly();

            const uint64_t loaded = LoadGeneration(world);
            if (profile->SavePending)
                EXPECT_TRUE(loaded == 2 || loaded == 3) << loaded;
            else
                EXPECT_EQ(loaded, 3u);

            // The failed save is not dropped: the retry writes it.
            world.NextSecond();
            EXPECT_TRUE(profile->ProcessPendingSave(world.m_pFileIO.get(), nullptr));
            EXPECT_EQ(LoadGeneration(world), 3u);
            EXPECT_TRUE(DamagedFiles(world).empty());
        }
    }
}

TEST(ProfileSaveSafety, ByteFlipsInTheProfileLoadTheOlderCopyAndSetTheDamagedOneAside)
{
    std::mt19937 random(43);
    for (int round = 0; round < 12; ++round)
    {
        CProfileTestWorld world;
        auto profile = world.MakeProfile();
        SaveTwoGenerations(world, *profile);

        const std::string path = world.DocumentPath("Profile.save");
        std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
        file.seekg(0, std::ios::end);
        const std::streamoff size = file.tellg();
        const std::streamoff at = std::uniform_int_distribution<std::streamoff>(0, size - 1)(random);
        const char flip = static_cast<char>(1 << std::uniform_int_distribution<int>(0, 7)(random));
        file.seekg(at);
        char byte = 0;
        file.read(&byte, 1);
        byte ^= flip;
        file.seekp(at);
        file.write(&byte, 1);
        file.close();
        SCOPED_TRACE("byte " + std::to_string(at) + " of " + std::to_string(size));

        EXPECT_EQ(LoadGeneration(world), 1u);
        const std::vector<std::string> damaged = DamagedFiles(world);
        ASSERT_EQ(damaged.size(), 1u);
        EXPECT_EQ(damaged[0].rfind("Profile.save.damaged-", 0), 0u);
        // The older copy is the profile again, and the damaged bytes are kept as they were.
        EXPECT_EQ(LoadGeneration(world), 1u);
        EXPECT_EQ(std::filesystem::file_size(world.DocumentPath(damaged[0])), static_cast<uintmax_t>(size));
    }
}

TEST(ProfileSaveSafety, AMissingProfileLoadsThePreviousFileAndRestoresIt)
{
    CProfileTestWorld world;
    auto profile = world.MakeProfile();
    SaveTwoGenerations(world, *profile);
    std::filesystem::remove(world.DocumentPath("Profile.save"));
    EXPECT_EQ(LoadGeneration(world), 1u);
    EXPECT_TRUE(std::filesystem::exists(world.DocumentPath("Profile.save")));
}

TEST(ProfileSaveSafety, WithNoFileTheRecordKeepsItsDefaultsAndTheLoadSaysSo)
{
    CProfileTestWorld world;
    auto profile = world.MakeProfile();
    EXPECT_FALSE(profile->Load(world.m_pFileIO.get(), true));
    EXPECT_TRUE(profile->IsNewProfile);
    EXPECT_EQ(profile->m_uEnergy, 20u);
    EXPECT_TRUE(profile->IsValid());
}

TEST(ProfileSaveSafety, AThrottledSaveIsWrittenWhenFlushedAtExit)
{
    CProfileTestWorld world;
    auto profile = world.MakeProfile();
    SetGeneration(*profile, 1);
    ASSERT_TRUE(profile->Save(world.m_pFileIO.get(), nullptr));
    SetGeneration(*profile, 2);
    EXPECT_FALSE(profile->Save(world.m_pFileIO.get(), nullptr));
    EXPECT_TRUE(profile->SavePending);
    EXPECT_TRUE(profile->FlushPendingSave(world.m_pFileIO.get()));
    EXPECT_EQ(LoadGeneration(world), 2u);
}

TEST(ProfileSaveSafety, ASaveOfAnInvalidRecordWaitsAndIsRetriedOnceValid)
{
    CProfileTestWorld world;
    auto profile = world.MakeProfile();
    SetGeneration(*profile, 1);
    profile->InvalidateProfile();
    EXPECT_TRUE(profile->Save(world.m_pFileIO.get(), nullptr));
    EXPECT_TRUE(profile->SavePending);
    EXPECT_FALSE(std::filesystem::exists(world.DocumentPath("Profile.save")));
    profile->Validate();
    world.NextSecond();
    EXPECT_TRUE(profile->ProcessPendingSave(world.m_pFileIO.get(), nullptr));
    EXPECT_EQ(LoadGeneration(world), 1u);
}

TEST(ProfileSaveSafety, AProfileOfAnotherAccountIsMovedAsideNotWiped)
{
    CSavedBySomeone saved;
    ASSERT_FALSE(::testing::Test::HasFailure());
    auto loaded = saved.LoadAs(BRResponseUser{"another"});
    EXPECT_EQ(loaded->Medallions, 0u);
    // The fresh record took the file's place on purpose.
    EXPECT_EQ(loaded->GetWrittenSaveCount(), 1u);

    bool kept = false;
    const std::filesystem::path folder = std::filesystem::path(saved.world.DocumentPath("x")).parent_path();
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().rfind("Profile.save.other-account-", 0) == 0)
            kept = true;
    EXPECT_TRUE(kept);
}

TEST(ProfileSaveSafety, AnAccountAllowedAnyProfileLoadsAnotherAccountsFile)
{
    // Only the access flag 0x2000 exempts an account from the check; its neighbours do not.
    struct
    {
        uint64_t access;
        bool loadsTheFile;
    } const cases[] = {{0x2000, true}, {0x2000 | 0x1 | 0x4000, true}, {0x1000, false}, {0x4000, false}, {0, false}};
    for (const auto& row : cases)
    {
        SCOPED_TRACE("access " + std::to_string(row.access));
        CSavedBySomeone saved;
        ASSERT_FALSE(::testing::Test::HasFailure());
        BRResponseUser other{"support"};
        other.access = row.access;
        EXPECT_EQ(saved.LoadAs(other)->Medallions, row.loadsTheFile ? 5u : 0u);
    }
}

TEST(ProfileSaveSafety, ARecordThatWasNeverLoadedDoesNotReplaceAnExistingSave)
{
    // Whichever of the two files holds the player's last save, a default record keeps off it.
    for (const char* kept : {"Profile.save", "OldProfile.save"})
    {
        SCOPED_TRACE(kept);
        CProfileTestWorld world;
        auto profile = world.MakeProfile();
        SaveTwoGenerations(world, *profile);
        if (std::string(kept) == "OldProfile.save")
            std::filesystem::remove(world.DocumentPath("Profile.save"));
        const std::string before = [&]
        {
            std::ifstream file(world.DocumentPath(kept), std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(file), {});
        }();

        // Going online validates the record and saves it with an upload, before any load ran.
        auto unloaded = world.MakeProfile();
        unloaded->SetUploadMethod(eUpload_Immediate);
        EXPECT_FALSE(unloaded->Save(world.m_pFileIO.get(), nullptr));
        unloaded->InvalidateProfile();
        EXPECT_FALSE(unloaded->Save(world.m_pFileIO.get(), nullptr));
        unloaded->FlushPendingSave(world.m_pFileIO.get());
        EXPECT_EQ(unloaded->GetWrittenSaveCount(), 0u);

        std::ifstream file(world.DocumentPath(kept), std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), before);
        EXPECT_EQ(std::filesystem::exists(world.DocumentPath("Profile.save")), std::string(kept) == "Profile.save");
        EXPECT_FALSE(std::filesystem::exists(world.DocumentPath("TempProfile.save")));

        // Once loaded, the same record saves as usual.
        unloaded->Validate();
        ASSERT_TRUE(unloaded->Load(world.m_pFileIO.get(), true));
        SetGeneration(*unloaded, 7);
        world.NextSecond();
        EXPECT_TRUE(unloaded->Save(world.m_pFileIO.get(), nullptr));
        EXPECT_EQ(LoadGeneration(world), 7u);
    }
}

TEST(ProfileSaveSafety, AFirstRunRecordCreatesTheFileAndKeepsSavingIt)
{
    CProfileTestWorld world;
    auto profile = world.MakeProfile();
    EXPECT_FALSE(profile->Load(world.m_pFileIO.get(), true));
    SetGeneration(*profile, 1);
    ASSERT_TRUE(profile->Save(world.m_pFileIO.get(), nullptr));
    world.NextSecond();
    SetGeneration(*profile, 2);
    ASSERT_TRUE(profile->Save(world.m_pFileIO.get(), nullptr));
    EXPECT_EQ(profile->GetWrittenSaveCount(), 2u);
    EXPECT_EQ(LoadGeneration(world), 2u);
}

// A kill leaves the page cache to the system, so syncing adds nothing to what a kill tests; the
// store skips it to fit many more kills into the test.
class CUnsyncedFileStore : public CProfileFileStore
{
public:
    using CProfileFileStore::CProfileFileStore;

protected:
    bool SyncFile(int) override { return true; }
    bool SyncFolder(const std::string&) override { return true; }
};

namespace
{
// Reads exactly `size` bytes, waiting at most `milliseconds` for each part; false on an end,
// an error or the time running out.
bool KillTestReadWithin(int descriptor, void* out, size_t size, int milliseconds)
{
    auto* bytes = static_cast<char*>(out);
    size_t got = 0;
    while (got < size)
    {
        pollfd entry{descriptor, POLLIN, 0};
        if (poll(&entry, 1, milliseconds) <= 0)
            return false;
        const ssize_t part = read(descriptor, bytes + got, size - got);
        if (part <= 0)
            return false;
        got += static_cast<size_t>(part);
    }
    return true;
}

bool KillTestWriteAll(int descriptor, const void* data, size_t size)
{
    return write(descriptor, data, size) == static_cast<ssize_t>(size);
}

// The helper process of the kill test, a fresh start of this executable. For each generation it is
// sent, it forks a child that saves generation after generation over it, reporting each completed
// save on the report pipe; it answers the child's id, then how the child ended. Forking this small
// process costs a fraction of forking the test process itself.
int ProfileSaveKillServer(const std::vector<std::string>& arguments)
{
    if (arguments.size() != 3)
        return 2;
    const int control = std::stoi(arguments[0]);
    const int answers = std::stoi(arguments[1]);
    const int reports = std::stoi(arguments[2]);
    // The test's data folder comes with the environment.
    CManualClock clock(100.0, 1700000000);
    const CScopedClock scopedClock(clock);
    CPlayerProfileV1::ResetSaveState();
    CPlayerProfileV1::s_uiAnalyticsThrottle = 0;
    OSXFileIO fileIO;
    CTestTowerNames names;
    auto store = std::make_shared<CUnsyncedFileStore>(&fileIO, eFileLocation_Documents);
    uint64_t base = 0;
    while (read(control, &base, sizeof(base)) == static_cast<ssize_t>(sizeof(base)))
    {
        const pid_t child = fork();
        if (child == 0)
        {
            // Says it is ready, then saves generation after generation over the last one checked.
            auto profile = std::make_unique<CPlayerProfileV1>();
            profile->SetSaveFileName("Profile.save");
            profile->SetTowerNames(&names);
            profile->SetFileStore(store);
            profile->Validate();
            profile->TakeOverSaveFile();
            uint64_t n = base;
            if (!KillTestWriteAll(reports, &n, sizeof(n)))
                _exit(1);
            for (++n;; ++n)
            {
                SetGeneration(*profile, n);
                clock.Advance(1.0);
                profile->Save(&fileIO, nullptr);
                if (!profile->SavePending && !KillTestWriteAll(reports, &n, sizeof(n)))
                    _exit(1);
            }
        }
        const int64_t id = child;
        int status = 0;
        if (!KillTestWriteAll(answers, &id, sizeof(id)) || (child > 0 && waitpid(child, &status, 0) != child) ||
            !KillTestWriteAll(answers, &status, sizeof(status)))
            _exit(1);
    }
    // Nothing of this process is needed at its end: no destructors, no leak report.
    _exit(0);
}
const TestChildProcess::CEntry s_profileSaveKillServer("profile-save-kill-server", &ProfileSaveKillServer);

// The helper started with its three pipes; ends it (closing its orders) whatever the test does.
class CKillServer
{
public:
    CKillServer()
    {
        int control[2];
        int answers[2];
        int reports[2];
        if (pipe2(control, O_CLOEXEC) != 0 || pipe2(answers, O_CLOEXEC) != 0 || pipe2(reports, O_CLOEXEC) != 0)
            return;
        // The helper's ends stay open across its start.
        for (const int kept : {control[0], answers[1], reports[1]})
            fcntl(kept, F_SETFD, 0);
        m_pid =
            TestChildProcess::Start("profile-save-kill-server", {std::to_string(control[0]), std::to_string(answers[1]),
                                                                 std::to_string(reports[1])});
        close(control[0]);
        close(answers[1]);
        close(reports[1]);
        m_control = control[1];
        m_answers = answers[0];
        m_reports = reports[0];
    }
    ~CKillServer()
    {
        // A round cut short by a failure leaves its child saving; the helper waits for it.
        if (m_child > 0)
            kill(static_cast<pid_t>(m_child), SIGKILL);
        close(m_control);
        if (m_pid > 0)
            waitpid(m_pid, nullptr, 0);
        close(m_answers);
        close(m_reports);
    }
    CKillServer(const CKillServer&) = delete;
    CKillServer& operator=(const CKillServer&) = delete;

    bool IsRunning() const { return m_pid > 0; }

    int m_pid = -1;
    int64_t m_child = -1; // the round's child while it lives
    int m_control = -1;
    int m_answers = -1;
    int m_reports = -1;
};
} // namespace

TEST(ProfileSaveSafety, AProcessKilledAtAnyMomentOfSavingLeavesTheLastOrTheNextSave)
{
    CProfileTestWorld world;
    auto unsynced = std::make_shared<CUnsyncedFileStore>(world.m_pFileIO.get(), eFileLocation_Documents);
    {
        auto first = world.MakeProfile();
        SetGeneration(*first, 1);
        ASSERT_TRUE(first->Save(world.m_pFileIO.get(), nullptr));
    }

    // How long one save takes here: the kill lands anywhere within a few of them.
    double saveSeconds = 0.0;
    {
        auto timed = world.MakeProfile(unsynced);
        ASSERT_TRUE(timed->Load(world.m_pFileIO.get(), true));
        const auto started = std::chrono::steady_clock::now();
        for (uint64_t n = 0; n < 5; ++n)
        {
            world.NextSecond();
            timed->Save(world.m_pFileIO.get(), nullptr);
        }
        saveSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count() / 5;
        ASSERT_EQ(LoadGeneration(world), 1u);
    }
    const auto window = std::chrono::duration<double>(2.0 * saveSeconds);

    CKillServer server;
    ASSERT_TRUE(server.IsRunning());
    constexpr int kWaitMilliseconds = 60000; // only a broken helper takes this long
    std::mt19937 random(std::random_device{}());
    std::uniform_real_distribution<double> moment(0.0, 1.0);
    uint64_t base = 1;
    for (int round = 0; round < 150; ++round)
    {
        ASSERT_TRUE(KillTestWriteAll(server.m_control, &base, sizeof(base)));
        int64_t child = -1;
        ASSERT_TRUE(KillTestReadWithin(server.m_answers, &child, sizeof(child), kWaitMilliseconds));
        ASSERT_GT(child, 0);
        server.m_child = child;
        uint64_t reported = 0;
        ASSERT_TRUE(KillTestReadWithin(server.m_reports, &reported, sizeof(reported), kWaitMilliseconds));
        ASSERT_EQ(reported, base);
        // A moment drawn evenly across a few saves, unrelated to what the child is doing.
        std::this_thread::sleep_for(window * moment(random));
        kill(static_cast<pid_t>(child), SIGKILL);
        int status = 0;
        ASSERT_TRUE(KillTestReadWithin(server.m_answers, &status, sizeof(status), kWaitMilliseconds));
        server.m_child = -1;
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended on its own with " << status;
        // Everything the child reported is in the pipe by the time it was reaped.
        uint64_t later = 0;
        while (KillTestReadWithin(server.m_reports, &later, sizeof(later), 0))
            reported = later;

        // The last completed save, or the one the kill interrupted after its file was in place;
        // never an older one, a mix of two, or nothing.
        SCOPED_TRACE("round " + std::to_string(round) + ", last reported " + std::to_string(reported));
        const uint64_t loaded = LoadGeneration(world);
        EXPECT_TRUE(loaded == reported || loaded == reported + 1) << loaded;
        EXPECT_TRUE(DamagedFiles(world).empty());
        if (HasFailure())
            return;
        base = loaded;
    }
}
