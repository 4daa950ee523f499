#pragma once

#include <cstddef>
#include <iterator>

class CLiveTaskList;
class CWeaponTask;

// Where a live task stands in its weapon's list: the list runs through the tasks themselves, so a
// task leaves it in constant time however many are alive. Never copied with the task.
struct SLiveTaskLinks
{
    CLiveTaskList* pList = nullptr; // the list that holds the task, if any
    CWeaponTask* pPrevious = nullptr;
    CWeaponTask* pNext = nullptr;
};

// A weapon's live tasks, oldest first (the order some effects read them in). Not owned: the side's
// task manager owns them. A task is in at most one list at a time.
class CLiveTaskList
{
public:
    class const_iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = CWeaponTask*;
        using difference_type = std::ptrdiff_t;
        using pointer = CWeaponTask* const*;
        using reference = CWeaponTask* const&;

        const_iterator() = default;
        explicit const_iterator(CWeaponTask* task) : m_pTask(task) {}
        reference operator*() const { return m_pTask; }
        const_iterator& operator++();
        const_iterator operator++(int)
        {
            const const_iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const const_iterator& other) const = default;

    private:
        CWeaponTask* m_pTask = nullptr;
    };
    using value_type = CWeaponTask*;
    using iterator = const_iterator;
    using size_type = std::size_t;

    CLiveTaskList() = default;
    // Lets every task go, each free to join another list.
    ~CLiveTaskList() { Clear(); }
    CLiveTaskList(const CLiveTaskList&) = delete;
    CLiveTaskList& operator=(const CLiveTaskList&) = delete;

    const_iterator begin() const { return const_iterator(m_pFirst); }
    const_iterator end() const { return const_iterator(); }
    std::size_t size() const { return m_Count; }
    bool empty() const { return m_Count == 0; }

    // Appends a task that no list holds; false (and nothing changes) when a list already holds it.
    bool PushBack(CWeaponTask* task);
    // Takes out a task this list holds; false for any other.
    bool Remove(CWeaponTask* task);
    // Takes a task out of whichever list holds it; false when none does.
    static bool Unlink(CWeaponTask* task);
    // Lets every task go.
    void Clear();

private:
    CWeaponTask* m_pFirst = nullptr;
    CWeaponTask* m_pLast = nullptr;
    std::size_t m_Count = 0;
};
