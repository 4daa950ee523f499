#pragma once

#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

class CGameSystemPointers;
struct SGameTime;

// A side's list of live objects of one kind, in the order they were added, owned through the
// pointer type tPtr (a plain pointer owns its object too). Managers of particular kinds refine adding, removing and the
// step.
template <class tPtr> class ObjectManager
{
public:
    using tObject = typename std::pointer_traits<tPtr>::element_type;

    ObjectManager() = default;
    virtual ~ObjectManager() = default;
    ObjectManager(const ObjectManager&) = delete;
    ObjectManager& operator=(const ObjectManager&) = delete;

    // Appends.
    virtual void Add(tPtr object) { m_Objects.push_back(std::move(object)); }
    // Takes the first equal entry out of the list and hands it back; empty when it is not there.
    virtual tPtr Remove(tObject* object)
    {
        for (auto it = m_Objects.begin(); it != m_Objects.end(); ++it)
        {
            if (std::to_address(*it) == object)
            {
                tPtr removed = std::move(*it);
                m_Objects.erase(it);
                return removed;
            }
        }
        return tPtr();
    }
    // Deletes every object.
    virtual void Clear()
    {
        // A list of plain pointers owns what they point to.
        if constexpr (std::is_pointer_v<tPtr>)
        {
            for (tPtr object : m_Objects)
                delete object;
        }
        m_Objects.clear();
    }
    // Steps every object, first to last.
    virtual void Process(const SGameTime& time)
    {
        for (tPtr& object : m_Objects)
            object->Process(time);
    }
    // Draws every object, first to last.
    virtual void Draw()
    {
        for (tPtr& object : m_Objects)
            object->Draw();
    }
    virtual void SetGameSystemPointers(CGameSystemPointers* pointers) { m_pGamePointers = pointers; }

    const std::vector<tPtr>& GetObjects() const { return m_Objects; }

    CGameSystemPointers* m_pGamePointers = nullptr; // the side's bag

protected:
    std::vector<tPtr> m_Objects;
};
