#pragma once

class CMainMenuContext;

// Builds the main menu's scene into its widgets: the sky, clouds, information bar, foreground,
// dark overlay and edge layers; the bottom bar's store, settings and change-log buttons; the five
// main buttons with their slides and new-item markers. What it builds hangs from the menu's
// root; it keeps nothing. Main thread only.
class CMainMenuBuilder
{
public:
    explicit CMainMenuBuilder(CMainMenuContext& context) : m_Context(context) {}

    void BuildBackground();
    void BuildBottomBar(float barWidth);
    void BuildMainButtons();

private:
    CMainMenuContext& m_Context;
};
