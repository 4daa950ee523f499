#pragma once

#include <cstdint>

#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"

class CEventManager;
class CGameSystemPointers;

// The statistics of a live match beside the local side's lives bar. The HUD places it; what it
// shows comes with the live statistics, so for now it holds its side, its kind and its alignment
// and draws nothing.
class CLiveStatsDisplay : public CBasePositionableObject
{
public:
    // The font the statistics are written in; the HUD adds it to its assets.
    static constexpr const char* STATS_FONT = "vudadure_22_black_stroke";
    // Every kind of statistic.
    static constexpr uint32_t kAllStatistics = 255;

    CLiveStatsDisplay(CGameSystemPointers* pointers, CEventManager* events, SPRITE_ALIGNMENT alignment, uint32_t kind)
        : m_pPointers(pointers), m_pEvents(events), m_Alignment(alignment), m_Kind(kind)
    {
    }

    CGameSystemPointers* GetPointers() const { return m_pPointers; }
    CEventManager* GetEvents() const { return m_pEvents; }
    SPRITE_ALIGNMENT GetAlignment() const { return m_Alignment; }
    uint32_t GetKind() const { return m_Kind; }

private:
    CGameSystemPointers* m_pPointers; // not owned
    CEventManager* m_pEvents;         // not owned
    SPRITE_ALIGNMENT m_Alignment;
    uint32_t m_Kind;
};
