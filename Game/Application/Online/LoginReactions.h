#pragma once

class CBankDataAvailable;
class CGameContext;
class LoginCompleted;

// What a login and the balances that follow it change: a signed-in player gets their own
// analytics id, branch of the settings, gifts and wallets, an account merge is reported, and the
// held analytics records go out; the player's balances are announced again when they arrive, and
// the device's pay out the medallions offers earned. Main thread only.
class CLoginReactions
{
public:
    explicit CLoginReactions(const CGameContext& context);

    // A login attempt ended.
    void HandleLogin(const LoginCompleted& event);
    // Balances arrived for an account.
    void HandleBalances(const CBankDataAvailable& event);

    // Whether the signed-in player's, and the device's, balances have arrived since the login.
    bool& PlayerWalletsLoaded() { return m_bPlayerWalletsLoaded; }
    bool& DeviceWalletsLoaded() { return m_bDeviceWalletsLoaded; }

private:
    const CGameContext& m_context;
    bool m_bPlayerWalletsLoaded = false;
    bool m_bDeviceWalletsLoaded = false;
};
