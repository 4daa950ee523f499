// Decoding sound files through the file access with libsndfile.
#include <gtest/gtest.h>

#include <AL/al.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/Audio/SoundFileDecoder.h"
#include "Framework/NewFramework/IO/BaseFileIO.h"
#include "Framework/NewFramework/Platform/OSXFileIO.h"
#include "tests/Support/CaptureLog.h"
#include "tests/Support/SoundFiles.h"
#include "tests/Support/TempDir.h"

namespace
{
class SoundFileDecoderTest : public ::testing::Test
{
protected:
    void TearDown() override { CLogging::DestroySingleton(); }

    std::unique_ptr<IFile> Open(const std::string& name)
    {
        std::string error;
        return std::unique_ptr<IFile>(fileIO.OpenFileFromPath(folder / name, eFileOpenMode_Read, error));
    }

    double Rms(const std::vector<int16_t>& samples)
    {
        double sum = 0.0;
        for (int16_t s : samples)
            sum += static_cast<double>(s) * s;
        return samples.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(samples.size()));
    }

    CTempDir folder;
    OSXFileIO fileIO;
};

TEST_F(SoundFileDecoderTest, WavDecodesToTheSamplesWritten)
{
    const std::vector<int16_t> tone = MakeTone(3000, 2, 22050);
    ASSERT_TRUE(WriteSoundFile(folder / "tone.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 22050, tone));

    CSoundFileDecoder decoder;
    ASSERT_TRUE(decoder.Open(Open("tone.wav"), "tone.wav"));
    EXPECT_EQ(decoder.GetChannels(), 2);
    EXPECT_EQ(decoder.GetSampleRate(), 22050);
    EXPECT_EQ(decoder.GetFrameCount(), 3000);
    EXPECT_FALSE(decoder.IsTruncated());

    std::vector<int16_t> read(tone.size() + 20, 0);
    EXPECT_EQ(decoder.ReadFrames(read.data(), 3010), 3000);
    read.resize(tone.size());
    EXPECT_EQ(read, tone);
    EXPECT_EQ(decoder.ReadFrames(read.data(), 10), 0) << "past the end";
}

TEST_F(SoundFileDecoderTest, RewindReadsTheFirstFramesAgain)
{
    const std::vector<int16_t> tone = MakeTone(500, 1, 8000);
    ASSERT_TRUE(WriteSoundFile(folder / "tone.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8000, tone));

    CSoundFileDecoder decoder;
    ASSERT_TRUE(decoder.Open(Open("tone.wav"), "tone.wav"));
    std::vector<int16_t> first(100), again(100);
    ASSERT_EQ(decoder.ReadFrames(first.data(), 100), 100);
    std::vector<int16_t> rest(400);
    ASSERT_EQ(decoder.ReadFrames(rest.data(), 400), 400);
    ASSERT_TRUE(decoder.Rewind());
    ASSERT_EQ(decoder.ReadFrames(again.data(), 100), 100);
    EXPECT_EQ(first, again);
    EXPECT_EQ(first, std::vector<int16_t>(tone.begin(), tone.begin() + 100));
}

TEST_F(SoundFileDecoderTest, WholeFileDecodeGivesFormatRateAndEveryFrame)
{
    struct SCase
    {
        const char* file;
        int format;
        int channels;
        int sampleRate;
        int frames;
        bool lossless;
    };
    const SCase cases[] = {
        {"mono.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8000, 1000, true},
        {"stereo.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, 4410, true},
        {"stereo.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2, 22050, 2205, true},
        {"mono.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1, 44100, 22050, false},
        {"stereo.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, 22050, 11025, false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.file);
        const std::vector<int16_t> tone = MakeTone(c.frames, c.channels, c.sampleRate);
        ASSERT_TRUE(WriteSoundFile(folder / c.file, c.format, c.channels, c.sampleRate, tone));

        std::unique_ptr<SDecodedSound> sound = MyGetOpenALAudioData(Open(c.file), c.file);
        ASSERT_TRUE(sound);
        EXPECT_EQ(sound->format, c.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16);
        EXPECT_EQ(sound->sampleRate, c.sampleRate);
        ASSERT_EQ(sound->samples.size(), tone.size());
        EXPECT_EQ(sound->GetSize(), tone.size() * 2);
        if (c.lossless)
            EXPECT_EQ(sound->samples, tone);
        else
            EXPECT_NEAR(Rms(sound->samples), Rms(tone), Rms(tone) * 0.1) << "a lossy codec keeps the level";
    }
}

TEST_F(SoundFileDecoderTest, MoreThanTwoChannelsAreRefused)
{
    ASSERT_TRUE(
        WriteSoundFile(folder / "six.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 6, 48000, MakeTone(480, 6, 48000)));

    CCaptureLog log;
    EXPECT_FALSE(MyGetOpenALAudioData(Open("six.wav"), "six.wav"));
    EXPECT_TRUE(
        log.HasLineEndingWith("MyGetOpenALAudioData - Unsupported Format, channel count is greater than stereo"));
}

TEST_F(SoundFileDecoderTest, BrokenFilesAreLoggedErrorsNotSounds)
{
    ASSERT_TRUE(
        WriteSoundFile(folder / "whole.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8000, MakeTone(8000, 1, 8000)));
    ASSERT_TRUE(
        WriteSoundFile(folder / "whole.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, 44100, MakeTone(88200, 2, 44100)));
    const std::string wav = [&]
    {
        std::unique_ptr<IFile> file = Open("whole.wav");
        std::string bytes;
        file->ReadString(bytes);
        return bytes;
    }();
    const std::string ogg = [&]
    {
        std::unique_ptr<IFile> file = Open("whole.ogg");
        std::string bytes;
        file->ReadString(bytes);
        return bytes;
    }();
    std::string garbage(3000, '\0');
    for (size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = static_cast<char>((i * 2654435761u) >> 13);

    struct SCase
    {
        const char* name;
        std::string bytes;
    };
    const SCase cases[] = {
        {"empty.wav", ""},
        {"garbage.wav", garbage},
        {"header-cut.wav", wav.substr(0, 20)},
        {"data-cut.wav", wav.substr(0, 44 + 4000)},
        {"start-of.ogg", ogg.substr(0, 200)},
        {"half.ogg", ogg.substr(0, ogg.size() / 2)},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        folder.WriteFile(c.name, c.bytes);
        CCaptureLog log;
        EXPECT_FALSE(MyGetOpenALAudioData(Open(c.name), c.name));
        bool named = false;
        for (const std::string& line : log.lines)
            named = named || line.find(c.name) != std::string::npos;
        EXPECT_TRUE(named) << "the error names the file";
    }
}

TEST_F(SoundFileDecoderTest, NoFileIsAFailedOpen)
{
    CSoundFileDecoder decoder;
    EXPECT_FALSE(decoder.Open(nullptr, "missing.wav"));
    EXPECT_FALSE(decoder.GetError().empty());
    int16_t sample = 0;
    EXPECT_EQ(decoder.ReadFrames(&sample, 1), 0);
    EXPECT_FALSE(decoder.Rewind());
}
} // namespace
