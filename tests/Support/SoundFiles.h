#pragma once

#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// Sound-file fixtures for the audio tests, written with libsndfile.

// Writes interleaved 16-bit samples in a format such as SF_FORMAT_WAV | SF_FORMAT_PCM_16 or
// SF_FORMAT_OGG | SF_FORMAT_VORBIS, creating the parent folders. False when libsndfile refuses.
inline bool WriteSoundFile(const std::string& path, int format, int channels, int sampleRate,
                           const std::vector<int16_t>& samples)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    SF_INFO info{};
    info.format = format;
    info.channels = channels;
    info.samplerate = sampleRate;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file)
        return false;
    const sf_count_t frames = static_cast<sf_count_t>(samples.size()) / channels;
    const sf_count_t written = sf_writef_short(file, samples.data(), frames);
    return sf_close(file) == 0 && written == frames;
}

// A tone whose channels differ, so a mixed-up interleave shows: channel c of frame f is a sine
// of amplitude 8000 at 440 Hz × (c + 1).
inline std::vector<int16_t> MakeTone(int frames, int channels, int sampleRate)
{
    std::vector<int16_t> samples(static_cast<size_t>(frames) * static_cast<size_t>(channels));
    for (int f = 0; f < frames; ++f)
    {
        for (int c = 0; c < channels; ++c)
        {
            const double phase = 2.0 * 3.14159265358979 * 440.0 * (c + 1) * f / sampleRate;
            samples[static_cast<size_t>(f) * channels + c] =
                static_cast<int16_t>(std::lround(8000.0 * std::sin(phase)));
        }
    }
    return samples;
}

// A constant non-zero level: whatever part of it is mixed, the output is not silent.
inline std::vector<int16_t> MakeLevel(int frames, int channels, int16_t level = 12000)
{
    return std::vector<int16_t>(static_cast<size_t>(frames) * static_cast<size_t>(channels), level);
}
