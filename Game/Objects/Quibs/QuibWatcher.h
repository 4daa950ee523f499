#pragma once

#include <boost/intrusive/list.hpp>

class CQuib;
class CQuibPoppedEvent;
struct SQuibWatcherTag;

using tQuibWatcherHook = boost::intrusive::list_base_hook<boost::intrusive::tag<SQuibWatcherTag>,
                                                          boost::intrusive::link_mode<boost::intrusive::auto_unlink>>;

// Something aimed at one quib at a time (a homing movement, an effect on its target). The quib
// keeps its watchers, so its pop is told to them alone rather than to every listener of the side,
// thousands of live tasks in a late game. A watcher leaves its quib's list when it is destroyed,
// and a quib's list lets its watchers go when the quib is.
class CQuibWatcher : public tQuibWatcherHook
{
public:
    // The quib this watcher joined last popped.
    virtual void OnWatchedQuibPopped(const CQuibPoppedEvent& event) = 0;

protected:
    CQuibWatcher() = default;
    // A copy watches nothing until it is told to.
    CQuibWatcher(const CQuibWatcher& /*other*/) : tQuibWatcherHook() {}
    CQuibWatcher& operator=(const CQuibWatcher& /*other*/) { return *this; }
    ~CQuibWatcher() = default;

    // Leaves the quib watched so far and joins the list of this one; null only leaves.
    void Watch(CQuib* quib);
    bool IsWatching() const { return is_linked(); }
};

// The watchers of one quib, in the order they joined.
class CQuibWatcherList
{
public:
    CQuibWatcherList() = default;
    CQuibWatcherList(const CQuibWatcherList&) = delete;
    CQuibWatcherList& operator=(const CQuibWatcherList&) = delete;

    void Add(CQuibWatcher& watcher) { m_Watchers.push_back(watcher); }
    bool IsEmpty() const { return m_Watchers.empty(); }
    // Lets every watcher go, as the list's end does.
    void Clear() { m_Watchers.clear(); }
    // Tells each watcher of the list as it stands; a watcher told may leave the list or move to
    // another quib's.
    void NotifyPopped(const CQuibPoppedEvent& event);

private:
    boost::intrusive::list<CQuibWatcher, boost::intrusive::base_hook<tQuibWatcherHook>,
                           boost::intrusive::constant_time_size<false>>
        m_Watchers;
};
