#include "Framework/NewFramework/BaseApplication/ScreenManager.h"

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Math/Transitions/Transitions.h"

CScreenManager::CScreenManager(IBasePointers* pointers) : CBaseScreen("ScreenManager"), IAdListener(nullptr)
{
    if (pointers)
        CopyFrom(*pointers);
    m_pScreenManager = this;
    m_eState = SCREEN_RUNNING;
}

void CScreenManager::Tick(const SGameTime& time)
{
    // Every tween moves before any screen looks at it.
    if (m_pTransitions)
        m_pTransitions->ProcessTransitions(time.fDeltaTime);
    // The passes over the whole tree.
    _InputVector(time);
    _ProcessVector(time);
    if (!m_bShowingAd)
        _DrawVector();
    _Cleanup();
}

void CScreenManager::AdStarted()
{
    m_bShowingAd = true;
}

void CScreenManager::AdEnded(bool /*completed*/)
{
    m_bShowingAd = false;
}

void CScreenManager::AdEnded(bool completed, eAdWatchType /*type*/)
{
    AdEnded(completed);
}

std::string CScreenManager::GetTopScreenName() const
{
    if (m_children.empty())
        return "NONE";
    return m_children.back()->GetName();
}

std::string CScreenManager::GetScreenListDisplayString(CBaseScreen* root, std::string prefix)
{
    if (!root)
        root = this;
    std::string out;
    for (CBaseScreen* child : root->GetChildren())
    {
        out += prefix + child->GetName() + "\n";
        out += GetScreenListDisplayString(child, prefix + " ");
    }
    return out;
}

void CScreenManager::PrintTree(std::stringstream& out)
{
    CBaseScreen::PrintTree(0, out);
}
