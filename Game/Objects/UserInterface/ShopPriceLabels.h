#pragma once

#include <cstdint>
#include <string>

#include "Game/Objects/UserInterface/ValueDisplay.h"

class CBasePositionableObject;
class CGameSystemPointers;
struct SItemCostData;

// What a price label shows for a catalogue item. No state.
namespace NShop
{
// The price text: the store's price for the item's product, with its currency symbol in front
// unless the text already holds it; the catalogue's cost when the store has no record or no price.
std::string GetItemCost(const SItemCostData& item, CGameSystemPointers* pointers);
// The symbol of the store's currency for the item; empty when the store has no record.
std::string GetItemCurrency(const SItemCostData& item, CGameSystemPointers* pointers);
// A new node (the caller owns it) showing the value, and below it the base value crossed out when
// the base is smaller (a boosted reward).
CBasePositionableObject* CreateRewardValueDisplay(CValueDisplay::eValueDisplayType type, uint64_t baseValue,
                                                  uint64_t value, CGameSystemPointers* pointers, bool large);
} // namespace NShop
