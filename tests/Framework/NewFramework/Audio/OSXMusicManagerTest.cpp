// Music streamed from the assets. The tests mix through a loopback device, so the source plays
// exactly as many samples as a test renders: nothing depends on the wall clock.
#include <gtest/gtest.h>

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/Audio/OSXMusicManager.h"
#include "Framework/NewFramework/Audio/iOSSoundManager.h"
#include "Framework/NewFramework/Platform/OSXFileIO.h"
#include "tests/Support/CaptureLog.h"
#include "tests/Support/ScopedEnv.h"
#include "tests/Support/SoundFiles.h"
#include "tests/Support/TempDir.h"

namespace
{
constexpr ALCint kMixRate = 44100;

// An OpenAL device that mixes only when asked to, current while it lives.
class CLoopbackDevice
{
public:
    CLoopbackDevice()
    {
        auto open =
            reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        m_render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
        if (!open || !m_render)
            return;
        m_pDevice = open(nullptr);
        if (!m_pDevice)
            return;
        const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                     ALC_STEREO_SOFT,
                                     ALC_FORMAT_TYPE_SOFT,
                                     ALC_SHORT_SOFT,
                                     ALC_FREQUENCY,
                                     kMixRate,
                                     0};
        m_pContext = alcCreateContext(m_pDevice, attributes);
        alcMakeContextCurrent(m_pContext);
    }
    ~CLoopbackDevice()
    {
        alcMakeContextCurrent(nullptr);
        if (m_pContext)
            alcDestroyContext(m_pContext);
        if (m_pDevice)
            alcCloseDevice(m_pDevice);
    }
    CLoopbackDevice(const CLoopbackDevice&) = delete;
    CLoopbackDevice& operator=(const CLoopbackDevice&) = delete;

    bool IsReady() const { return m_pContext != nullptr; }

    // Mixes the seconds given and answers the loudest sample.
    int RenderPeak(float seconds)
    {
        const ALCsizei frames = static_cast<ALCsizei>(seconds * kMixRate);
        std::vector<ALshort> mixed(static_cast<size_t>(frames) * 2);
        m_render(m_pDevice, mixed.data(), frames);
        int peak = 0;
        for (ALshort sample : mixed)
            peak = std::max(peak, std::abs(static_cast<int>(sample)));
        return peak;
    }

private:
    ALCdevice* m_pDevice = nullptr;
    ALCcontext* m_pContext = nullptr;
    LPALCRENDERSAMPLESSOFT m_render = nullptr;
};

// Loud enough after mixing that silence and sound cannot be mistaken. Silence is not exact
// zeros: 16-bit output is dithered.
constexpr int kAudible = 1000;
constexpr int kSilent = 4;
// OpenAL fades a source out over a few milliseconds when it pauses or stops, so silence is
// measured after this much.
constexpr float kFadeSeconds = 0.05f;

class MusicManagerTest : public ::testing::Test
{
protected:
    MusicManagerTest() : resources("KESH5_RESOURCES", folder.Path().c_str()), fileIO(std::make_unique<OSXFileIO>())
    {
        // A quarter of a second: much shorter than one stream buffer, so looping wraps inside
        // every buffer and a track played once ends within the first.
        WriteAudio("short.wav", 1, 22050, MakeLevel(5512, 1));
        WriteAudio("other.wav", 2, 44100, MakeLevel(4410, 2));
    }

    void SetUp() override { ASSERT_TRUE(device.IsReady()); }

    void TearDown() override
    {
        music.reset();
        sounds.reset();
        fileIO.reset();
        CLogging::DestroySingleton();
    }

    void WriteAudio(const std::string& file, int channels, int rate, const std::vector<int16_t>& samples)
    {
        ASSERT_TRUE(WriteSoundFile(folder / ("Assets/Audio/" + file), SF_FORMAT_WAV | SF_FORMAT_PCM_16, channels, rate,
                                   samples));
    }

    // One frame of the game: the sound time passes, then the sound manager's per-frame call.
    int Frame(float seconds)
    {
        const int peak = device.RenderPeak(seconds);
        sounds->Process();
        return peak;
    }

    // Whether a frame after the fade-out of a pause or stop is silent.
    bool FrameIsSilent()
    {
        device.RenderPeak(kFadeSeconds);
        return Frame(0.25f) < kSilent;
    }

    ALfloat Gain(const std::string& name)
    {
        ALfloat gain = -1.0f;
        alGetSourcef(music->GetTrack(name)->GetSourceId(), AL_GAIN, &gain);
        return gain;
    }

    CStreamingSound::ePlayState State(const std::string& name) { return music->GetTrack(name)->GetState(); }

    CTempDir folder;
    CScopedEnv resources;
    CLoopbackDevice device;
    std::unique_ptr<OSXFileIO> fileIO;
    // Never loaded: its per-frame call refills the streams in the test's own context.
    std::unique_ptr<iOSSoundManager> sounds = std::make_unique<iOSSoundManager>(fileIO.get());
    std::unique_ptr<OSXMusicManager> music = std::make_unique<OSXMusicManager>(fileIO.get());
};

TEST_F(MusicManagerTest, LoopingTrackKeepsPlayingAcrossManyFrames)
{
    music->LoadFile("theme", "short.wav");
    music->Play("theme", true);

    // Ten seconds: many times what was queued at the start, so only refilling keeps it going.
    for (int frame = 0; frame < 20; ++frame)
    {
        SCOPED_TRACE(frame);
        EXPECT_GT(Frame(0.5f), kAudible);
        EXPECT_EQ(State("theme"), CStreamingSound::ePlayState_Playing);
    }
}

TEST_F(MusicManagerTest, StarvedTrackPicksUpAtTheNextFrame)
{
    music->LoadFile("theme", "short.wav");
    music->Play("theme", true);

    // A frame so slow that every queued buffer ran out.
    device.RenderPeak(3.0f);
    EXPECT_LT(device.RenderPeak(0.1f), kSilent) << "the source ran dry";
    sounds->Process();

    EXPECT_GT(Frame(0.5f), kAudible);
    EXPECT_EQ(State("theme"), CStreamingSound::ePlayState_Playing);
}

TEST_F(MusicManagerTest, TrackLoadedLoopingButPlayedOnceEnds)
{
    music->LoadFile("theme", "short.wav");
    EXPECT_TRUE(music->GetTrack("theme")->IsLooping()) << "tracks load looping";

    music->Play("theme", false);
    EXPECT_GT(Frame(0.5f), kAudible);
    Frame(0.5f);
    EXPECT_EQ(State("theme"), CStreamingSound::ePlayState_Stopped);
    EXPECT_TRUE(FrameIsSilent());

    music->Play("theme", false);
    EXPECT_GT(Frame(0.2f), kAudible) << "plays again from the start";
}

TEST_F(MusicManagerTest, MuteAndUnmutePauseAndResumeTheCurrentTrack)
{
    music->LoadFile("theme", "short.wav");
    music->Play("theme", true);
    Frame(0.2f);

    music->Mute();
    EXPECT_EQ(State("theme"), CStreamingSound::ePlayState_Paused);
    EXPECT_TRUE(FrameIsSilent());

    music->Unmute();
    EXPECT_EQ(State("theme"), CStreamingSound::ePlayState_Playing);
    EXPECT_GT(Frame(0.5f), kAudible);
}

TEST_F(MusicManagerTest, UnmuteAfterStopDoesNotRestartTheTrack)
{
    music->LoadFile("theme", "short.wav");
    music->Play("theme", true);
    Frame(0.2f);

    music->Stop("theme");
    EXPECT_FALSE(music->IsMusicPlaying());
    music->Unmute();
    EXPECT_EQ(State("theme"), CStreamingSound::ePlayState_Stopped);
    EXPECT_TRUE(FrameIsSilent());

    music->Play("theme", true);
    EXPECT_TRUE(music->IsMusicPlaying());
    EXPECT_GT(Frame(0.2f), kAudible);
}

TEST_F(MusicManagerTest, MuteBeforeAnyPlayDoesNothing)
{
    music->LoadFile("theme", "short.wav");
    music->Mute();
    music->Unmute();
    EXPECT_EQ(State("theme"), CStreamingSound::ePlayState_Stopped);
    EXPECT_TRUE(FrameIsSilent());
}

TEST_F(MusicManagerTest, PauseAndStopActOnTheNamedTrackOnly)
{
    music->LoadFile("a", "short.wav");
    music->LoadFile("b", "other.wav");
    music->Play("a", true);
    music->Play("b", true); // b is current; a keeps playing

    music->Pause("a");
    EXPECT_EQ(State("a"), CStreamingSound::ePlayState_Paused);
    EXPECT_EQ(State("b"), CStreamingSound::ePlayState_Playing);

    music->Unmute(); // the current track is b, which is not paused
    EXPECT_EQ(State("a"), CStreamingSound::ePlayState_Paused);

    music->Stop("b");
    music->Mute();
    EXPECT_EQ(State("a"), CStreamingSound::ePlayState_Paused);
    EXPECT_EQ(State("b"), CStreamingSound::ePlayState_Stopped);
}

TEST_F(MusicManagerTest, VolumeAppliesToTheCurrentTrackWithinZeroToOne)
{
    music->LoadFile("a", "short.wav");
    music->LoadFile("b", "other.wav");
    music->SetVolume(0.5f); // no current track yet
    EXPECT_FLOAT_EQ(Gain("a"), 1.0f);

    music->Play("a", true);
    music->SetVolume(0.25f);
    EXPECT_FLOAT_EQ(Gain("a"), 0.25f);
    EXPECT_FLOAT_EQ(Gain("b"), 1.0f);

    music->SetVolume(3.0f);
    EXPECT_FLOAT_EQ(Gain("a"), 1.0f);
    music->SetVolume(-1.0f);
    EXPECT_FLOAT_EQ(Gain("a"), 0.0f);
    EXPECT_TRUE(FrameIsSilent()) << "volume 0 is silent";
}

TEST_F(MusicManagerTest, UnloadingTheCurrentTrackLeavesNoCurrentTrack)
{
    music->LoadFile("a", "short.wav");
    music->LoadFile("b", "other.wav");
    music->Play("b", true);
    music->Play("a", true);

    music->UnloadFile("a");
    EXPECT_EQ(music->GetTrack("a"), nullptr);
    EXPECT_FALSE(music->IsMusicPlaying());

    music->Mute();
    music->SetVolume(0.1f);
    EXPECT_EQ(State("b"), CStreamingSound::ePlayState_Playing) << "b was never current again";
    EXPECT_FLOAT_EQ(Gain("b"), 1.0f);

    music->Play("b", true);
    music->Mute();
    EXPECT_EQ(State("b"), CStreamingSound::ePlayState_Paused);
}

TEST_F(MusicManagerTest, SecondLoadOfANameKeepsTheFirstFile)
{
    music->LoadFile("theme", "short.wav");
    CStreamingSound* first = music->GetTrack("theme");
    ASSERT_NE(first, nullptr);

    music->LoadFile("theme", "other.wav");
    EXPECT_EQ(music->GetTrack("theme"), first);
}

TEST_F(MusicManagerTest, MissingOrBrokenFileGivesAnEntryThatDoesNothing)
{
    folder.WriteFile("Assets/Audio/broken.ogg", "OggS but not really");
    WriteAudio("surround.wav", 6, 48000, MakeLevel(480, 6));

    for (const char* file : {"missing.ogg", "broken.ogg", "surround.wav"})
    {
        SCOPED_TRACE(file);
        CCaptureLog log;
        music->LoadFile(file, file);
        EXPECT_FALSE(log.lines.empty());
        EXPECT_EQ(music->GetTrack(file), nullptr);

        music->Play(file, true);
        music->SetVolume(0.5f);
        music->Mute();
        music->Unmute();
        music->Pause(file);
        music->Stop(file);
        EXPECT_TRUE(FrameIsSilent());
    }

    music->LoadFile("theme", "short.wav");
    EXPECT_NE(music->GetTrack("theme"), nullptr) << "a broken file blocks nothing else";
}

TEST_F(MusicManagerTest, UnknownNamesAreIgnored)
{
    music->Play("nothing", true);
    EXPECT_FALSE(music->IsMusicPlaying());
    music->Pause("nothing");
    music->Stop("nothing");
    music->UnloadFile("nothing");
    EXPECT_FALSE(music->UserMusicPlaying());
}

TEST_F(MusicManagerTest, OggTrackStreams)
{
    ASSERT_TRUE(WriteSoundFile(folder / "Assets/Audio/theme.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, 44100,
                               MakeTone(22050, 2, 44100)));
    music->LoadFile("theme", "theme.ogg");
    music->Play("theme", true);
    for (int frame = 0; frame < 6; ++frame)
        EXPECT_GT(Frame(0.5f), kAudible);
}
} // namespace
