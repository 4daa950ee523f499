#pragma once

// The per-match state of one side. So far: which side it is.
class CGameProfile
{
public:
    int m_PlayerIndex = 0; // the side, 0 or 1
};
