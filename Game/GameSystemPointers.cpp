#include "Game/GameSystemPointers.h"

CGameSystemPointers::CGameSystemPointers(const IBasePointers& basePointers)
{
    CopyFrom(basePointers);
}

CGameSystemPointers::~CGameSystemPointers() = default;
