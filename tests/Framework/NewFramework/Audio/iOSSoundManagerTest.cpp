// Sound effects over OpenAL Soft's null device (the test main sets ALSOFT_DRIVERS=null).
#include <gtest/gtest.h>

#include <AL/al.h>
#include <AL/alc.h>

#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/Audio/iOSSoundManager.h"
#include "Framework/NewFramework/Platform/OSXFileIO.h"
#include "tests/Support/CaptureLog.h"
#include "tests/Support/ScopedEnv.h"
#include "tests/Support/SoundFiles.h"
#include "tests/Support/TempDir.h"

namespace
{
// Records the sources it is asked to play, in order, and plays them.
class CRecordingSoundManager : public iOSSoundManager
{
public:
    using iOSSoundManager::iOSSoundManager;
    using iOSSoundManager::Play;

    void Play(unsigned source) override
    {
        played.push_back(source);
        iOSSoundManager::Play(source);
    }

    std::vector<unsigned> played;
};

ALint BufferValue(ALuint buffer, ALenum what)
{
    ALint value = -1;
    alGetBufferi(buffer, what, &value);
    return value;
}

ALint SourceState(ALuint source)
{
    ALint state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state;
}

class SoundManagerTest : public ::testing::Test
{
protected:
    SoundManagerTest() : resources("KESH5_RESOURCES", folder.Path().c_str()), fileIO(std::make_unique<OSXFileIO>())
    {
        // Long enough that nothing ends by itself while a test runs.
        WriteAudio("mono.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8000, MakeTone(1000, 1, 8000));
        WriteAudio("stereo.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 22050, MakeTone(2205, 2, 22050));
    }

    void TearDown() override
    {
        sounds.reset();
        fileIO.reset();
        CLogging::DestroySingleton();
    }

    void WriteAudio(const std::string& file, int format, int channels, int rate, const std::vector<int16_t>& samples)
    {
        ASSERT_TRUE(WriteSoundFile(folder / ("Assets/Audio/" + file), format, channels, rate, samples));
    }

    // Loads a sound whose source loops, so it stays playing however slowly the test runs.
    CSoundManager::s_Sound* LoadLooping(const std::string& name)
    {
        CSoundManager::s_Sound* sound = sounds->LoadSound(name, "mono.wav");
        if (sound)
            alSourcei(sound->sourceId, AL_LOOPING, AL_TRUE);
        return sound;
    }

    CTempDir folder;
    CScopedEnv resources;
    std::unique_ptr<OSXFileIO> fileIO;
    std::unique_ptr<CRecordingSoundManager> sounds = std::make_unique<CRecordingSoundManager>(fileIO.get());
};

TEST_F(SoundManagerTest, LoadOpensTheDeviceAndMakesItsContextCurrent)
{
    ASSERT_TRUE(sounds->Load());
    EXPECT_NE(sounds->GetDevice(), nullptr);
    EXPECT_EQ(alcGetCurrentContext(), sounds->GetContext());

    sounds->Unload();
    EXPECT_EQ(sounds->GetDevice(), nullptr);
    EXPECT_EQ(alcGetCurrentContext(), nullptr);
}

TEST_F(SoundManagerTest, LoadedSoundsAreBufferedWithTheirChannelsAndRate)
{
    ASSERT_TRUE(sounds->Load());
    WriteAudio("tone.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, 44100, MakeTone(4410, 2, 44100));

    struct SCase
    {
        const char* file;
        ALint channels;
        ALint rate;
        ALint bytes;
    };
    const SCase cases[] = {
        {"mono.wav", 1, 8000, 1000 * 2},
        {"stereo.wav", 2, 22050, 2205 * 4},
        {"tone.ogg", 2, 44100, 4410 * 4},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.file);
        CSoundManager::s_Sound* sound = sounds->LoadSound(c.file, c.file);
        ASSERT_NE(sound, nullptr);
        EXPECT_EQ(sounds->GetSoundByName(c.file), sound);
        EXPECT_EQ(BufferValue(sound->bufferId, AL_CHANNELS), c.channels);
        EXPECT_EQ(BufferValue(sound->bufferId, AL_BITS), 16);
        EXPECT_EQ(BufferValue(sound->bufferId, AL_FREQUENCY), c.rate);
        EXPECT_EQ(BufferValue(sound->bufferId, AL_SIZE), c.bytes);
        ALint attached = 0;
        alGetSourcei(sound->sourceId, AL_BUFFER, &attached);
        EXPECT_EQ(static_cast<ALuint>(attached), sound->bufferId);
    }
}

TEST_F(SoundManagerTest, SecondLoadOfANameAnswersNullAndKeepsTheFirstSound)
{
    ASSERT_TRUE(sounds->Load());
    CSoundManager::s_Sound* first = sounds->LoadSound("click", "mono.wav");
    ASSERT_NE(first, nullptr);

    EXPECT_EQ(sounds->LoadSound("click", "stereo.wav"), nullptr);
    EXPECT_EQ(sounds->GetSoundByName("click"), first);
    EXPECT_EQ(BufferValue(first->bufferId, AL_CHANNELS), 1) << "still the mono file";
}

TEST_F(SoundManagerTest, SixChannelFileIsRefused)
{
    ASSERT_TRUE(sounds->Load());
    WriteAudio("surround.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 6, 48000, MakeTone(480, 6, 48000));

    CCaptureLog log;
    EXPECT_EQ(sounds->LoadSound("surround", "surround.wav"), nullptr);
    EXPECT_EQ(sounds->GetSoundByName("surround"), nullptr);
    EXPECT_TRUE(
        log.HasLineEndingWith("MyGetOpenALAudioData - Unsupported Format, channel count is greater than stereo"));
}

TEST_F(SoundManagerTest, MissingOrBrokenFilesAreLoggedAndGiveNoSound)
{
    ASSERT_TRUE(sounds->Load());
    folder.WriteFile("Assets/Audio/garbage.wav", std::string(500, 'x'));
    folder.WriteFile("Assets/Audio/empty.ogg", "");

    for (const char* file : {"missing.wav", "garbage.wav", "empty.ogg"})
    {
        SCOPED_TRACE(file);
        CCaptureLog log;
        EXPECT_EQ(sounds->LoadSound(file, file), nullptr);
        EXPECT_EQ(sounds->GetSoundByName(file), nullptr);
        EXPECT_FALSE(log.lines.empty());
    }
    EXPECT_NE(sounds->LoadSound("after", "mono.wav"), nullptr) << "a failure leaves nothing behind";
}

TEST_F(SoundManagerTest, WithoutADeviceLoadingLogsTheOpenALError)
{
    alcMakeContextCurrent(nullptr);

    CCaptureLog log;
    EXPECT_EQ(sounds->LoadSound("click", "mono.wav"), nullptr);
    EXPECT_TRUE(log.HasLineEndingWith("Error Loading Sound: mono.wav, al error: a004"));
}

TEST_F(SoundManagerTest, AnEarlierOpenALErrorDoesNotFailTheNextLoad)
{
    ASSERT_TRUE(sounds->Load());
    sounds->Play(12345u); // no such source: OpenAL keeps an error

    EXPECT_NE(sounds->LoadSound("click", "mono.wav"), nullptr);
}

TEST_F(SoundManagerTest, NamesReachTheirSourcesAndUnknownNamesDoNothing)
{
    ASSERT_TRUE(sounds->Load());
    CSoundManager::s_Sound* click = LoadLooping("click");
    ASSERT_NE(click, nullptr);

    sounds->SetVolume("click", 0.25f);
    ALfloat gain = 0.0f;
    alGetSourcef(click->sourceId, AL_GAIN, &gain);
    EXPECT_FLOAT_EQ(gain, 0.25f);

    sounds->Play("click");
    EXPECT_TRUE(sounds->IsPlaying("click"));
    sounds->Stop("click");
    EXPECT_FALSE(sounds->IsPlaying("click"));
    sounds->Rewind("click");
    EXPECT_EQ(SourceState(click->sourceId), AL_INITIAL);

    sounds->played.clear();
    sounds->Play("never-loaded");
    sounds->Stop("never-loaded");
    sounds->SetVolume("never-loaded", 0.5f);
    EXPECT_TRUE(sounds->played.empty());
    EXPECT_FALSE(sounds->IsPlaying("never-loaded"));
}

TEST_F(SoundManagerTest, PauseAllAndResumePausedKeepPauseOrder)
{
    ASSERT_TRUE(sounds->Load());
    CSoundManager::s_Sound* a = LoadLooping("a");
    CSoundManager::s_Sound* b = LoadLooping("b");
    CSoundManager::s_Sound* c = LoadLooping("c");
    ASSERT_TRUE(a && b && c);

    sounds->Play("c");
    sounds->Play("a");
    sounds->PauseAll(); // a and c, in name order
    sounds->PauseAll(); // nothing is playing: nothing more
    EXPECT_EQ(SourceState(a->sourceId), AL_PAUSED);
    EXPECT_EQ(SourceState(c->sourceId), AL_PAUSED);

    sounds->Play("b");
    sounds->PauseAll(); // b joins after them
    EXPECT_EQ(SourceState(b->sourceId), AL_PAUSED);

    sounds->played.clear();
    sounds->ResumePaused();
    EXPECT_EQ(sounds->played, (std::vector<unsigned>{a->sourceId, c->sourceId, b->sourceId}));
    EXPECT_TRUE(sounds->IsPlaying("a") && sounds->IsPlaying("b") && sounds->IsPlaying("c"));

    sounds->played.clear();
    sounds->ResumePaused();
    EXPECT_TRUE(sounds->played.empty()) << "the list was emptied";
}

TEST_F(SoundManagerTest, SoundUnloadedWhilePausedIsNotResumed)
{
    ASSERT_TRUE(sounds->Load());
    ASSERT_TRUE(LoadLooping("a"));
    CSoundManager::s_Sound* b = LoadLooping("b");
    ASSERT_TRUE(b);
    CSoundManager::s_Sound* c = LoadLooping("c");
    ASSERT_TRUE(c);
    sounds->Play("a");
    sounds->Play("b");
    sounds->Play("c");
    sounds->PauseAll();

    EXPECT_TRUE(sounds->UnloadSound("a"));
    EXPECT_TRUE(sounds->UnloadSound(c));
    sounds->played.clear();
    sounds->ResumePaused();
    EXPECT_EQ(sounds->played, std::vector<unsigned>{b->sourceId});
}

TEST_F(SoundManagerTest, UnloadingRemovesTheSoundAndItsSource)
{
    ASSERT_TRUE(sounds->Load());
    CSoundManager::s_Sound* click = sounds->LoadSound("click", "mono.wav");
    ASSERT_NE(click, nullptr);
    const ALuint source = click->sourceId;
    const ALuint buffer = click->bufferId;

    EXPECT_TRUE(sounds->UnloadSound("click"));
    EXPECT_EQ(sounds->GetSoundByName("click"), nullptr);
    EXPECT_FALSE(alIsSource(source));
    EXPECT_FALSE(alIsBuffer(buffer));
    EXPECT_FALSE(sounds->UnloadSound("click"));

    CSoundManager::s_Sound stranger;
    EXPECT_FALSE(sounds->UnloadSound(&stranger));
    EXPECT_NE(sounds->LoadSound("click", "stereo.wav"), nullptr) << "the name is free again";
}

TEST_F(SoundManagerTest, UnloadReleasesSourcesButKeepsTheRecords)
{
    ASSERT_TRUE(sounds->Load());
    ASSERT_NE(LoadLooping("click"), nullptr);
    sounds->Play("click");
    sounds->PauseAll();

    sounds->Unload();
    EXPECT_NE(sounds->GetSoundByName("click"), nullptr);
    sounds->played.clear();
    sounds->ResumePaused();
    EXPECT_TRUE(sounds->played.empty()) << "released sources are no longer paused";
}

TEST_F(SoundManagerTest, InactivityLeavesNoContextCurrentAndResumingRestoresIt)
{
    ASSERT_TRUE(sounds->Load());
    ASSERT_NE(LoadLooping("click"), nullptr);
    sounds->Play("click");

    sounds->BecameInactive();
    EXPECT_EQ(alcGetCurrentContext(), nullptr);

    sounds->ResumeActive();
    EXPECT_EQ(alcGetCurrentContext(), sounds->GetContext());
    EXPECT_TRUE(sounds->IsPlaying("click")) << "sources keep their state across a device pause";
}

TEST_F(SoundManagerTest, ResumeActiveWithoutADeviceDoesNothing)
{
    alcMakeContextCurrent(nullptr);
    sounds->BecameInactive();
    sounds->ResumeActive();
    EXPECT_EQ(alcGetCurrentContext(), nullptr);
}

// Counts what it hears.
class CListener : public IAudioListener
{
public:
    CListener(std::vector<std::string>* heard, const char* name) : m_heard(heard), m_name(name) {}
    void SoundEvent(eAudioEvent event, unsigned bytes) override
    {
        m_heard->push_back(m_name + " sound " + std::to_string(event) + " " + std::to_string(bytes));
    }
    void MusicEvent(eAudioEvent event, unsigned bytes) override
    {
        m_heard->push_back(m_name + " music " + std::to_string(event) + " " + std::to_string(bytes));
    }

private:
    std::vector<std::string>* m_heard;
    std::string m_name;
};

TEST_F(SoundManagerTest, BroadcastReachesListenersInOrderAndRemovalTakesEveryEntry)
{
    std::vector<std::string> heard;
    CListener first(&heard, "first");
    CListener second(&heard, "second");
    sounds->AddListener(&first);
    sounds->AddListener(&second);
    sounds->AddListener(&first);

    sounds->BroadcastEvent(eAudioEvent_Loaded, 64);
    EXPECT_EQ(heard, (std::vector<std::string>{"first sound 0 64", "second sound 0 64", "first sound 0 64"}));

    heard.clear();
    sounds->RemoveListener(&first);
    sounds->BroadcastEvent(eAudioEvent_Unloaded, 8);
    EXPECT_EQ(heard, std::vector<std::string>{"second sound 1 8"});
}
} // namespace
