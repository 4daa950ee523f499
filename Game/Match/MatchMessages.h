#pragma once

#include <memory>

class CGameContext;
namespace LegacyNet
{
class CGameNetTickMessage;
}

// The match messages the relay delivered, translated into game events once a frame, and the last
// merged match tick, which every tick delta received is applied on top of. Messages wait while a
// screen change or a match hand-over is under way. Main thread only.
class CMatchMessages
{
public:
    explicit CMatchMessages(const CGameContext& context);
    ~CMatchMessages();
    CMatchMessages(const CMatchMessages&) = delete;
    CMatchMessages& operator=(const CMatchMessages&) = delete;

    // Whether received match messages wait this frame.
    bool ShouldHold() const;
    // Translates the messages received since the last frame, unless they wait.
    void Process();
    // Keeps the merged tick as the base of the next tick delta.
    void KeepTick(const LegacyNet::CGameNetTickMessage& tick);
    // The base of the next tick delta (an empty tick before the first).
    LegacyNet::CGameNetTickMessage& KeptTick();

private:
    const CGameContext& m_context;
    std::unique_ptr<LegacyNet::CGameNetTickMessage> m_pTick;
};
