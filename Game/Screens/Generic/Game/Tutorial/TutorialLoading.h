#pragma once

class CGameHudScreen;
class CGameScreen;

// Loads the tutorial overlay a match's rules ask for over its HUD: the tower tutorial's when the
// rules load the tutorial screens without cards. Nothing otherwise.
void LoadTutorialOverlay(CGameScreen& game, CGameHudScreen& hud);
