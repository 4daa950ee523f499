#pragma once

#include "Game/Objects/Account/ContextSwitchTask.h"

class CGameSystemPointers;

// Loads and applies the player's profile from its folder and announces it with
// CInitialProfileLoadEvent; the profile stays invalid until the online mark validates it.
class LoadPlayerProfile : public IContextSwitch_Task
{
public:
    explicit LoadPlayerProfile(CGameSystemPointers* pointers) : m_pPointers(pointers) {}

    void Start() override;
    bool Update() override { return true; }

private:
    CGameSystemPointers* m_pPointers;
};
