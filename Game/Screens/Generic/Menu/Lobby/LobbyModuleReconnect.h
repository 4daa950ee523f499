#pragma once

#include <string>

#include "Game/Screens/Generic/Menu/Lobby/LobbyModule.h"

class CFlashingButton;

// Runs when a connection drops in the lobby before a match. The Quit button slides in, which
// gives the connections half a second to recover; then the step decides: both back, the
// interrupted step starts again; otherwise the lobby ends with the reason, reported once.
class CLobbyModule_Reconnect : public CLobbyModule
{
public:
    static constexpr float kSlideSeconds = 0.5f;
    // The back key asks to quit only once the opponent has been away this long.
    static constexpr float kQuitAllowedSeconds = 45.0f;

    CLobbyModule_Reconnect(eLobbyState state, eLobbyState next, const SLobbyModuleData& data);

    void Enter() override;
    void Exit() override;
    void Process(const SGameTime& time) override;
    void Input(const SGameTime& time) override;
    void HandleButton(CBaseButton* button) override;
    bool HandleBackButton() override;

    // The reason the lobby ended with; empty while it has not.
    const std::string& GetReason() const { return m_sReason; }
    bool HasReported() const { return m_bReported; }
    int GetAlertsShown() const { return m_iAlertsShown; }

private:
    void ProcessReconnect();
    void Disconnect(const std::string& title, const std::string& message, const std::string& reason);

    float m_fSlide = 1.0f; // 1 out of view, 0 in place
    bool m_bSliding = true;
    CFlashingButton* m_pQuitButton = nullptr;
    float m_fQuitX = 0.0f; // the button's place once in
    bool m_bReported = false;
    bool m_bAlertOpen = false; // shown until its OK, not again on every retry
    int m_iAlertsShown = 0;
    float m_fAway = 0.0f;
    std::string m_sReason;
};
