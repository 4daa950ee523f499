#include "Game/Screens/Generic/Menu/MainMenuStartup.h"

#include <memory>
#include <utility>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Game/Events/DisplayEmailSupportButtonEvent.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Application/Startup/MainMenuLinearTasks.h"
#include "Game/Objects/Account/ContextSwitchTask.h"

void CMainMenuStartup::StartContextSwitch(std::shared_ptr<IContextSwitch_Task> task)
{
    m_pContextSwitchTask = std::move(task);
    if (m_pContextSwitchTask)
        m_pContextSwitchTask->Start();
}

bool CMainMenuStartup::HasCompletedContextSwitch()
{
    return !m_pContextSwitchTask || m_pContextSwitchTask->Update();
}

void CMainMenuStartup::StartTasks()
{
    if (m_pStartupTasks || !m_pPointers)
        return;
    m_pStartupTasks = make_main_menu_vital_tasks(*m_pPointers);
    m_uStartupTasksLeft = m_pStartupTasks->GetQueueSize();
    m_fStartupTaskTime = 0.0f;
    m_pStartupTasks->Start();
}

bool CMainMenuStartup::ProcessTasks(float deltaSeconds, CTextObject* statusText)
{
    ProcessDeadline(deltaSeconds, statusText);
    if (!m_pStartupTasks || !m_pStartupTasks->Update())
        return false;
    m_pStartupTasks.reset();
    return true;
}

void CMainMenuStartup::ProcessDeadline(float deltaSeconds, CTextObject* statusText)
{
    if (!m_pStartupTasks)
        return;
    const size_t left = m_pStartupTasks->GetQueueSize();
    if (left != m_uStartupTasksLeft)
    {
        m_uStartupTasksLeft = left;
        m_fStartupTaskTime = 0.0f;
    }
    m_fStartupTaskTime += deltaSeconds;
    // A chain that cannot go on by itself (no network, an old build, a sign-in that gave up)
    // leaves the player the quit button and a mail to support with the log.
    if (m_pStartupTasks->HasStopped())
        OfferSupport();
    // A task that stopped for good keeps its own words; any other that outlives its deadline is
    // started again, with the whole chain, after telling the player.
    if (m_fStartupTaskTime < SVitalTaskSettings::fTaskDeadline || m_pStartupTasks->HasStopped())
        return;
    OfferSupport();
    LOG_WARNING("Start-up task %zu of 14 passed its deadline; the start-up tasks run again",
                static_cast<size_t>(15 - left));
    m_pStartupTasks = make_main_menu_vital_tasks(*m_pPointers);
    m_uStartupTasksLeft = m_pStartupTasks->GetQueueSize();
    m_fStartupTaskTime = 0.0f;
    m_pStartupTasks->Start();
    // After the restart, whose first task writes its own line, so that this one is what shows.
    if (statusText)
        statusText->SetText("Still waiting for the server.\nTrying again...");
}

void CMainMenuStartup::OfferSupport()
{
    if (m_bSupportOffered || !m_pPointers)
        return;
    m_bSupportOffered = true;
    CEventManager::SendEvent(m_pPointers->m_pEventManager, std::make_unique<DisplayEmailSupportButtonEvent>());
}
