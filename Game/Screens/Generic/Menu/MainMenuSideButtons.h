#pragma once

#include <string>

class CBasePositionableObject;
class CCompoundSprite;
class CCompoundSpriteButton;
class CMainMenuContext;
class CSpriteButtonFromTexture;
class CSpriteChangeButton;
class CTextObject;

// The buttons along the main menu's edges: quit, the weekly boards with their countdown, clans,
// news, the cross-promotion banner, the daily prize wheel and the hall of fame, each on its edge
// layer, which frees it. Main thread only.
class CMainMenuSideButtons
{
public:
    // The nodes, children of the edge layers; null until built and once the scene is freed.
    struct SNodes
    {
        CSpriteChangeButton* pQuit = nullptr;
        CSpriteChangeButton* pLeaderboards = nullptr;
        CTextObject* pLeaderboardsTime = nullptr; // child of the boards button
        CCompoundSprite* pLeaderboardsMarker = nullptr;
        CSpriteChangeButton* pGuilds = nullptr;
        CCompoundSprite* pGuildsMarker = nullptr;
        CSpriteChangeButton* pEventsPanel = nullptr;
        CCompoundSprite* pNewsMarker = nullptr;
        CSpriteButtonFromTexture* pCrossPromo = nullptr;
        CCompoundSpriteButton* pDailySpin = nullptr;
        CTextObject* pDailySpinTime = nullptr; // the wheel's countdown
        CSpriteChangeButton* pHallOfFame = nullptr;
    };

    explicit CMainMenuSideButtons(CMainMenuContext& context) : m_Context(context) {}

    // Builds quit on its layer and the others on the side layers (news 0, the wheel 2, clans 3,
    // the boards and the banner 4, the hall of fame 5).
    void Build(CBasePositionableObject* quitLayer, CBasePositionableObject* const* sideLayers);
    const SNodes& GetNodes() const { return m_Nodes; }
    // The news button shows while a downloaded panel may be shown to this player; its marker while
    // the news changed since the player last opened it.
    void UpdateNews();
    // Each frame: "SPIN!" and the turning wheel while a spin waits, else the time to the next one.
    void RefreshDailySpin();
    // The boards button's countdown, drawn smaller when it would run past the button's left edge.
    void SetLeaderboardsTime(const std::string& text);
    // The link the cross-promotion button opens; empty while none is offered.
    const std::string& GetCrossPromoLink() const { return m_sCrossPromoLink; }
    void SetCrossPromoLink(const std::string& link) { m_sCrossPromoLink = link; }
    // The menu's scene was freed, the buttons with it.
    void Forget() { m_Nodes = SNodes(); }

private:
    // The cross-promotion banner of the "small" promotion; none without one.
    void BuildCrossPromo(CBasePositionableObject* layer);
    // The daily prize wheel's button and countdown, shown while the wheel is enabled.
    void BuildDailySpin(CBasePositionableObject* layer);

    CMainMenuContext& m_Context;
    SNodes m_Nodes;
    std::string m_sCrossPromoLink;
};
