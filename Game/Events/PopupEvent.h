#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Framework/NewFramework/Events/Event.h"

// A modal popup the in-game screen shows over the HUD, one at a time, smallest type first.
class CPopupEvent : public IEvent
{
public:
    enum ePopupType : int
    {
        ePopup_RuleInfo = 0,
        ePopup_AchievementUnlocked = 2,
        ePopup_Disconnect = 3,
        ePopup_OpponentSurrendered = 4,
        ePopup_Won = 5,
        ePopup_Lost = 6,
        ePopup_StopSpectating = 7,
        ePopup_Unused = 9,
        ePopup_Tip = 10,
    };

    explicit CPopupEvent(int type) : m_iPopupType(type) {}

    int m_iPopupType;
};

// An achievement the player just completed; the in-game queue shows nothing for it.
class CAchievementUnlockedEvent : public CPopupEvent
{
public:
    CAchievementUnlockedEvent(std::string id, int64_t value)
        : CPopupEvent(ePopup_AchievementUnlocked), m_sId(std::move(id)), m_iValue(value)
    {
    }

    std::string m_sId;
    int64_t m_iValue = 0;
};

// Asks the in-game screen to queue the popup it carries; the queue takes the popup over.
class CQueueGamePopup : public IEvent
{
public:
    explicit CQueueGamePopup(std::unique_ptr<CPopupEvent> popup) : m_pPopup(std::move(popup)) {}

    // Hands the popup over; the event keeps nothing after.
    std::unique_ptr<CPopupEvent> TakePopup() { return std::move(m_pPopup); }

private:
    std::unique_ptr<CPopupEvent> m_pPopup; // until taken
};

// A tip to show during a match: the tip bit, the pointer positions it points at and what it calls
// when closed.
class CTipPopupEvent : public CPopupEvent
{
public:
    CTipPopupEvent(uint32_t tipId, std::vector<float> positions, std::function<void(float)> callback)
        : CPopupEvent(ePopup_Tip), m_uTipID(tipId), m_Positions(std::move(positions)), m_Callback(std::move(callback))
    {
    }

    uint32_t m_uTipID;
    std::vector<float> m_Positions;
    std::function<void(float)> m_Callback;
};

// The rules of the room, explained.
class CRuleInfoDisplayEvent : public CPopupEvent
{
public:
    CRuleInfoDisplayEvent(std::string room, bool flag)
        : CPopupEvent(ePopup_RuleInfo), m_sRoom(std::move(room)), m_bFlag(flag)
    {
    }

    std::string m_sRoom;
    bool m_bFlag;
};

// The opponent gave up.
class COpponentSurrenderedEvent : public CPopupEvent
{
public:
    explicit COpponentSurrenderedEvent(int reason) : CPopupEvent(ePopup_OpponentSurrendered), m_iReason(reason) {}

    int m_iReason;
};
