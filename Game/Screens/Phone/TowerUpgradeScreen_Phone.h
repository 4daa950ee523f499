#pragma once

#include "Framework/NewFramework/Events/Observer.h"
#include "Game/Events/DisconnectGameEvent.h"
#include "Game/Events/LostGameEvent.h"
#include "Game/Events/WonGameEvent.h"
#include "Game/Objects/UserInterface/TowerUpgradeButtons.h"
#include "Game/Screens/Generic/Game/TowerUpgradeScreen.h"

class CGameHudScreen;
class CScissorObject;

// The phone's tower menu: the HUD's lower strip over the play area's width, the upgrade paths
// spread along it and their descriptions above; no keys. It closes when the match ends.
class CTowerUpgradeScreen_Phone : public CTowerUpgradeScreen,
                                  public CObserver<CWonGameEvent>,
                                  public CObserver<CLostGameEvent>,
                                  public CObserver<CDisconnectGameEvent>
{
public:
    // Our lower strip is lower than the menu's parts: the panel is at least this tall.
    static constexpr float kMinPanelHeight = 64.0f;
    // Where the path widgets start along the panel.
    static constexpr float kPathsStart = 234.0f;

    explicit CTowerUpgradeScreen_Phone(CGameSystemPointers* pointers);
    ~CTowerUpgradeScreen_Phone() override;

    void Init(IScreenData* data) override;
    void Uninit() override;
    void Show() override;
    void Process(const SGameTime& time) override;
    void Draw() override;
    void HandleEvent(CWonGameEvent* event, bool& handled) override;
    void HandleEvent(CLostGameEvent* event, bool& handled) override;
    void HandleEvent(CDisconnectGameEvent* event, bool& handled) override;
    using CTowerUpgradeScreen::HandleEvent;

    CTowerUpgradeButtons* GetPathWidget(unsigned int path) const
    {
        return static_cast<CTowerUpgradeButtons*>(CTowerUpgradeScreen::GetPathWidget(path));
    }
    CSprite* GetBackground() const { return m_pBackground; }
    CScissorObject* GetClip() const { return m_pClip; }
    CSprite* GetCloseDecoration() const { return m_pCloseDecoration; }
    CVec2 GetPanelSize() const override { return CVec2(m_PanelWidth, m_PanelHeight); }

protected:
    bool BuildLayout() override;
    CVec2 GetModeBoxPosition() const override;
    bool IsTouchOnPanel(const CVec2& start, const CVec2& end) const override;
    bool HasKeyBindings() const override { return false; }
    void PassInputOn(const SGameTime& time) override;
    std::string SellText(double price) const override;
    std::string CantSellText() const override { return "Can't\nSell"; }
    std::string FollowString() const override { return "Follow Touch"; }
    bool InfoShowsBoxes(const CBaseTower& tower) const override;
    void RefreshLayout(CBaseTower& tower) override;
    bool BoxesFollowPaths() const override { return false; }
    bool OpensAircraftPath(uint32_t mode, int& firstStep) const override;
    bool ReplacesOpenAircraftPath() const override { return false; }
    SPopsLook GetPopsLook() const override
    {
        return {.at = CVec2(0.0f, 17.0f), .scale = 1.0f, .countInLabelColour = true};
    }

private:
    void SendShowRulesButton(bool show);

    CGameHudScreen* m_pHud = nullptr;
    // Scene children of the panel, deleted with its children.
    CScissorObject* m_pClip = nullptr;
    CSprite* m_pBackground = nullptr;
    CSprite* m_pCloseDecoration = nullptr;
    CSprite* m_pInfoIcon = nullptr;
    float m_PanelWidth = 0.0f;
    float m_PanelHeight = 0.0f;
};
