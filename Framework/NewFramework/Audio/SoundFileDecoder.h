#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class IFile;

// Reads a sound file (WAV, Ogg Vorbis, FLAC, MP3: whatever libsndfile knows) as 16-bit
// interleaved PCM, straight from an open file of the file access, so archive members decode like
// disk files. Sound effects decode a whole file at once; music reads it piece by piece.
class CSoundFileDecoder
{
public:
    // The frame count of a stream whose end the format does not tell (a cut Ogg file, say).
    static constexpr int64_t kUnknownLength = -1;

    CSoundFileDecoder();
    ~CSoundFileDecoder();
    CSoundFileDecoder(const CSoundFileDecoder&) = delete;
    CSoundFileDecoder& operator=(const CSoundFileDecoder&) = delete;

    // Takes the file and reads its header; false (with GetError) when the format is not known or
    // the header is broken. The name is only for messages.
    bool Open(std::unique_ptr<IFile> file, const std::string& name);

    // Queries on an open stream.
    int GetChannels() const { return m_channels; }
    int GetSampleRate() const { return m_sampleRate; }
    // Frames the header promises, or kUnknownLength.
    int64_t GetFrameCount() const { return m_frameCount; }
    // Whether the file is shorter than its header says (a WAV cut short). libsndfile plays what
    // is there; a whole-file decode refuses it.
    bool IsTruncated() const { return m_bTruncated; }
    // libsndfile's code and text of the last failure.
    int GetErrorCode() const { return m_errorCode; }
    const std::string& GetError() const { return m_sError; }
    const std::string& GetName() const { return m_sName; }

    // Reads up to `frames` frames into `destination` (room for frames × channels samples);
    // returns the count read, 0 at the end of the stream or on an error.
    int64_t ReadFrames(int16_t* destination, int64_t frames);
    // Back to the first frame; false when the stream cannot seek.
    bool Rewind();

private:
    struct SState;
    std::unique_ptr<SState> m_pState; // the libsndfile handle and the file it reads
    std::string m_sName;
    int m_channels = 0;
    int m_sampleRate = 0;
    int64_t m_frameCount = kUnknownLength;
    bool m_bTruncated = false;
    int m_errorCode = 0;
    std::string m_sError;
};

// A sound file decoded whole: samples and what OpenAL needs to buffer them.
struct SDecodedSound
{
    std::vector<int16_t> samples; // interleaved
    int format = 0;               // AL_FORMAT_MONO16 or AL_FORMAT_STEREO16
    int sampleRate = 0;

    // Bytes of sample data.
    size_t GetSize() const { return samples.size() * sizeof(int16_t); }
};

// Decodes a whole file to 16-bit PCM of one or two channels. Null (logged) when the file cannot
// be read, is cut short, has more than two channels, holds no samples or is longer than sound
// effects may be.
std::unique_ptr<SDecodedSound> MyGetOpenALAudioData(std::unique_ptr<IFile> file, const std::string& name);
