#pragma once

#include <vector>

#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"

class CPoppingObject;
class CTransitions;

// Shows one of its items at a time: after each cycle the shown item pops out and the next one
// (after the last, the first) pops in a moment later. The list only refers to the items.
class CCyclingPopper : public CBasePositionableObject
{
public:
    CCyclingPopper(CTransitions* transitions, float cycleTime);

    // Wraps the node in a popping object in its place (nothing for null or without a table).
    void AddItem(CBasePositionableObject* node);
    // The first item is shown, the others hidden.
    void AddPoppingItem(CPoppingObject* item);
    void Process(const SGameTime& time) override;

    const std::vector<CPoppingObject*>& GetItems() const { return m_Items; }
    CPoppingObject* GetCurrentItem() const { return m_pCurrent; }

private:
    CTransitions* m_pTransitions = nullptr;
    std::vector<CPoppingObject*> m_Items; // in the scene tree
    float m_fCycleTime = 0.0f;
    float m_fElapsed = 0.0f;
    CPoppingObject* m_pCurrent = nullptr;
};
