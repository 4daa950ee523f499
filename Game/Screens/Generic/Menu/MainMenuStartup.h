#pragma once

#include <cstddef>
#include <memory>

class CGameSystemPointers;
class CTextObject;
class CompoundTask;
class IContextSwitch_Task;

// The main menu's opening work: the user switch the menu was opened with, then the start-up task
// chain, run under a deadline per task. Main thread only.
class CMainMenuStartup
{
public:
    explicit CMainMenuStartup(CGameSystemPointers* pointers) : m_pPointers(pointers) {}

    // Starts the user switch the menu was opened with (null for none).
    void StartContextSwitch(std::shared_ptr<IContextSwitch_Task> task);
    // True when there is no user-switch task, else whether it has finished.
    bool HasCompletedContextSwitch();
    // Builds and starts the chain, unless it runs already.
    void StartTasks();
    // One frame of the chain: a task past its deadline starts the chain again and says so in the
    // status text; a chain held for good or past its deadline offers the support button, once.
    // True once the chain has finished (it is dropped then).
    bool ProcessTasks(float deltaSeconds, CTextObject* statusText);
    // The menu goes: the chain is dropped.
    void Reset() { m_pStartupTasks.reset(); }
    CompoundTask* GetTasks() const { return m_pStartupTasks.get(); }

private:
    void ProcessDeadline(float deltaSeconds, CTextObject* statusText);
    // Asks the menu for its support button, the first time only.
    void OfferSupport();

    CGameSystemPointers* m_pPointers;
    std::shared_ptr<IContextSwitch_Task> m_pContextSwitchTask;
    std::shared_ptr<CompoundTask> m_pStartupTasks;
    // Seconds the chain's running task has held it, and how many tasks were left then.
    float m_fStartupTaskTime = 0.0f;
    size_t m_uStartupTasksLeft = 0;
    bool m_bSupportOffered = false;
};
