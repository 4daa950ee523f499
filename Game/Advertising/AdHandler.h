#pragma once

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

    CGameSystemPointers* m_pGamePointers = nullptr;
    // Whether the sign-in prompt offers to create an account (server settings' "profile").
    bool m_bAttemptCreateAccount = true;
    // The product the club starter-pack offer sells.
    std::string m_sClubStarterPackProductId = "ClubStarterPack";
};
