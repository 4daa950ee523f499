#pragma once

#include <vector>

class CBaseButton;
class CButtonDelegateWatcher;
struct SButtonCB;
struct SGameTime;

// The owner side of buttons: holds the buttons that report to it, drives their Input once a frame
// and hears their events. Buttons may be added and removed from inside their own callbacks; the
// change takes effect when InputAll ends.
class IButtonDelegate
{
public:
    IButtonDelegate() = default;
    // Detaches every button and tells the watchers.
    virtual ~IButtonDelegate();
    IButtonDelegate(const IButtonDelegate&) = delete;
    IButtonDelegate& operator=(const IButtonDelegate&) = delete;

    virtual void ButtonPressed(CBaseButton* button, SButtonCB& cb) = 0;
    // Input on every button, last to first.
    virtual void InputAll(const SGameTime& time);
    virtual void AddButton(CBaseButton* button);
    virtual void RemoveButton(CBaseButton* button);
    virtual void AddWatcher(CButtonDelegateWatcher* watcher);
    virtual void RemoveWatcher(CButtonDelegateWatcher* watcher);

    const std::vector<CBaseButton*>& GetButtons() const { return m_buttons; }

private:
    std::vector<CBaseButton*> m_buttons; // not owned
    std::vector<CBaseButton*> m_pendingAdditions;
    std::vector<CBaseButton*> m_pendingRemovals;
    bool m_bIterating = false;
    std::vector<CButtonDelegateWatcher*> m_watchers; // not owned
};
