#pragma once

#include <cstdint>

class CQuib;
struct SWaveInfo;

// The changes that spawn modifiers and quib adjustments make to a spawn: a stronger type, and the
// camouflage and regrowth flags of a wave.

// The next type of a wave's quibs: Red→Blue→Green→Yellow→Pink→Black→Zebra, White→Zebra,
// Lead→Rainbow, Zebra→Rainbow, Rainbow→Ceramic; a type without an entry stays.
uint32_t GetWaveRankIncrease(uint32_t type);
// The same, then Ceramic→DIVU→ZUD→ZEZU.
uint32_t GetQuibRankIncrease(uint32_t type);

void apply_rank_increase(SWaveInfo& wave);
void apply_camo(SWaveInfo& wave);
void apply_regen(SWaveInfo& wave);
// Gives the quib a pending type count ranks above, no higher than maximum; the manager replaces
// it in its next step. A regrowth effect forgets its history, so it cannot regrow the quib back.
void apply_rank_increase_to_quib(CQuib* quib, int32_t count, uint32_t maximum);
