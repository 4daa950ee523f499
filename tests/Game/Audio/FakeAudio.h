#pragma once

#include <map>
#include <string>
#include <vector>

#include "Framework/NewFramework/Audio/MusicManager.h"
#include "Framework/NewFramework/Audio/SoundManager.h"

// A sound player that loads nothing from disk: each new name gets a sound whose source id counts
// up from 1; a name already loaded gives no sound, as the engine's does.
class CFakeSoundPlayer : public CSoundManager
{
public:
    CFakeSoundPlayer() : CSoundManager(nullptr) {}
    bool Load() override { return true; }
    void Unload() override {}
    s_Sound* LoadSound(const std::string& name, const std::string& /*file*/) override
    {
        if (m_sounds.count(name) != 0)
            return nullptr;
        auto* sound = new s_Sound{m_uNextId, m_uNextId};
        ++m_uNextId;
        m_sounds[name] = sound;
        return sound;
    }
    bool UnloadSound(const std::string& name) override
    {
        auto found = m_sounds.find(name);
        return found != m_sounds.end() && UnloadSound(found->second);
    }
    bool UnloadSound(s_Sound* sound) override
    {
        for (auto it = m_sounds.begin(); it != m_sounds.end(); ++it)
        {
            if (it->second != sound)
                continue;
            unloaded.push_back(it->first);
            delete sound;
            m_sounds.erase(it);
            return true;
        }
        return false;
    }
    void Play(unsigned source) override { played.push_back(source); }
    void Stop(unsigned source) override { stopped.push_back(source); }
    void Rewind(unsigned) override {}
    bool IsPlaying(unsigned) override { return false; }
    void SetVolume(unsigned, float) override {}
    void PauseAll() override {}
    void ResumePaused() override {}
    void ResumeActive() override {}
    void BecameInactive() override {}

    bool IsLoaded(const std::string& name) const { return m_sounds.count(name) != 0; }

    std::vector<unsigned> played;
    std::vector<unsigned> stopped;
    std::vector<std::string> unloaded;

private:
    uint32_t m_uNextId = 1;
};

// A music player that records what it is asked.
class CFakeMusicPlayer : public CMusicManager
{
public:
    CFakeMusicPlayer() : CMusicManager(nullptr) {}
    void Load() override {}
    void Unload() override {}
    void LoadFile(const std::string& name, const std::string&) override { calls.push_back("load " + name); }
    void UnloadFile(const std::string& name) override
    {
        calls.push_back("unload " + name);
        m_bPlaying = false;
    }
    void Play(const std::string& name, bool loop) override
    {
        calls.push_back(std::string(loop ? "loop " : "play ") + name);
        m_bPlaying = true;
    }
    void Pause(const std::string& name) override { calls.push_back("pause " + name); }
    void Stop(const std::string& name) override
    {
        calls.push_back("stop " + name);
        m_bPlaying = false;
    }
    void SetVolume(float volume) override { this->volume = volume; }
    bool UserMusicPlaying() override { return userMusic; }
    void Mute() override {}
    void Unmute() override {}

    std::vector<std::string> calls;
    float volume = -1.0f;
    bool userMusic = false;
};
