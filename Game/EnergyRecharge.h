#pragma once

class CKesh5Game;

// The energy that time gives back: every whole recharge period since the profile's base time adds
// a point, up to the cap, by the server's clock. The unused part of a period carries over in the
// base time. Main thread only.
class CEnergyRecharge
{
public:
    explicit CEnergyRecharge(CKesh5Game& game);

    // Adds what whole periods earned since the stored time, saves the profile and announces it.
    void Process();

private:
    CKesh5Game& m_game;
};
