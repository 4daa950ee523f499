#pragma once

#include <array>

#include "Framework/NewFramework/BaseApplication/ScreenData.h"
#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Math/Types/Vec2.h"
#include "Game/Events/LostGameEvent.h"
#include "Game/Events/WonGameEvent.h"
#include "Game/Objects/Chat/CannedChatChoices.h"
#include "Game/Objects/Chat/CannedChatMessageRelay.h"
#include "Game/Screens/QuibsBaseScreen.h"

class CCannedChatMessageDisplay;
class CEventManager;

// What "CannedChatScreen" is opened with.
struct SCannedChatScreenData : public IScreenData
{
    int localIndex = -1; // the local player's display, 0 or 1; -1 for a spectator: no panel, nothing sent
    CVec2 choicesPosition;
    std::array<CVec2, 2> displayPositions{};
    ECannedChatLocation::Enum location = ECannedChatLocation::Game;
    std::array<CEventManager*, 2> eventManagers{}; // of side 0 and side 1
};

// The canned chat over a match: a choice panel, one speech bubble per player and a relay per side
// that shows picks and received messages; the local player's picks go to the opponent. It closes
// with the match.
class CCannedChatScreen : public CQuibsBaseScreen,
                          public CCannedChatMessageRelayDelegate,
                          public CObserver<CLostGameEvent>,
                          public CObserver<CWonGameEvent>,
                          public CScreenDataReceiver<SCannedChatScreenData>
{
public:
    explicit CCannedChatScreen(CGameSystemPointers* pointers);
    ~CCannedChatScreen() override;

    void Init(IScreenData* data) override;
    void Uninit() override;
    void Process(const SGameTime& time) override;
    void Input(const SGameTime& time) override;
    void Draw() override;
    // Closes an open panel; true when it did.
    bool HandleBackButton() override;
    void HandleEvent(CLostGameEvent* event, bool& handled) override;
    void HandleEvent(CWonGameEvent* event, bool& handled) override;
    // Shows the message on the display; the local player's also goes to the opponent.
    void ShowMessage(unsigned displayIndex, unsigned packIndex, unsigned messageIndex) override;

    // There is a panel and its fan is not hidden.
    bool IsShowingOptions() const;
    CCannedChatChoices* GetChoices() const { return m_pChoices; }
    CCannedChatMessageDisplay* GetDisplay(unsigned index) const { return index < 2 ? m_Displays[index] : nullptr; }
    int GetLocalIndex() const { return m_iLocalIndex; }

private:
    void Release();

    CCannedChatChoices* m_pChoices = nullptr;
    std::array<CCannedChatMessageDisplay*, 2> m_Displays{};
    std::array<CCannedChatMessageRelay*, 2> m_Relays{};
    int m_iLocalIndex = -1;
};
