#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CListener;

// The manager's listeners in insertion order. No lock: the manager holds its own.
class CListenerMap
{
public:
    // A listener with the same id is replaced in its place and handed back in `replaced`.
    void AddListener(CListener*& replaced, CListener* listener);
    CListener* GetListener(uint64_t id) const;
    size_t CountListeners() const { return m_listeners.size(); }
    // Removes every listener with the given one's id.
    void RemoveListener(const CListener* listener);
    const std::vector<CListener*>& GetListeners() const { return m_listeners; }

private:
    std::vector<CListener*> m_listeners;
};
