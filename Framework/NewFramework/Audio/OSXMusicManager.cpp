#include "Framework/NewFramework/Audio/OSXMusicManager.h"

#include "Framework/NewFramework/Audio/SoundFileDecoder.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/IO/BaseFileIO.h"

CMusicManager* CreateMusicManager(CBaseFileIO* fileIO)
{
    return new OSXMusicManager(fileIO);
}

OSXMusicManager::OSXMusicManager(CBaseFileIO* fileIO) : CMusicManager(fileIO) {}

OSXMusicManager::~OSXMusicManager() = default;

void OSXMusicManager::LoadFile(const std::string& name, const std::string& file)
{
    if (m_tracks.contains(name))
        return;

    std::unique_ptr<CStreamingSound> stream;
    if (m_pFileIO)
    {
        std::unique_ptr<IFile> opened(
            m_pFileIO->OpenFile("Assets/Audio/" + file, m_pFileIO->m_assetPolicy, eFileOpenMode_Read));
        auto decoder = std::make_unique<CSoundFileDecoder>();
        if (!decoder->Open(std::move(opened), file))
            LOG_ERROR("Cannot open music file %s: %s", file.c_str(), decoder->GetError().c_str());
        else
            stream = CStreamingSound::Create(std::move(decoder));
    }
    if (stream)
        stream->SetLooping(true);
    m_tracks.emplace(name, std::move(stream));
}

void OSXMusicManager::UnloadFile(const std::string& name)
{
    auto found = m_tracks.find(name);
    if (found == m_tracks.end())
        return;

    if (m_pCurrent == &*found)
        m_pCurrent = nullptr;
    if (found->second)
        found->second->Stop();
    m_tracks.erase(found);
    m_bPlaying = false;
}

void OSXMusicManager::Play(const std::string& name, bool loop)
{
    auto found = m_tracks.find(name);
    if (found == m_tracks.end())
        return;

    m_pCurrent = &*found;
    if (CStreamingSound* stream = found->second.get())
    {
        stream->SetLooping(loop);
        stream->Play();
    }
    m_bPlaying = true;
}

void OSXMusicManager::Pause(const std::string& name)
{
    if (CStreamingSound* stream = GetTrack(name))
        stream->Pause();
}

void OSXMusicManager::Stop(const std::string& name)
{
    auto found = m_tracks.find(name);
    if (found == m_tracks.end())
        return;
    if (found->second)
        found->second->Stop();
    m_bPlaying = false;
}

void OSXMusicManager::SetVolume(float volume)
{
    if (CStreamingSound* stream = CurrentStream())
        stream->SetVolume(volume);
}

void OSXMusicManager::Mute()
{
    if (CStreamingSound* stream = CurrentStream())
        stream->Pause();
}

void OSXMusicManager::Unmute()
{
    if (CStreamingSound* stream = CurrentStream())
        stream->Resume();
}

CStreamingSound* OSXMusicManager::GetTrack(const std::string& name) const
{
    auto found = m_tracks.find(name);
    return found == m_tracks.end() ? nullptr : found->second.get();
}

CStreamingSound* OSXMusicManager::CurrentStream() const
{
    return m_pCurrent ? m_pCurrent->second.get() : nullptr;
}
