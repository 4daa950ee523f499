#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <boost/intrusive/list.hpp>
#include <boost/iterator/transform_iterator.hpp>
#include <boost/range/iterator_range.hpp>

#include "Framework/NewFramework/Math/Types/Vec2.h"
#include "Game/Managers/ObjectManager.h"
#include "Game/Managers/QuibGrid.h"
#include "Game/Managers/QuibPops.h"
#include "Game/Managers/QuibStrengthOrder.h"
#include "Game/Objects/Quibs/Quib.h"
#include "Game/Objects/Quibs/QuibSpawnModifier.h"
#include "Game/Objects/Weapons/QuibTargetingFilter.h"

class CBaseTower;
class IEvent;
class CGameSystemPointers;
class CPath;
class CPopManager;
class CProjectile;
class CQuibPoppedEvent;
struct SGameTime;
struct SSpriteInfo;
struct SWaveInfo;

// The quibs of one side: it owns and steps them, and its grid (CQuibGrid) answers which quib to
// shoot at, which lie within a radius and which a projectile touches. Main thread only.
//
// Ownership: the manager owns every quib of its side, the live ones in its list and the ones that
// left in a step in its trash, which is emptied at the start of the next step. A quib enters by
// Add (the manager takes it) and leaves by a pop, an escape or an upgrade (a step later the
// manager deletes it, or keeps it in its pops' pool to make a child of) or by ReleaseQuib (the
// caller takes it back). The pops and their children are CQuibPops's. Everyone else (towers' targets,
// tasks, status effects, events, the grid lists) holds plain links, which stay valid until the
// start of the step after the quib was marked deleted; a holder that keeps a link across steps
// drops it once the quib is marked (NullifyTargetIfInvalid, m_bDeleted). GetQuibs is a view of
// the live list: walk it at once, and keep no view across an Add or a step.
// The plain link of an owned quib.
struct SQuibLink
{
    CQuib* operator()(const std::unique_ptr<CQuib>& quib) const { return quib.get(); }
};

class CQuibManager : public ObjectManager<std::unique_ptr<CQuib>>
{
public:
    static constexpr int kGridColumns = CQuibGrid::kGridColumns;
    static constexpr int kGridRows = CQuibGrid::kGridRows;
    static constexpr unsigned kPopCount = 40;

    using tNaturalList = boost::intrusive::list<CQuib, boost::intrusive::base_hook<tQuibNotSummonedHook>,
                                                boost::intrusive::constant_time_size<false>>;

    using SCell = CQuibGrid::SCell;

    // A list for one query's results, lent for the borrower's scope and kept for the next one, so
    // queries made thousands of times a step do not allocate; a borrower inside another's scope
    // (a task fired from a task) gets a list of its own. Starts empty.
    template <class T> class CLent
    {
    public:
        explicit CLent(CQuibManager& manager);
        ~CLent();
        CLent(const CLent&) = delete;
        CLent& operator=(const CLent&) = delete;
        std::vector<T>& Get() { return *m_pList; }

    private:
        CQuibManager& m_Manager;
        std::vector<T>* m_pList;
    };
    using CLentList = CLent<CQuib*>;
    using CLentKeyedList = CLent<SStrengthKeyedQuib>;

    CQuibManager();
    ~CQuibManager() override;
    CQuibManager(const CQuibManager&) = delete;
    CQuibManager& operator=(const CQuibManager&) = delete;

    // --- Set-up and lifecycle ---
    void SetGameSystemPointers(CGameSystemPointers* pointers) override;
    // Creates the pop manager over the side's texture manager.
    void Load();
    // Resolves the pop sounds.
    void InitAudio();
    // Deletes every quib at once, resets the pops and both counters.
    void Clear() override;
    // Sends every quib to the trash, resets the pops and both counters.
    void SafeClear();

    // --- Entering ---
    // A natural spawn.
    void Add(std::unique_ptr<CQuib> quib) override;
    // Takes a new quib: applies the spawn modifiers, places it at the start of its path and sends
    // CQuibSpawnedEvent.
    void Add(std::unique_ptr<CQuib> quib, bool sent, bool ownDecal);
    void AddQuibSpawnModifier(const SQuibSpawnModifier& modifier);
    const std::vector<SQuibSpawnModifier>& GetQuibSpawnModifiers() const { return m_SpawnModifiers; }
    // Changes the wave of one natural spawn from the counters and the seed alone.
    void ApplyQuibAdjustments(SWaveInfo& wave) const;
    void IncreaseSpawnCounter() { ++m_SpawnCounter; }
    void IncreaseQuibAdjustmentCounter() { ++m_AdjustmentCounter; }
    // Never below zero.
    void DecreaseQuibAdjustmentCounter()
    {
        if (m_AdjustmentCounter > 0)
            --m_AdjustmentCounter;
    }
    void SetQuibAdjustmentSeed(int32_t seed) { m_AdjustmentSeed = seed; }
    // Scales the quib's health to multiplier × its maximum; the bonus it gained, or -1 for 1.
    static float ApplyHealthMultiplier(CQuib& quib, float multiplier);
    // Gives a quib the decal of the opponent (or of the side's own player, when marked).
    void AttachDecal(CQuib* quib);

    // --- The step and leaving ---
    void Process(const SGameTime& time) override;
    // Hands a quib over without deleting it: out of the object list and the spatial lists, to the
    // caller. Empty when the quib is not this manager's.
    std::unique_ptr<CQuib> ReleaseQuib(CQuib* quib);
    // Rebuilds both grids and both overflow lists from the quibs' positions.
    void RebuildGrid() { m_Grid.RebuildGrid(); }

    // --- Queries, by the grid (CQuibGrid tells what each answers) ---
    CQuib* FindTarget(uint32_t mode, const CVec2& point, float radius)
    {
        return m_Grid.FindTarget(mode, point, radius);
    }
    CQuib* GetFirstQuib(const CVec2& point, float radius) { return m_Grid.GetFirstQuib(point, radius); }
    CQuib* GetLastQuib(const CVec2& point, float radius) { return m_Grid.GetLastQuib(point, radius); }
    CQuib* GetStrongestQuib(const CVec2& point, float radius) { return m_Grid.GetStrongestQuib(point, radius); }
    CQuib* GetClosestQuib(const CVec2& point, float radius) { return m_Grid.GetClosestQuib(point, radius); }
    CQuib* GetFirstQuib() { return m_Grid.GetFirstQuib(); }
    CQuib* GetStrongestQuib() { return m_Grid.GetStrongestQuib(); }
    CQuib* FindTargetInArc(uint32_t mode, const CVec2& point, float radius, float angle, float halfWidth)
    {
        return m_Grid.FindTargetInArc(mode, point, radius, angle, halfWidth);
    }
    void GetQuibsInRange(std::vector<CQuib*>& list, const CVec2& point, float radius)
    {
        m_Grid.GetQuibsInRange(list, point, radius);
    }
    bool GetStrengthKeyedInRange(std::vector<SStrengthKeyedQuib>& list, const CVec2& point, float radius)
    {
        return m_Grid.GetStrengthKeyedInRange(list, point, radius);
    }
    CQuib* FindPreferredInRange(uint32_t mode, const CVec2& point, float radius, const IQuibAcceptor& accept)
    {
        return m_Grid.FindPreferredInRange(mode, point, radius, accept);
    }
    CQuib* FindPreferredInRange(uint32_t mode, const CVec2& point, float radius, const CQuibFilterMasks& filter,
                                const IQuibAcceptor& accept)
    {
        return m_Grid.FindPreferredInRange(mode, point, radius, filter, accept);
    }
    CQuib* FindLastInRange(const CVec2& point, float radius, const IQuibAcceptor& accept)
    {
        return m_Grid.FindLastInRange(point, radius, accept);
    }
    bool MayHoldTargetAround(const CVec2& point, float radius) const
    {
        return m_Grid.MayHoldTargetAround(point, radius);
    }
    void NoteDistanceChanged() { m_Grid.NoteDistanceChanged(); }
    void HandleCollision(CProjectile* projectile) { m_Grid.HandleCollision(projectile); }
    // Small quibs whose distance some seconds ago lay in [minimum, maximum), from their speed.
    std::vector<CQuib*> GetQuibsBetweenDistancesSecondsAgo(float minimum, float maximum, float seconds) const;
    // Whether that list would have any quib, without making it.
    bool HasQuibBetweenDistancesSecondsAgo(float minimum, float maximum, float seconds) const;
    // Clears a held target that is popped, at its path's end or waiting to be replaced.
    static void NullifyTargetIfInvalid(CQuib** target);

    // --- Drawing ---
    using ObjectManager::Draw;
    // The quibs whose draw layer shares a bit with the mask, in list order.
    void Draw(uint32_t layerMask);
    void DrawPops();

    // --- Grid reading, for the side and tests ---
    SCell GetCell(const CVec2& position) const { return m_Grid.GetCell(position); }
    std::vector<const CQuib*> GetDistanceList(int column, int row) const { return m_Grid.GetDistanceList(column, row); }
    std::vector<const CQuib*> GetStrengthList(int column, int row) const { return m_Grid.GetStrengthList(column, row); }
    std::vector<const CQuib*> GetDistanceOverflow() const { return m_Grid.GetDistanceOverflow(); }
    std::vector<const CQuib*> GetStrengthOverflow() const { return m_Grid.GetStrengthOverflow(); }
    float GetCellWidth() const { return m_Grid.GetCellWidth(); }
    float GetCellHeight() const { return m_Grid.GetCellHeight(); }

    // The live quibs in list order, as plain links. (A Boost range: the standard library's views do
    // not compile under clang, which builds the fuzzers.)
    auto GetQuibs() const
    {
        return boost::make_iterator_range(boost::make_transform_iterator(m_Objects.begin(), SQuibLink()),
                                          boost::make_transform_iterator(m_Objects.end(), SQuibLink()));
    }
    const tNaturalList& GetNaturalList() const { return m_NaturalList; }
    CPopManager* GetPopManager() const { return m_pPopManager.get(); }
    CQuibPops& GetPops() { return m_Pops; }
    CBaseTower* GetNeutralTower() const { return m_pNeutralTower.get(); }
    uint32_t GetSpawnCounter() const { return m_SpawnCounter; }
    int32_t GetQuibAdjustmentCounter() const { return m_AdjustmentCounter; }

    // The filter every query applies: the manager's own (no terms) unless a caller points it at
    // its own for a query, and back afterwards.
    const CQuibTargetingFilter* m_pCurrentFilter;
    // Where natural quibs start when the side has no path manager; otherwise its current spawn path.
    CPath* m_pNaturalPath = nullptr; // not owned
    CPath* m_pSendPath = nullptr;    // not owned
    std::string m_OpponentDecal;
    std::string m_OwnDecal;

    // A quib popped: its watchers hear it, then the side's listeners of CQuibPoppedEvent.
    void TellPopped(CQuibPoppedEvent& event) const;

private:
    using tOwnedQuibs = std::vector<std::unique_ptr<CQuib>>;

    void EmptyTrash();
    // Closes the gaps of the quibs that left during the step's pass, in one sweep.
    void RemoveLeftPlaces();
    // The spawn-modifier part of Add.
    void ApplySpawnModifiers(CQuib* quib, bool sent);
    // Scales a blimp's health for its round and moves its damage levels with it.
    void ScaleBlimp(CQuib* quib, bool sent);
    int GetCurrentRound() const;
    void SendEvent(std::unique_ptr<IEvent> event) const;
    // The same for an event made in place: the step's frequent events are not allocated.
    void SendEvent(IEvent&& event) const;
    void PlaySound(int id) const;

    std::vector<SQuibSpawnModifier> m_SpawnModifiers;
    CQuibTargetingFilter m_OwnFilter;
    tNaturalList m_NaturalList;
    int m_PopSoundId = -1;
    int m_DivuDestroySoundId = -1;
    std::unique_ptr<CPopManager> m_pPopManager;
    tOwnedQuibs m_Trash; // deleted or kept for children at the start of the next step
    std::unique_ptr<CBaseTower> m_pNeutralTower;
    CQuibPops m_Pops; // the pops, their children and the replacements of the step
    uint32_t m_SpawnCounter = 0;
    int32_t m_AdjustmentCounter = 0;
    int32_t m_AdjustmentSeed = 0;
    SSpriteInfo* m_pSmallDecalInfo = nullptr; // cached for every small quib
    tOwnedQuibs m_NewQuibs;                   // children and replacements of the step
    std::vector<size_t> m_LeftPlaces;         // the object-list places of the quibs that left in the pass
    // The lists CLent lends, the first count of them out; each keeps its place.
    template <class T> struct SLentLists
    {
        std::vector<std::unique_ptr<std::vector<T>>> lists;
        size_t count = 0;
    };
    template <class T> SLentLists<T>& GetLentLists();
    SLentLists<CQuib*> m_LentQuibLists;
    SLentLists<SStrengthKeyedQuib> m_LentKeyedLists;
    CQuibGrid m_Grid; // over m_Objects and m_pCurrentFilter
};
