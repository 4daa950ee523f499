#pragma once

class CGameSystemPointers;

// A firm press on one of the player's towers fires its next ready ability, without a button.
namespace Kesh5_ForceTouch
{
// The HUD's input step: fires at most one ability per press.
void ProcessTowerAbilities(CGameSystemPointers* pointers);
// Re-arms the shortcut, as a lifted finger does; tests start from it.
void Reset();
} // namespace Kesh5_ForceTouch
