#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class CSoundFileDecoder;

// A music track streamed from its file: one OpenAL source fed from a few buffers that are
// decoded ahead and refilled once a frame (the sound manager's Process calls ProcessAll). It
// plays in whatever OpenAL context is current, which is the sound manager's. Looping is done by
// the decoder, so a loop has no gap. Main thread only.
class CStreamingSound
{
public:
    enum ePlayState : int
    {
        ePlayState_Stopped = 0,
        ePlayState_Playing = 1,
        ePlayState_Paused = 2,
    };

    // Three buffers of half a second each: a slow frame does not starve the source.
    static constexpr int kBufferCount = 3;
    static constexpr float kBufferSeconds = 0.5f;

    // A stream over an open decoder of one or two channels; null (logged) when OpenAL cannot
    // give it a source and buffers or the channel count does not fit.
    static std::unique_ptr<CStreamingSound> Create(std::unique_ptr<CSoundFileDecoder> decoder);
    ~CStreamingSound();
    CStreamingSound(const CStreamingSound&) = delete;
    CStreamingSound& operator=(const CStreamingSound&) = delete;

    // Refills every live stream; once a frame.
    static void ProcessAll();

    // Commands, as the platform's sound player has them.
    // Stopped: starts from the beginning; paused: resumes; playing: goes on.
    void Play();
    // Only a playing stream pauses; true when it did.
    bool Pause();
    // Only a paused stream resumes; true when it did. A stopped stream stays stopped.
    bool Resume();
    // Stops and returns to the beginning.
    void Stop();
    void SetLooping(bool loop);
    // Clamped to 0 to 1.
    void SetVolume(float volume);

    // Per frame: replaces the buffers the source has played, picks playing up again after a
    // starved source stopped, and comes to a stop after the last frame of a track not looping.
    void Update();

    ePlayState GetState() const { return m_eState; }
    bool IsLooping() const { return m_bLooping; }
    float GetVolume() const { return m_volume; }
    uint32_t GetSourceId() const { return m_sourceId; }

private:
    CStreamingSound(std::unique_ptr<CSoundFileDecoder> decoder, uint32_t source,
                    const std::array<uint32_t, kBufferCount>& buffers);

    // Queues every buffer that has something to play, from the decoder's position.
    void QueueBuffers(const uint32_t* buffers, int count);
    // Decodes up to one buffer's worth, wrapping round when looping; false when nothing was left.
    bool FillBuffer(uint32_t buffer);
    // Takes every buffer off the stopped source and rewinds the decoder.
    void Reset();

    std::unique_ptr<CSoundFileDecoder> m_pDecoder;
    uint32_t m_sourceId;
    std::array<uint32_t, kBufferCount> m_buffers;
    int m_format;
    int m_framesPerBuffer;
    std::vector<int16_t> m_scratch; // one buffer's samples
    ePlayState m_eState = ePlayState_Stopped;
    bool m_bLooping = false;
    bool m_bEndOfData = false; // the decoder has given its last frame (only when not looping)
    float m_volume = 1.0f;
};
