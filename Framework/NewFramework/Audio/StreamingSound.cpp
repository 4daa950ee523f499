#include "Framework/NewFramework/Audio/StreamingSound.h"

#include <AL/al.h>

#include <algorithm>

#include "Framework/NewFramework/Audio/SoundFileDecoder.h"
#include "Framework/NewFramework/Debug/Logging.h"

namespace
{
// The streams that exist now, refilled by ProcessAll. Each adds and removes itself.
std::vector<CStreamingSound*>& LiveStreams()
{
    static std::vector<CStreamingSound*> streams;
    return streams;
}
} // namespace

std::unique_ptr<CStreamingSound> CStreamingSound::Create(std::unique_ptr<CSoundFileDecoder> decoder)
{
    if (!decoder)
        return nullptr;
    const std::string& name = decoder->GetName();
    if (decoder->GetChannels() < 1 || decoder->GetChannels() > 2)
    {
        LOG_ERROR("Cannot stream %s: %d channels (mono or stereo only)", name.c_str(), decoder->GetChannels());
        return nullptr;
    }

    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    ALenum error = alGetError();
    if (error != AL_NO_ERROR)
    {
        LOG_ERROR("Cannot stream %s: no OpenAL source, al error: %x", name.c_str(), static_cast<unsigned>(error));
        return nullptr;
    }
    std::array<uint32_t, kBufferCount> buffers{};
    alGenBuffers(kBufferCount, buffers.data());
    error = alGetError();
    if (error != AL_NO_ERROR)
    {
        LOG_ERROR("Cannot stream %s: no OpenAL buffers, al error: %x", name.c_str(), static_cast<unsigned>(error));
        alDeleteSources(1, &source);
        return nullptr;
    }

    alSourcef(source, AL_PITCH, 1.0f);
    alSourcef(source, AL_GAIN, 1.0f);
    alSourcei(source, AL_LOOPING, AL_FALSE);
    return std::unique_ptr<CStreamingSound>(new CStreamingSound(std::move(decoder), source, buffers));
}

CStreamingSound::CStreamingSound(std::unique_ptr<CSoundFileDecoder> decoder, uint32_t source,
                                 const std::array<uint32_t, kBufferCount>& buffers)
    : m_pDecoder(std::move(decoder)), m_sourceId(source), m_buffers(buffers)
{
    const int channels = m_pDecoder->GetChannels();
    m_format = channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
    m_framesPerBuffer = std::max(1, static_cast<int>(static_cast<float>(m_pDecoder->GetSampleRate()) * kBufferSeconds));
    m_scratch.resize(static_cast<size_t>(m_framesPerBuffer) * static_cast<size_t>(channels));
    LiveStreams().push_back(this);
}

CStreamingSound::~CStreamingSound()
{
    std::erase(LiveStreams(), this);
    alSourceStop(m_sourceId);
    alDeleteSources(1, &m_sourceId);
    alDeleteBuffers(kBufferCount, m_buffers.data());
}

void CStreamingSound::ProcessAll()
{
    for (CStreamingSound* stream : LiveStreams())
        stream->Update();
}

void CStreamingSound::Play()
{
    if (m_eState == ePlayState_Playing)
        return;
    if (m_eState == ePlayState_Paused)
    {
        Resume();
        return;
    }

    Reset();
    QueueBuffers(m_buffers.data(), kBufferCount);
    ALint queued = 0;
    alGetSourcei(m_sourceId, AL_BUFFERS_QUEUED, &queued);
    if (queued == 0)
        return; // nothing to play
    alSourcePlay(m_sourceId);
    m_eState = ePlayState_Playing;
}

bool CStreamingSound::Pause()
{
    if (m_eState != ePlayState_Playing)
        return false;
    alSourcePause(m_sourceId);
    m_eState = ePlayState_Paused;
    return true;
}

bool CStreamingSound::Resume()
{
    if (m_eState != ePlayState_Paused)
        return false;
    alSourcePlay(m_sourceId);
    m_eState = ePlayState_Playing;
    return true;
}

void CStreamingSound::Stop()
{
    Reset();
    m_eState = ePlayState_Stopped;
}

void CStreamingSound::SetLooping(bool loop)
{
    m_bLooping = loop;
    if (loop)
        m_bEndOfData = false; // the decoder wraps round from here on
}

void CStreamingSound::SetVolume(float volume)
{
    m_volume = std::clamp(volume, 0.0f, 1.0f);
    alSourcef(m_sourceId, AL_GAIN, m_volume);
}

void CStreamingSound::Update()
{
    if (m_eState != ePlayState_Playing)
        return;

    // Played buffers go back to the end of the queue with what comes next.
    ALint processed = 0;
    alGetSourcei(m_sourceId, AL_BUFFERS_PROCESSED, &processed);
    processed = std::clamp<ALint>(processed, 0, kBufferCount);
    std::array<ALuint, kBufferCount> done{};
    if (processed > 0)
    {
        alSourceUnqueueBuffers(m_sourceId, processed, done.data());
        QueueBuffers(done.data(), processed);
    }

    ALint state = AL_STOPPED;
    alGetSourcei(m_sourceId, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING)
        return;

    // The source stopped: either it ran dry before this refill, or the track has ended.
    ALint queued = 0;
    alGetSourcei(m_sourceId, AL_BUFFERS_QUEUED, &queued);
    if (queued > 0)
    {
        alSourcePlay(m_sourceId);
        return;
    }
    Stop();
}

void CStreamingSound::QueueBuffers(const uint32_t* buffers, int count)
{
    for (int i = 0; i < count; ++i)
    {
        if (m_bEndOfData || !FillBuffer(buffers[i]))
            return;
        alSourceQueueBuffers(m_sourceId, 1, &buffers[i]);
    }
}

bool CStreamingSound::FillBuffer(uint32_t buffer)
{
    const int channels = m_pDecoder->GetChannels();
    int64_t filled = 0;
    bool wrappedWithoutData = false;
    while (filled < m_framesPerBuffer)
    {
        const int64_t read = m_pDecoder->ReadFrames(m_scratch.data() + filled * channels, m_framesPerBuffer - filled);
        if (read > 0)
        {
            filled += read;
            wrappedWithoutData = false;
            continue;
        }

        // The end of the file. A looping track starts over, unless a whole pass gave nothing.
        if (!m_bLooping || wrappedWithoutData || !m_pDecoder->Rewind())
        {
            m_bEndOfData = true;
            break;
        }
        wrappedWithoutData = true;
    }

    if (filled == 0)
        return false;
    alBufferData(buffer, m_format, m_scratch.data(), static_cast<ALsizei>(filled * channels * sizeof(int16_t)),
                 m_pDecoder->GetSampleRate());
    return true;
}

void CStreamingSound::Reset()
{
    alSourceStop(m_sourceId);
    alSourcei(m_sourceId, AL_BUFFER, 0); // a stopped source lets go of its whole queue
    m_pDecoder->Rewind();
    m_bEndOfData = false;
}
