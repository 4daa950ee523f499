#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Debug/MemoryTracker.h"
#include "Framework/NewFramework/Debug/MemoryTrackerListener.h"
#include "Framework/NewFramework/Debug/MemoryTrackerTTY.h"
#include "Framework/NewFramework/Debug/ScopedMemoryTracker.h"
#include "Framework/NewFramework/Graphics/Management/Texture.h"

namespace
{
// Keeps every snapshot it is shown.
class CRecordingListener : public IMemoryTrackerListener
{
public:
    void Print(const SMemorySnapshot& snapshot) override { printed.push_back(snapshot); }
    std::vector<SMemorySnapshot> printed;
};

SGameTime Frame(float seconds)
{
    SGameTime time;
    time.fDeltaTime = seconds;
    return time;
}

struct SGroupCase
{
    uint32_t total;
    int32_t megabytes;
    int32_t kilobytes;
    int32_t bytes;
};
} // namespace

TEST(MemoryTrackerTest, GroupsSplitIntoMegabytesKilobytesAndBytes)
{
    const SGroupCase cases[] = {
        {0, 0, 0, 0},       {1023, 0, 0, 1023},
        {1024, 0, 1, 0},    {1048575, 0, 1023, 1023},
        {1048576, 1, 0, 0}, {3 * 1048576 + 5 * 1024 + 7, 3, 5, 7},
    };
    for (const SGroupCase& row : cases)
    {
        SMemoryGroup group;
        group.uTotal = row.total;
        CMemoryTracker::UpdateGroup(group);
        EXPECT_EQ(group.iMegabytes, row.megabytes) << row.total;
        EXPECT_EQ(group.iKilobytes, row.kilobytes) << row.total;
        EXPECT_EQ(group.iBytes, row.bytes) << row.total;
    }
}

TEST(MemoryTrackerTest, TexturesCountTheirDataSizeWhileLoaded)
{
    CMemoryTracker tracker;
    CTexture big;
    big.m_uDataSize = 2 * 1048576 + 2048;
    CTexture small;
    small.m_uDataSize = 100;

    tracker.TextureEvent(TEXTURE_LOADED, &big);
    tracker.TextureEvent(TEXTURE_LOADED, &small);
    EXPECT_EQ(tracker.GetSnapshot().textures.uTotal, 2u * 1048576u + 2148u);
    EXPECT_EQ(tracker.GetSnapshot().textures.iMegabytes, 2);
    EXPECT_EQ(tracker.GetSnapshot().textures.iKilobytes, 2);
    EXPECT_EQ(tracker.GetSnapshot().textures.iBytes, 100);

    // Other events leave the total alone.
    tracker.TextureEvent(TEXTURE_FAILED, &small);
    tracker.TextureEvent(TEXTURE_UPDATED, &small);
    tracker.TextureEvent(TEXTURES_FINISHED, nullptr);
    EXPECT_EQ(tracker.GetSnapshot().textures.uTotal, 2u * 1048576u + 2148u);

    tracker.TextureEvent(TEXTURE_UNLOADED, &big);
    EXPECT_EQ(tracker.GetSnapshot().textures.uTotal, 100u);
    EXPECT_EQ(tracker.GetSnapshot().textures.iMegabytes, 0);
    EXPECT_EQ(tracker.GetSnapshot().textures.iBytes, 100);
    // Sounds and music are apart from textures.
    EXPECT_EQ(tracker.GetSnapshot().sounds.uTotal, 0u);
    EXPECT_EQ(tracker.GetSnapshot().music.uTotal, 0u);
}

TEST(MemoryTrackerTest, SoundsAndMusicCountTheirOwnGroups)
{
    CMemoryTracker tracker;
    tracker.SoundEvent(eAudioEvent_Loaded, 5000);
    tracker.SoundEvent(eAudioEvent_Loaded, 1000);
    tracker.MusicEvent(eAudioEvent_Loaded, 2 * 1048576);
    tracker.SoundEvent(eAudioEvent_Unloaded, 1000);
    tracker.SoundEvent(static_cast<eAudioEvent>(7), 99999); // neither load nor unload

    const SMemorySnapshot& snapshot = tracker.GetSnapshot();
    EXPECT_EQ(snapshot.sounds.uTotal, 5000u);
    EXPECT_EQ(snapshot.sounds.iKilobytes, 4);
    EXPECT_EQ(snapshot.sounds.iBytes, 904);
    EXPECT_EQ(snapshot.music.uTotal, 2u * 1048576u);
    EXPECT_EQ(snapshot.music.iMegabytes, 2);
    EXPECT_EQ(snapshot.textures.uTotal, 0u);
}

TEST(MemoryTrackerTest, AnUnloadWithoutItsLoadStopsAtZero)
{
    CMemoryTracker tracker;
    CTexture never;
    never.m_uDataSize = 4096;
    tracker.TextureEvent(TEXTURE_UNLOADED, &never);
    tracker.SoundEvent(eAudioEvent_Loaded, 10);
    tracker.SoundEvent(eAudioEvent_Unloaded, 20);
    tracker.MusicEvent(eAudioEvent_Unloaded, 1);
    EXPECT_EQ(tracker.GetSnapshot().textures.uTotal, 0u);
    EXPECT_EQ(tracker.GetSnapshot().sounds.uTotal, 0u);
    EXPECT_EQ(tracker.GetSnapshot().music.uTotal, 0u);
}

TEST(MemoryTrackerTest, ReportsOncePerAccumulatedSecond)
{
    CMemoryTracker tracker;
    CRecordingListener listener;
    tracker.AddListener(&listener);

    // Ten frames of a tenth of a second bring the countdown to about zero, not below it.
    for (int i = 0; i < 9; ++i)
        tracker.Process(Frame(0.1f));
    EXPECT_TRUE(listener.printed.empty());
    tracker.Process(Frame(0.15f));
    ASSERT_EQ(listener.printed.size(), 1u);
    EXPECT_GT(listener.printed[0].process.uTotal, 0u); // this process's resident memory

    // A frame of several seconds is still one report.
    tracker.Process(Frame(3.0f));
    EXPECT_EQ(listener.printed.size(), 2u);
    EXPECT_EQ(tracker.GetHistory().size(), 2u);
}

TEST(MemoryTrackerTest, EveryListenerHearsEachReportInOrderUntilRemoved)
{
    CMemoryTracker tracker;
    CRecordingListener first;
    CRecordingListener second;
    tracker.AddListener(&first);
    tracker.AddListener(&second);
    tracker.Process(Frame(1.5f));
    EXPECT_EQ(first.printed.size(), 1u);
    EXPECT_EQ(second.printed.size(), 1u);

    tracker.RemoveListener(&first);
    tracker.Process(Frame(1.0f));
    EXPECT_EQ(first.printed.size(), 1u);
    EXPECT_EQ(second.printed.size(), 2u);
}

TEST(MemoryTrackerTest, HistoryKeepsOnlyTheLatestReports)
{
    CMemoryTracker tracker;
    CTexture texture;
    texture.m_uDataSize = 1;
    for (size_t i = 0; i < CMemoryTracker::kHistoryLimit + 25; ++i)
    {
        tracker.TextureEvent(TEXTURE_LOADED, &texture);
        tracker.Process(Frame(1.0f));
    }
    ASSERT_EQ(tracker.GetHistory().size(), CMemoryTracker::kHistoryLimit);
    // Oldest first: the first kept report is the 26th.
    EXPECT_EQ(tracker.GetHistory().front().textures.uTotal, 26u);
    EXPECT_EQ(tracker.GetHistory().back().textures.uTotal, CMemoryTracker::kHistoryLimit + 25);
}

TEST(MemoryTrackerTest, TheConsoleListenerWritesRamAndTextures)
{
    SMemorySnapshot snapshot;
    snapshot.process = {0, 12, 34, 56};
    snapshot.textures = {0, 1, 2, 3};
    snapshot.sounds = {0, 9, 9, 9};
    CMemoryTrackerTTY tty;
    testing::internal::CaptureStdout();
    tty.Print(snapshot);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "MemoryTracker: RAM (12MB 34KB 56B) TEX (1MB 2KB 3B)\n");
}

TEST(MemoryTrackerTest, TheScopedProbeKeepsItsNameAndStartingMemory)
{
    CScopedMemoryTracker probe("loading");
    EXPECT_EQ(probe.GetName(), "loading");
    EXPECT_GT(probe.GetStartBytes(), 0);
}
