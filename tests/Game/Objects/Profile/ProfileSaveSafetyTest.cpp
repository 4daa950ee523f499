// A save that fails at any step, or a process killed in the middle of one, never loses the
// player's progress: the next load gives the last completed save or the one before it.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>

#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Profile/ProfileFileStore.h"
#include "tests/Game/Objects/Profile/ProfileTestSupport.h"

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
    CProfileTestWorld world;
    BRSession* session = BRSession::GetActiveSession();
    session->SetUserDetails(BRResponseUser{"someone"});
    auto profile = world.MakeProfile();
    SetGeneration(*profile, 5);
    ASSERT_TRUE(profile->Save(world.m_pFileIO.get(), nullptr));
    world.NextSecond();

    session->SetUserDetails(BRResponseUser{"another"});
    auto loaded = world.MakeProfile();
    EXPECT_TRUE(loaded->Load(world.m_pFileIO.get(), true));
    EXPECT_EQ(loaded->Medallions, 0u);

    bool kept = false;
    const std::filesystem::path folder = std::filesystem::path(world.DocumentPath("x")).parent_path();
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().rfind("Profile.save.other-account-", 0) == 0)
            kept = true;
    EXPECT_TRUE(kept);
}

TEST(ProfileSaveSafety, AProcessKilledWhileSavingLeavesTheLastOrThePreviousSave)
{
    CProfileTestWorld world;
    std::mt19937 random(2026);
    uint64_t base = 0;
    for (int round = 0; round < 10; ++round)
    {
        int pipeEnds[2];
        ASSERT_EQ(pipe(pipeEnds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            // Saves generation after generation and reports each completed one.
            close(pipeEnds[0]);
            auto profile = world.MakeProfile();
            for (uint64_t n = base + 1;; ++n)
            {
                SetGeneration(*profile, n);
                world.NextSecond();
                profile->Save(world.m_pFileIO.get(), nullptr);
                if (!profile->SavePending && write(pipeEnds[1], &n, sizeof(n)) != sizeof(n))
                    _exit(1);
            }
        }
        close(pipeEnds[1]);
        // Wait for a seeded number of completed saves, then kill the child in the next one.
        const int wanted = std::uniform_int_distribution<int>(1, 12)(random);
        uint64_t reported = base;
        for (int i = 0; i < wanted; ++i)
            ASSERT_EQ(read(pipeEnds[0], &reported, sizeof(reported)), static_cast<ssize_t>(sizeof(reported)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        uint64_t later = 0;
        while (read(pipeEnds[0], &later, sizeof(later)) == static_cast<ssize_t>(sizeof(later)))
            reported = later;
        close(pipeEnds[0]);

        // The child may have completed one more save than it could report.
        const uint64_t loaded = LoadGeneration(world);
        SCOPED_TRACE("round " + std::to_string(round) + ", last reported " + std::to_string(reported));
        EXPECT_GE(loaded + 1, reported);
        EXPECT_LE(loaded, reported + 1);
        EXPECT_NE(loaded, 0u);
        EXPECT_TRUE(DamagedFiles(world).empty());
        base = loaded + 2;
    }
}
