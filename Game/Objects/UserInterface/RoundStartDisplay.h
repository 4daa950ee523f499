#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Game/Events/RoundStartedEvent.h"

class CGameSystemPointers;
class CTextObject;

// The banner that announces each round: its letters pop up one by one in a random order, stay a
// moment and shrink away. A round start cuts a banner still showing.
class CRoundStartDisplay : public CBasePositionableObject, public CObserver<CRoundStartedEvent>
{
public:
    static constexpr float kLetterDelayStep = 0.05f;
    static constexpr float kGrowSeconds = 0.15f;
    static constexpr float kStaySeconds = 1.5f;
    static constexpr float kShrinkSeconds = 0.15f;

    // Listens for round starts on the side's event manager.
    explicit CRoundStartDisplay(CGameSystemPointers* pointers);
    // Deletes the letters' transitions; the letters go with the node.
    ~CRoundStartDisplay() override;

    void HandleEvent(CRoundStartedEvent* event, bool& handled) override;
    // Scales each letter by its transition and drops the finished ones.
    void Process(const SGameTime& time) override;

    // The banner's text for the round under the limit (-1 for none): empty the round after the
    // limit, "Round r/L" before it, else "Round r".
    std::string FormatRoundText(int round) const;

    void SetRoundLimit(int limit) { m_RoundLimit = limit; }
    int GetRoundLimit() const { return m_RoundLimit; }
    const std::vector<std::pair<int, CTextObject*>>& GetLetters() const { return m_Letters; }

private:
    // Deletes the letters' transitions and every child.
    void ClearLetters();

    std::string m_RoundFormat = "Round %d";
    std::string m_RoundOfLimitFormat = "Round %d/%d";
    std::vector<std::pair<int, CTextObject*>> m_Letters; // transition id, letter below the banner
    CGameSystemPointers* m_pPointers;
    int m_RoundLimit = -1;
};
