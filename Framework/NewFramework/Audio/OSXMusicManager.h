#pragma once

#include <map>
#include <memory>
#include <string>

#include "Framework/NewFramework/Audio/MusicManager.h"
#include "Framework/NewFramework/Audio/StreamingSound.h"

// The music manager over streamed OpenAL sources, one per loaded track, refilled by the sound
// manager's Process. A track whose file could not be opened still has its entry, with no
// stream, and every operation on it does nothing.
class OSXMusicManager : public CMusicManager
{
public:
    explicit OSXMusicManager(CBaseFileIO* fileIO);
    ~OSXMusicManager() override;

    void Load() override {}
    void Unload() override {}

    // Opens "Assets/Audio/<file>" through the Asset policy, to be streamed; looping until Play
    // says otherwise.
    void LoadFile(const std::string& name, const std::string& file) override;
    void UnloadFile(const std::string& name) override;
    void Play(const std::string& name, bool loop) override;
    void Pause(const std::string& name) override;
    void Stop(const std::string& name) override;

    void SetVolume(float volume) override;
    bool UserMusicPlaying() override { return false; }
    void Mute() override;
    void Unmute() override;

    // The stream of a loaded track; null when the name is not loaded or its file could not be.
    CStreamingSound* GetTrack(const std::string& name) const;
    // Whether the last Play has not been followed by Stop or UnloadFile.
    bool IsMusicPlaying() const { return m_bPlaying; }

private:
    using TrackMap = std::map<std::string, std::unique_ptr<CStreamingSound>>;

    // The current track's stream, or null.
    CStreamingSound* CurrentStream() const;

    TrackMap m_tracks;
    TrackMap::value_type* m_pCurrent = nullptr; // the entry last passed to Play
};
