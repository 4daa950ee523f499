#pragma once

#include <cstdint>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"

class CGameHudScreen;
class CMatchContext;
class ITextInputScreenDelegate;
namespace TextInputRules
{
enum Capitalisation : int32_t;
} // namespace TextInputRules

// The screens a match loads over itself: the player's HUD or the spectator's, the sandbox's
// panel, the tutorials' overlays, the borders of displays wider than the layout, and the keyboard
// a text field asks for.
class CMatchHud
{
public:
    explicit CMatchHud(CMatchContext& match) : m_Match(match) {}

    // The HUD of the match's kind and what goes over it.
    void Load();
    // A one-line field with the keyboard over the match, at most `limit` bytes, telling the
    // delegate every change; "Done" closes it.
    void OpenKeyboard(ITextInputScreenDelegate* delegate, int limit, TextInputRules::Capitalisation capitalisation);

private:
    void LoadSpectatorHud(eUserInterfaceParadigm paradigm);
    CGameHudScreen* LoadPlayerHud(eUserInterfaceParadigm paradigm);
    void LoadSandboxPanel(CGameHudScreen& hud, eUserInterfaceParadigm paradigm);
    void LoadTutorialOverlays(CGameHudScreen& hud);
    void LoadBorders();

    CMatchContext& m_Match;
};
