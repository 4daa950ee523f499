#pragma once

#include <memory>
#include <string>

#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Game/Factories/RoomDataList.h"
#include "Game/Screens/QuibsBaseScreen.h"

class CLobbyModule;
class CLobbyNetHandler;
class CLobbyRules;
class ILobbyConnection;
struct SLobbyData;

// The battle lobby, "LobbyScreen": it owns the lobby's data, rules, network handler and its own
// copy of the room for as long as it is open, runs one lobby step at a time, replaces a finished
// step with its successor and, at the end of the chain, starts the match or returns to the menus.
class CLobbyScreen : public CQuibsBaseScreen
{
public:
    explicit CLobbyScreen(CGameSystemPointers* pointers);
    ~CLobbyScreen() override;

    // --- Screen ---
    // Takes over the SLobbyScreenData it is given.
    void Init(IScreenData* data) override;
    void Uninit() override;
    void Process(const SGameTime& time) override;
    void Input(const SGameTime& time) override;
    void Draw() override;
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;
    void HandleButton(CBaseButton* button);
    // A player who leaves the application forfeits the lobby; a private host keeps it.
    void ApplicationWillResignActive() override;

    // --- Lobby ---
    // Rebuilds the rules from the room, the mode and the private flag.
    CLobbyRules* ReloadLobbyRules();
    // Shows a departure message once per lobby; its OK ends the running step.
    void ShowQuitMessage(const std::string& title, const std::string& text, bool serverLine);
    bool IsLeaving() const { return m_bLeaving; }
    void SetLeaving(bool leaving) { m_bLeaving = leaving; }
    // Test seam: the connection the handler uses instead of the match queue (not owned).
    void SetConnectionForTests(ILobbyConnection* connection) { m_pTestConnection = connection; }

    CLobbyModule* GetModule() const { return m_pModule.get(); }
    SLobbyData* GetLobbyData() const { return m_pLobbyData.get(); }
    CLobbyRules* GetLobbyRules() const { return m_pLobbyRules.get(); }
    CLobbyNetHandler* GetNetHandler() const { return m_pNetHandler.get(); }
    int GetMessagesShown() const { return m_iMessagesShown; }
    const std::string& GetLastMessageTitle() const { return m_sLastMessageTitle; }

private:
    // The end of the chain: the match would start, or the lobby returns to the menus.
    void EnterGame();
    void ReturnToMenu();
    void EnterModule(CLobbyModule* module);

    CBasePositionableObject m_Root;
    CBaseButton* m_pPendingButton = nullptr;
    std::unique_ptr<CLobbyModule> m_pModule;
    std::unique_ptr<SLobbyData> m_pLobbyData;
    std::unique_ptr<CLobbyRules> m_pLobbyRules;
    std::unique_ptr<ILobbyConnection> m_pConnection;
    std::unique_ptr<CLobbyNetHandler> m_pNetHandler;
    RoomInfo m_Room; // the lobby's own copy: a custom room's guest takes the host's rules into it
    bool m_bLeaving = false;
    ILobbyConnection* m_pTestConnection = nullptr;
    int m_iMessagesShown = 0;
    std::string m_sLastMessageTitle;
};
