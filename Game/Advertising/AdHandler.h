#pragma once

class CGameSystemPointers;

// Schedules advertising and prompts.
class C_AdHandler
{
public:
    explicit C_AdHandler(CGameSystemPointers* pointers);
    virtual ~C_AdHandler();
    C_AdHandler(const C_AdHandler&) = delete;
    C_AdHandler& operator=(const C_AdHandler&) = delete;

    CGameSystemPointers* m_pGamePointers = nullptr;
};
