#pragma once

// What an audio notice reports.
enum eAudioEvent : int
{
    eAudioEvent_Loaded = 0,   // a sound or track of `bytes` bytes was loaded
    eAudioEvent_Unloaded = 1, // one was unloaded
};

// Hears the sound and music managers' load notices (the memory tracker counts audio memory
// from them).
class IAudioListener
{
public:
    virtual ~IAudioListener() = default;
    virtual void SoundEvent(eAudioEvent event, unsigned bytes) = 0;
    virtual void MusicEvent(eAudioEvent event, unsigned bytes) = 0;
};
