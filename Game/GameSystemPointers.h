#pragma once

#include "Framework/NewFramework/BaseApplication/BasePointers.h"

// The bag through which game screens, objects and services reach the engine services and, as they
// are built, the game's own managers and factories.
class CGameSystemPointers : public IBasePointers
{
public:
    // Copies every engine pointer of the given record (taking a share of the connection manager).
    explicit CGameSystemPointers(const IBasePointers& basePointers);
    virtual ~CGameSystemPointers();

    CGameSystemPointers(const CGameSystemPointers&) = delete;
    CGameSystemPointers& operator=(const CGameSystemPointers&) = delete;
};
