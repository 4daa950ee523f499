#pragma once

#include <cstdint>
#include <memory>

#include "Game/Factories/BaseDataList.h"

// A battle card definition.
struct SBattleCardInfo
{
    int m_iIndex = 0; // the running index of the definition in its list
};

// The battle-card definitions.
class CBattleCardDataList : public CBaseDataList<SBattleCardInfo>
{
public:
    explicit CBattleCardDataList(CGameSystemPointers* pointers);

    // Takes the card modifiers of the server settings ("BattleCardModifiers"), which change the
    // loaded cards by name; the last array is kept.
    void MergeCache(const JSONArray& modifiers);
    const JSONArray& GetModifiers() const { return m_vModifiers; }
    // Shows and hides the cards that live events offer, at the server's time in milliseconds.
    void UpdateCardVisibilityFromEvents(uint64_t serverTimeMs);

    CGameSystemPointers* m_pGamePointers = nullptr;

protected:
    SBattleCardInfo* Create(const JSONObject& definition, unsigned int index) override;

private:
    JSONArray m_vModifiers;
};
