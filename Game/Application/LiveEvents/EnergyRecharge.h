#pragma once

class CGameContext;

// The energy that time gives back: every whole recharge period since the profile's base time adds
// a point, up to the cap, by the server's clock. The unused part of a period carries over in the
// base time. Main thread only.
class CEnergyRecharge
{
public:
    explicit CEnergyRecharge(const CGameContext& context);

    // Adds what whole periods earned since the stored time, saves the profile and announces it.
    void Process();

private:
    const CGameContext& m_context;
};
