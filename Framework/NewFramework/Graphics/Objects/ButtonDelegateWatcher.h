#pragma once

class IButtonDelegate;

// A weak reference to a button delegate, cleared when the delegate dies. Owners check the
// delegate before calling it.
class CButtonDelegateWatcher
{
public:
    CButtonDelegateWatcher() = default;
    ~CButtonDelegateWatcher();
    CButtonDelegateWatcher(const CButtonDelegateWatcher&) = delete;
    CButtonDelegateWatcher& operator=(const CButtonDelegateWatcher&) = delete;

    // Null is ignored.
    void SetDelegate(IButtonDelegate* delegate);
    void NotifyDelegateDestroyed() { m_pDelegate = nullptr; }
    IButtonDelegate* GetDelegate() const { return m_pDelegate; }

private:
    IButtonDelegate* m_pDelegate = nullptr; // not owned
};
