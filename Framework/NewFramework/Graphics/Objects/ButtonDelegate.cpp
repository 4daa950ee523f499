#include "Framework/NewFramework/Graphics/Objects/ButtonDelegate.h"

#include <algorithm>

#include "Framework/NewFramework/Graphics/Objects/BaseButton.h"
#include "Framework/NewFramework/Graphics/Objects/ButtonDelegateWatcher.h"

namespace
{
bool Contains(const std::vector<CBaseButton*>& list, CBaseButton* button)
{
    return std::find(list.begin(), list.end(), button) != list.end();
}

void Erase(std::vector<CBaseButton*>& list, CBaseButton* button)
{
    list.erase(std::remove(list.begin(), list.end(), button), list.end());
}
} // namespace

IButtonDelegate::~IButtonDelegate()
{
    const std::vector<CBaseButton*> buttons = m_buttons;
    for (CBaseButton* button : buttons)
        button->RemoveListener(this);
    const std::vector<CButtonDelegateWatcher*> watchers = m_watchers;
    for (CButtonDelegateWatcher* watcher : watchers)
        watcher->NotifyDelegateDestroyed();
}

void IButtonDelegate::InputAll(const SGameTime& time)
{
    m_bIterating = true;
    for (size_t i = m_buttons.size(); i > 0; --i)
        m_buttons[i - 1]->Input(time);
    m_bIterating = false;

    std::vector<CBaseButton*> additions;
    std::vector<CBaseButton*> removals;
    additions.swap(m_pendingAdditions);
    removals.swap(m_pendingRemovals);
    for (CBaseButton* button : additions)
        AddButton(button);
    for (CBaseButton* button : removals)
        RemoveButton(button);
}

void IButtonDelegate::AddButton(CBaseButton* button)
{
    if (m_bIterating)
    {
        if (Contains(m_pendingRemovals, button))
        {
            Erase(m_pendingRemovals, button);
            return;
        }
        if (!Contains(m_pendingAdditions, button))
            m_pendingAdditions.push_back(button);
        return;
    }
    if (!Contains(m_buttons, button))
        m_buttons.push_back(button);
}

void IButtonDelegate::RemoveButton(CBaseButton* button)
{
    if (m_bIterating)
    {
        if (Contains(m_pendingAdditions, button))
        {
            Erase(m_pendingAdditions, button);
            return;
        }
        if (!Contains(m_pendingRemovals, button))
            m_pendingRemovals.push_back(button);
        return;
    }
    Erase(m_buttons, button);
}

void IButtonDelegate::AddWatcher(CButtonDelegateWatcher* watcher)
{
    m_watchers.push_back(watcher);
}

void IButtonDelegate::RemoveWatcher(CButtonDelegateWatcher* watcher)
{
    m_watchers.erase(std::remove(m_watchers.begin(), m_watchers.end(), watcher), m_watchers.end());
}
