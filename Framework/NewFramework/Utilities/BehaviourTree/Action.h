#pragma once

#include <memory>
#include <string>

class ILoggingComponent;

namespace BehaviourTree
{
class IBlackboard;

// A node's status.
enum Status : int
{
    NotRunning = 0, // never started, or stopped
    Running = 1,
    Success = 2,
    Failure = 3
};

// When a composite (or a Loop) restarts its child once it has finished.
enum LoopCondition : int
{
    NoLoop = 0,
    LoopOnSuccess = 1,
    LoopOnFailure = 2,
    LoopAlways = 3
};

// True when a node that ended with `status` restarts under `condition`.
bool ShouldLoop(int status, int condition);
// The debugger's words: "Running", "Success", "Failure"; empty for anything else.
const char* StatusText(int status);
// "Loop on success", "Loop on failure", "Looping"; empty for no loop.
const char* LoopConditionText(int condition);

// One node of a behaviour tree. The owner calls Start on the root, then Update once a frame
// while the root is Running, and Stop once it has finished (or to abort it).
class Action
{
public:
    Action() = default;
    Action(const Action&) = delete;
    Action& operator=(const Action&) = delete;
    virtual ~Action() = default;

    virtual void Start(IBlackboard* blackboard) = 0;
    // Returns the node to NotRunning, remembering the status it had in the last status.
    virtual void Stop(IBlackboard* blackboard);
    // dt is the time since the previous update, in seconds.
    virtual void Update(IBlackboard* blackboard, float const& dt);
    // A deep copy of the node and its children.
    virtual std::unique_ptr<Action> clone() const = 0;
    // Extra text for the debugger.
    virtual std::string DebugString() const;

    int GetStatus() const { return m_status; }
    // The status the node had when it was last stopped while running or finished.
    int GetLastStatus() const { return m_lastStatus; }

    // Dump the tree below this node into the logger, as indented text or as a Graphviz graph.
    void PrintTreeUsingThisAsRoot(ILoggingComponent* logger) const;
    void GraphTreeUsingThisAsRoot(ILoggingComponent* logger, bool useLastStatus) const;

protected:
    int m_status = NotRunning;
    int m_lastStatus = NotRunning;
};
} // namespace BehaviourTree
