#pragma once

#include <list>
#include <memory>
#include <string>

#include "Game/Objects/UserInterface/MenuPopupEvents.h"

class IScreenData;

// The main menu's popups: the requests queued from anywhere, opened one at a time, and the popup
// the menu opened last with the data it keeps while that popup is up. Main thread only.
class CMainMenuPopupQueue
{
public:
    // Queues a request; a unique one already queued or open is dropped.
    void Push(const COpenMenuPopupEvent& request);
    bool IsEmpty() const { return m_PopupQueue.empty(); }
    // Removes and returns the oldest request; the queue must not be empty.
    COpenMenuPopupEvent TakeFront();
    bool IsQueued(const std::string& name) const;
    // Removes the queued requests (only those not kept, unless includeKept) and returns them in order.
    std::list<COpenMenuPopupEvent> Discard(bool includeKept);
    std::list<COpenMenuPopupEvent> DiscardOfType(const std::string& name, bool includeKept);
    const std::list<COpenMenuPopupEvent>& GetQueue() const { return m_PopupQueue; }

    // The popup now up, by name; its data, when the menu made it, is kept until it closes.
    void SetOpen(const std::string& name, std::shared_ptr<IScreenData> data);
    void SetOpenName(const std::string& name) { m_sOpenPopupName = name; }
    void KeepOpenData(std::shared_ptr<IScreenData> data) { m_pOpenPopupData = std::move(data); }
    const std::string& GetOpenName() const { return m_sOpenPopupName; }
    IScreenData* GetOpenData() const { return m_pOpenPopupData.get(); }
    // The popup closed: its name and data go.
    void ClearOpen();
    // The menu goes: the queue and the kept data go with it.
    void Clear();

private:
    std::list<COpenMenuPopupEvent> m_PopupQueue;
    std::string m_sOpenPopupName;
    // The data of the popup opened from the queue, kept while it is up.
    std::shared_ptr<IScreenData> m_pOpenPopupData;
};
