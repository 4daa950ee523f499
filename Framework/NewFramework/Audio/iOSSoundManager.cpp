#include "Framework/NewFramework/Audio/iOSSoundManager.h"

#include <AL/al.h>
#include <AL/alext.h>

#include <algorithm>
#include <memory>

#include "Framework/NewFramework/Audio/SoundFileDecoder.h"
#include "Framework/NewFramework/Audio/StreamingSound.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/IO/BaseFileIO.h"

iOSSoundManager::iOSSoundManager(CBaseFileIO* fileIO) : CSoundManager(fileIO) {}

iOSSoundManager::~iOSSoundManager()
{
    if (m_pDevice || m_pContext)
        Unload();
}

void iOSSoundManager::Process()
{
    CStreamingSound::ProcessAll();
}

bool iOSSoundManager::Load()
{
    if (m_pContext)
        return true;

    m_pDevice = alcOpenDevice(nullptr);
    if (!m_pDevice)
        return false;

    m_pContext = alcCreateContext(m_pDevice, nullptr);
    if (!m_pContext)
    {
        LOG_ERROR("Could not create an OpenAL context, alc error: %x", static_cast<unsigned>(alcGetError(m_pDevice)));
        alcCloseDevice(m_pDevice);
        m_pDevice = nullptr;
        return false;
    }
    alcMakeContextCurrent(m_pContext);

    if (alcIsExtensionPresent(m_pDevice, "ALC_SOFT_pause_device"))
    {
        m_pDevicePause = reinterpret_cast<LPALCDEVICEPAUSESOFT>(alcGetProcAddress(m_pDevice, "alcDevicePauseSOFT"));
        m_pDeviceResume = reinterpret_cast<LPALCDEVICERESUMESOFT>(alcGetProcAddress(m_pDevice, "alcDeviceResumeSOFT"));
    }
    return true;
}

void iOSSoundManager::Unload()
{
    for (auto& [name, sound] : m_sounds)
    {
        ForgetPausedSource(sound->sourceId);
        alDeleteSources(1, &sound->sourceId);
        alDeleteBuffers(1, &sound->bufferId);
        // The record stays; its names are gone, and a later device may hand them out again.
        sound->sourceId = 0;
        sound->bufferId = 0;
    }

    if (m_pContext)
    {
        if (alcGetCurrentContext() == m_pContext)
            alcMakeContextCurrent(nullptr);
        alcDestroyContext(m_pContext);
    }
    if (m_pDevice)
        alcCloseDevice(m_pDevice);
    m_pContext = nullptr;
    m_pSuspendedContext = nullptr;
    m_pDevice = nullptr;
    m_pDevicePause = nullptr;
    m_pDeviceResume = nullptr;
}

CSoundManager::s_Sound* iOSSoundManager::LoadSound(const std::string& name, const std::string& file)
{
    // A name loads once; the earlier sound stays.
    if (GetSoundByName(name))
        return nullptr;
    if (!m_pFileIO)
        return nullptr;

    // Decode the file from the assets. An error left over from an earlier call must
    // not fail this load.
    alGetError();
    std::unique_ptr<IFile> opened(
        m_pFileIO->OpenFile("Assets/Audio/" + file, m_pFileIO->m_assetPolicy, eFileOpenMode_Read));
    if (!opened)
        return nullptr;
    std::unique_ptr<SDecodedSound> decoded = MyGetOpenALAudioData(std::move(opened), file);
    if (!decoded)
        return nullptr;

    // No usable context (no device) stops here.
    const ALenum error = alGetError();
    if (error != AL_NO_ERROR)
    {
        LOG_ERROR("Error Loading Sound: %s, al error: %x", file.c_str(), static_cast<unsigned>(error));
        return nullptr;
    }

    // Report what OpenAL said while decoding.
    LogErrors("%x al error 1", "%x alc error 2");

    // One buffer with the samples, one source playing it.
    auto sound = std::make_unique<s_Sound>();
    alGenBuffers(1, &sound->bufferId);
    alBufferData(sound->bufferId, decoded->format, decoded->samples.data(), static_cast<ALsizei>(decoded->GetSize()),
                 decoded->sampleRate);
    alGenSources(1, &sound->sourceId);
    alSourcei(sound->sourceId, AL_BUFFER, static_cast<ALint>(sound->bufferId));
    alSourcef(sound->sourceId, AL_PITCH, 1.0f);
    alSourcef(sound->sourceId, AL_GAIN, 1.0f);
    decoded.reset();

    // Keep the sound under its name.
    s_Sound* record = sound.release();
    m_sounds[name] = record;
    LogErrors("%x al error end", "%x alc error end");
    return record;
}

bool iOSSoundManager::UnloadSound(const std::string& name)
{
    auto found = m_sounds.find(name);
    if (found == m_sounds.end())
        return false;

    s_Sound* sound = found->second;
    ForgetPausedSource(sound->sourceId);
    alDeleteSources(1, &sound->sourceId);
    alDeleteBuffers(1, &sound->bufferId);
    m_sounds.erase(found);
    delete sound;
    return true;
}

bool iOSSoundManager::UnloadSound(s_Sound* sound)
{
    auto found =
        std::find_if(m_sounds.begin(), m_sounds.end(), [sound](const auto& entry) { return entry.second == sound; });
    if (!sound || found == m_sounds.end())
        return false;

    ForgetPausedSource(sound->sourceId);
    alGetError();
    alDeleteSources(1, &sound->sourceId);
    const ALenum sourceError = alGetError();
    if (sourceError != AL_NO_ERROR)
        LOG_ERROR("Error deleting source, code: 0x%X", static_cast<unsigned>(sourceError));
    alDeleteBuffers(1, &sound->bufferId);
    if (alGetError() != AL_NO_ERROR)
        LOG_ERROR("Error deleting buffer");
    delete sound;
    m_sounds.erase(found);
    return true;
}

void iOSSoundManager::Play(unsigned source)
{
    alSourcePlay(source);
}

void iOSSoundManager::Stop(unsigned source)
{
    alSourceStop(source);
}

void iOSSoundManager::Rewind(unsigned source)
{
    alSourceRewind(source);
}

bool iOSSoundManager::IsPlaying(unsigned source)
{
    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

void iOSSoundManager::SetVolume(unsigned source, float gain)
{
    alSourcef(source, AL_GAIN, gain);
}

void iOSSoundManager::PauseAll()
{
    for (const auto& [name, sound] : m_sounds)
    {
        const uint32_t source = sound->sourceId;
        if (!IsPlaying(source) ||
            std::find(m_pausedSources.begin(), m_pausedSources.end(), source) != m_pausedSources.end())
            continue;
        alSourcePause(source);
        m_pausedSources.push_back(source);
    }
}

void iOSSoundManager::ResumePaused()
{
    for (uint32_t source : m_pausedSources)
        Play(source);
    m_pausedSources.clear();
}

void iOSSoundManager::BecameInactive()
{
    alcMakeContextCurrent(nullptr);
    if (!m_pContext)
        return;
    alcSuspendContext(m_pContext);
    m_pSuspendedContext = m_pContext;
    if (m_pDevicePause)
        m_pDevicePause(m_pDevice);
}

void iOSSoundManager::ResumeActive()
{
    if (!m_pContext)
        return;
    alcMakeContextCurrent(m_pContext);
    alcProcessContext(m_pContext);
    if (m_pDeviceResume)
        m_pDeviceResume(m_pDevice);
}

void iOSSoundManager::LogErrors(const char* alText, const char* alcText)
{
    const ALenum error = alGetError();
    if (error != AL_NO_ERROR)
        LOG_ERROR(alText, static_cast<unsigned>(error));
    const ALCenum deviceError = alcGetError(m_pDevice);
    if (deviceError != ALC_NO_ERROR)
        LOG_ERROR(alcText, static_cast<unsigned>(deviceError));
}
