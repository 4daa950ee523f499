#pragma once

#include <string>
#include <utility>

#include "Framework/NewFramework/Events/Event.h"

// A battle card was unlocked (also when it already was); carries the card's id.
class CCardUnlocked : public IEvent
{
public:
    explicit CCardUnlocked(std::string card) : m_sCard(std::move(card)) {}

    std::string m_sCard;
};
