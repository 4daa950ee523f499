#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/Events/Observer.h"
#include "Game/Events/QuibEscapedEvent.h"
#include "Game/Events/RoundEndedEvent.h"
#include "Game/Objects/Game/NetworkGameController.h"

class INetworkEventDelegate;
struct SOpponentBuiltATower;

// The opponent's side when the rules name a command file: a scripted opponent. Each command is a
// network event in its JSON form with the side's match time at which it is performed; when the
// time comes the command travels the same road as a live opponent's event (its bytes in a "GE"
// message, through the translator, to the network controller's handlers), inside the side's fixed
// step. As nobody plays the side, the controller also reports what a live opponent's client
// would: its lives as quibs escape, its loss, and its finished rounds.
class CCommandQueueGameController : public CNetworkGameController,
                                    public CObserver<CQuibEscapedEvent>,
                                    public CObserver<CRoundEndedEvent>
{
public:
    // One scripted event: the match time it is due at, and its payload.
    struct SCommand
    {
        float time = 0.0f;
        std::unique_ptr<SNetworkEventData> data;
    };

    // The side it drives, the in-game screen's delegate and the command file's path.
    CCommandQueueGameController(int side, INetworkEventDelegate* delegate, std::string commandFile)
        : CNetworkGameController(side, delegate), m_CommandFile(std::move(commandFile))
    {
    }
    ~CCommandQueueGameController() override;

    // Binds the side, reads its commands and listens to the side's escapes and round ends.
    void Initialise(CGame* game) override;
    // Reads the command file through the side's asset files; a file, command or payload that does
    // not read is logged and left out. Due order is by time, equal times in file order.
    void LoadCommands();
    // The income step, then every command due by the side's match time, earliest first.
    void FixedProcess(const SGameTime& time) override;
    // Delivers one payload exactly as a received "GE" message would be. A tower the script
    // places where this side's map allows none stands at the nearest point that allows it.
    void PerformCommand(const SNetworkEventData& data);
    // Moves a scripted tower to the nearest point of the side's map where it may stand; false
    // (and the tower left where it was) when none lies within reach.
    bool MoveOntoPlacementMask(SOpponentBuiltATower& built) const;

    void HandleEvent(CQuibEscapedEvent* event, bool& handled) override;
    void HandleEvent(CRoundEndedEvent* event, bool& handled) override;

    // Commands not yet performed, latest first.
    const std::vector<SCommand>& GetCommands() const { return m_Commands; }
    const std::string& GetName() const { return m_CommandFile; }
    INetworkEventDelegate* GetDelegate() const { return m_pDelegate; }

private:
    std::string m_CommandFile;
    std::vector<SCommand> m_Commands; // the latest first, so the next due is at the back
};
