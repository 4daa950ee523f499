#pragma once

#include <cstdint>
#include <string>

class CGameSystemPointers;

// Schedules advertising and prompts.
class C_AdHandler
{
public:
    explicit C_AdHandler(CGameSystemPointers* pointers);
    virtual ~C_AdHandler();
    C_AdHandler(const C_AdHandler&) = delete;
    C_AdHandler& operator=(const C_AdHandler&) = delete;

    // Prepares the advertising providers the server settings name; this platform shows no ads.
    void SetupAdProviders() {}
    // A match started, or ended with the result; the scheduler counts matches between ads. With
    // no ads on this platform it counts only.
    void GameStarted() { ++m_uGamesStarted; }
    void GameEnded(bool won, bool tutorial);
    uint32_t GetGamesEnded() const { return m_uGamesEnded; }

    CGameSystemPointers* m_pGamePointers = nullptr;
    // Whether the sign-in prompt offers to create an account (server settings' "profile").
    bool m_bAttemptCreateAccount = true;
    // The product the club starter-pack offer sells.
    std::string m_sClubStarterPackProductId = "ClubStarterPack";

private:
    uint32_t m_uGamesStarted = 0;
    uint32_t m_uGamesEnded = 0;
};
