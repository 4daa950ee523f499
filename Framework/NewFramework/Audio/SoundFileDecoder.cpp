#include "Framework/NewFramework/Audio/SoundFileDecoder.h"

#include <AL/al.h>
#include <sndfile.h>

#include <algorithm>
#include <cstdio>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/IO/File.h"

namespace
{
// Sound effects live whole in memory: a file that decodes past this is refused rather than
// allowed to exhaust memory (a broken header can promise any length). Six minutes of 44.1 kHz
// stereo fit.
constexpr size_t kMaxDecodedBytes = 64u * 1024u * 1024u;

// libsndfile reads through these, over the file access's open file.
sf_count_t VirtualLength(void* user)
{
    return static_cast<sf_count_t>(static_cast<IFile*>(user)->GetFileLength());
}

sf_count_t VirtualSeek(sf_count_t offset, int whence, void* user)
{
    IFile* file = static_cast<IFile*>(user);
    sf_count_t base = 0;
    if (whence == SEEK_CUR)
        base = static_cast<sf_count_t>(file->GetOffset());
    else if (whence == SEEK_END)
        base = static_cast<sf_count_t>(file->GetFileLength());
    else if (whence != SEEK_SET)
        return -1;

    const sf_count_t target = base + offset;
    if (target < 0)
        return -1;
    file->SetOffset(static_cast<uint64_t>(target));
    return target;
}

sf_count_t VirtualRead(void* destination, sf_count_t count, void* user)
{
    IFile* file = static_cast<IFile*>(user);
    const uint64_t length = file->GetFileLength();
    const uint64_t offset = file->GetOffset();
    if (count <= 0 || offset >= length)
        return 0;

    const uint64_t wanted = std::min<uint64_t>(static_cast<uint64_t>(count), length - offset);
    const SFileIOResult result = file->ReadBytesWithResult(static_cast<uint8_t*>(destination), wanted);
    file->SetOffset(offset + result.bytesTransferred);
    return static_cast<sf_count_t>(result.bytesTransferred);
}

sf_count_t VirtualWrite(const void* /*source*/, sf_count_t /*count*/, void* /*user*/)
{
    return 0; // opened for reading only
}

sf_count_t VirtualTell(void* user)
{
    return static_cast<sf_count_t>(static_cast<IFile*>(user)->GetOffset());
}

// Whether a RIFF WAV file is shorter than its RIFF chunk says. libsndfile quietly shortens such
// a file to the samples present.
bool IsRiffCutShort(IFile& file)
{
    uint8_t header[8] = {};
    const uint64_t length = file.GetFileLength();
    const uint64_t offset = file.GetOffset();
    file.SetOffset(0);
    const SFileIOResult result = file.ReadBytesWithResult(header, sizeof(header));
    file.SetOffset(offset);
    if (result.bytesTransferred != sizeof(header) || header[0] != 'R' || header[1] != 'I' || header[2] != 'F' ||
        header[3] != 'F')
        return false;
    const uint64_t declared = static_cast<uint64_t>(header[4]) | static_cast<uint64_t>(header[5]) << 8 |
                              static_cast<uint64_t>(header[6]) << 16 | static_cast<uint64_t>(header[7]) << 24;
    // Writers that could not seek back leave 0 or 0xFFFFFFFF: no length was promised.
    if (declared == 0 || declared == 0xFFFFFFFFu)
        return false;
    return declared + 8 > length;
}
} // namespace

struct CSoundFileDecoder::SState
{
    ~SState()
    {
        if (handle)
            sf_close(handle);
    }

    std::unique_ptr<IFile> file;
    SF_VIRTUAL_IO io{VirtualLength, VirtualSeek, VirtualRead, VirtualWrite, VirtualTell};
    SNDFILE* handle = nullptr;
};

CSoundFileDecoder::CSoundFileDecoder() = default;

CSoundFileDecoder::~CSoundFileDecoder() = default;

bool CSoundFileDecoder::Open(std::unique_ptr<IFile> file, const std::string& name)
{
    m_pState.reset();
    m_sName = name;
    m_channels = 0;
    m_sampleRate = 0;
    m_frameCount = kUnknownLength;
    m_bTruncated = false;
    m_errorCode = 0;
    m_sError.clear();

    if (!file)
    {
        m_errorCode = SF_ERR_SYSTEM;
        m_sError = "the file could not be opened";
        return false;
    }

    auto state = std::make_unique<SState>();
    state->file = std::move(file);
    SF_INFO info{};
    state->handle = sf_open_virtual(&state->io, SFM_READ, &info, state->file.get());
    if (!state->handle)
    {
        m_errorCode = sf_error(nullptr);
        m_sError = sf_strerror(nullptr);
        return false;
    }
    if (info.channels <= 0 || info.samplerate <= 0)
    {
        m_errorCode = SF_ERR_MALFORMED_FILE;
        m_sError = "no channels or no sample rate";
        return false;
    }

    if ((info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_WAV)
        m_bTruncated = IsRiffCutShort(*state->file);

    m_pState = std::move(state);
    m_channels = info.channels;
    m_sampleRate = info.samplerate;
    if (info.frames >= 0 && info.frames != SF_COUNT_MAX)
        m_frameCount = info.frames;
    return true;
}

int64_t CSoundFileDecoder::ReadFrames(int16_t* destination, int64_t frames)
{
    if (!m_pState || !destination || frames <= 0)
        return 0;
    const sf_count_t read = sf_readf_short(m_pState->handle, destination, frames);
    if (read < 0)
        return 0;
    if (read < frames && sf_error(m_pState->handle) != SF_ERR_NO_ERROR)
    {
        m_errorCode = sf_error(m_pState->handle);
        m_sError = sf_strerror(m_pState->handle);
    }
    return read;
}

bool CSoundFileDecoder::Rewind()
{
    return m_pState && sf_seek(m_pState->handle, 0, SEEK_SET) == 0;
}

std::unique_ptr<SDecodedSound> MyGetOpenALAudioData(std::unique_ptr<IFile> file, const std::string& name)
{
    // Open the file and read its data format.
    CSoundFileDecoder decoder;
    if (!decoder.Open(std::move(file), name))
    {
        LOG_ERROR("MyGetOpenALAudioData: ExtAudioFileOpenURL FAILED, Error = %d", decoder.GetErrorCode());
        LOG_ERROR("Cannot decode sound file %s: %s", name.c_str(), decoder.GetError().c_str());
        return nullptr;
    }

    // OpenAL plays one or two channels only.
    if (decoder.GetChannels() > 2)
    {
        LOG_ERROR("MyGetOpenALAudioData - Unsupported Format, channel count is greater than stereo");
        LOG_ERROR("Cannot decode sound file %s: %d channels", name.c_str(), decoder.GetChannels());
        return nullptr;
    }

    // Every complete file says its length: one that does not, or says more than it holds,
    // was cut short.
    const int64_t frames = decoder.GetFrameCount();
    if (frames == CSoundFileDecoder::kUnknownLength || decoder.IsTruncated())
    {
        LOG_ERROR("Cannot decode sound file %s: the file is cut short", name.c_str());
        return nullptr;
    }

    // Read every frame as signed 16-bit interleaved samples.
    const size_t channels = static_cast<size_t>(decoder.GetChannels());
    if (static_cast<uint64_t>(frames) > kMaxDecodedBytes / (channels * sizeof(int16_t)))
    {
        LOG_ERROR("Cannot decode sound file %s: %lld frames are longer than %zu bytes", name.c_str(),
                  static_cast<long long>(frames), kMaxDecodedBytes);
        return nullptr;
    }
    auto sound = std::make_unique<SDecodedSound>();
    sound->samples.assign(static_cast<size_t>(frames) * channels, 0);
    const int64_t read = decoder.ReadFrames(sound->samples.data(), frames);
    if (read != frames)
    {
        // The decoder's own failure line first, as every platform logs it; then the file and the counts.
        LOG_ERROR("MyGetOpenALAudioData: ExtAudioFileRead FAILED, Error = %d", decoder.GetErrorCode());
        LOG_ERROR("Cannot decode sound file %s: read %lld of %lld frames", name.c_str(), static_cast<long long>(read),
                  static_cast<long long>(frames));
        return nullptr;
    }

    // A file that holds no samples is a failed load, not a silent sound.
    if (sound->samples.empty())
    {
        LOG_ERROR("Cannot decode sound file %s: it holds no samples", name.c_str());
        return nullptr;
    }

    // Name the sample format and rate.
    sound->format = channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
    sound->sampleRate = decoder.GetSampleRate();
    return sound;
}
