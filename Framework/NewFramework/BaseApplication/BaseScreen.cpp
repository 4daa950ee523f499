#include "Framework/NewFramework/BaseApplication/BaseScreen.h"

#include <algorithm>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/LegacyFeatures.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Debug/Logging.h"

bool CompareScreenZValue(const CBaseScreen* a, const CBaseScreen* b)
{
    return a->GetDepth() > b->GetDepth();
}

CBaseScreen::CBaseScreen(const std::string& name) : m_sName(name) {}

CBaseScreen::~CBaseScreen()
{
    std::vector<CBaseScreen*> children;
    children.swap(m_children);
    for (CBaseScreen* child : children)
        delete child;
}

void CBaseScreen::Init(IScreenData* /*data*/)
{
    if (!m_pAssetBag)
        m_pAssetBag = std::make_shared<CAssetBag>(this, m_sName);
    _PreloadAssets();
    m_eState = SCREEN_INITIALISING;
}

void CBaseScreen::Uninit()
{
    if (m_pAssetBag)
        m_pAssetBag->Reset();
    m_eState = SCREEN_UNINITIALISED;
}

void CBaseScreen::Show()
{
    m_eState = SCREEN_RUNNING;
}

void CBaseScreen::Hide()
{
    m_eState = SCREEN_HIDDEN;
}

void CBaseScreen::ApplicationWillResignActive()
{
    CallBaseMethod(&CBaseScreen::ApplicationWillResignActive);
}

void CBaseScreen::ApplicationWillTerminate()
{
    CallBaseMethod(&CBaseScreen::ApplicationWillTerminate);
}

void CBaseScreen::ApplicationDidBecomeActive()
{
    CallBaseMethod(&CBaseScreen::ApplicationDidBecomeActive);
}

void CBaseScreen::BackButtonPressed()
{
    // With the newer behaviour the walk itself reaches every screen.
    if (!LegacyFeatures::bUseNewerBackButtonbehaviour)
        CallBaseMethod(&CBaseScreen::BackButtonPressed);
}

void CBaseScreen::ScreenResized()
{
    const size_t count = m_children.size();
    for (size_t i = 0; i < count && i < m_children.size(); ++i)
    {
        if (m_children[i]->m_eState == SCREEN_RUNNING)
            m_children[i]->ScreenResized();
    }
}

void CBaseScreen::ProcessInit(const SGameTime& /*time*/)
{
    // Wait for the assets.
    if (!AllAssetsLoaded())
        return;
    // Wait for the children.
    for (const CBaseScreen* child : m_activeChildren)
    {
        if (child->m_eState != SCREEN_RUNNING)
            return;
    }
    // Show.
    if (m_bShowWhenReady)
        Show();
    // Close every other top-level screen.
    if (HasScreenProperty(SCREEN_EXCLUSIVE) && m_pScreenManager)
        m_pScreenManager->UnloadAllExcept(this);
}

void CBaseScreen::ProcessUninit(const SGameTime& /*time*/)
{
    if (!AllAssetsLoaded())
        m_eState = SCREEN_WAITING_FOR_ASSETS;
}

bool CBaseScreen::AllAssetsLoaded()
{
    return m_pAssetBag && m_pAssetBag->Ready();
}

void CBaseScreen::SetupPointers(CBaseScreen* child)
{
    child->m_pParent = this;
    child->CopyFrom(*this);
}

void CBaseScreen::RemoveScreen(CBaseScreen* child)
{
    std::erase(m_children, child);
}

void CBaseScreen::PrintTree(unsigned depth, std::stringstream& out)
{
    out << std::string(depth, '\t') << m_sName << "  ";
    if (HasScreenProperty(SCREEN_BLOCKS_INPUT))
        out << "I";
    if (HasScreenProperty(SCREEN_BLOCKS_PROCESS))
        out << "P";
    if (HasScreenProperty(SCREEN_BLOCKS_DRAW))
        out << "D";
    out << "\n";
    for (CBaseScreen* child : m_children)
        child->PrintTree(depth + 1, out);
}

void CBaseScreen::Load(CBaseScreen* screen, IScreenData* data, float depth,
                       const Bitmask<unsigned int, eScreenFlags>& flags)
{
    if (!screen)
        return;
    // Replace.
    if (flags.Has(SCREEN_FLAG_REPLACE_CHILDREN))
    {
        for (CBaseScreen* child : m_children)
            Unload(child);
    }
    // Exclusive.
    if (flags.Has(SCREEN_FLAG_EXCLUSIVE))
        screen->SetScreenProperty(SCREEN_EXCLUSIVE, true);
    // Parent and pointers.
    SetupPointers(screen);
    // Depth.
    screen->m_fDepth = depth;
    // A screen loaded again keeps its state.
    if (screen->m_eState == SCREEN_NEW)
        screen->Init(data);
    // Owned from here.
    m_children.push_back(screen);
    // Show when ready.
    if (!flags.Has(SCREEN_FLAG_NO_AUTO_SHOW))
        screen->m_bShowWhenReady = true;
    // Seen by the blocking checks of the pass under way.
    if (!flags.Has(SCREEN_FLAG_NOT_IN_CURRENT_PASS))
        m_activeChildren.push_back(screen);
}

void CBaseScreen::Unload(CBaseScreen* screen)
{
    if (!screen)
        return;
    screen->m_eState = SCREEN_UNLOAD_REQUESTED;
    for (CBaseScreen* child : screen->m_children)
        Unload(child);
}

void CBaseScreen::UnloadAllExcept(CBaseScreen* keep)
{
    for (CBaseScreen* child : m_children)
    {
        if (child != keep)
            Unload(child);
    }
}

void CBaseScreen::UnloadAllExcept(std::vector<CBaseScreen*> keep)
{
    for (CBaseScreen* child : m_children)
    {
        if (std::find(keep.begin(), keep.end(), child) == keep.end())
            Unload(child);
    }
}

void CBaseScreen::UnloadAllExcept(const std::vector<std::string>& names)
{
    for (CBaseScreen* child : m_children)
    {
        if (std::find(names.begin(), names.end(), child->m_sName) == names.end())
            Unload(child);
    }
}

CBaseScreen* CBaseScreen::GetScreen(const std::string& name)
{
    if (m_sName == name)
        return this;
    return GetScreenRecursive(name);
}

CBaseScreen* CBaseScreen::GetScreenRecursive(const std::string& name)
{
    for (CBaseScreen* child : m_children)
    {
        if (CBaseScreen* found = child->GetScreen(name))
            return found;
    }
    return nullptr;
}

bool CBaseScreen::IsChildPresent(const std::string& name)
{
    return GetScreenRecursive(name) != nullptr;
}

int CBaseScreen::GetChildCount(const std::string& name) const
{
    int count = 0;
    for (const CBaseScreen* child : m_children)
    {
        if (child->m_sName == name)
            ++count;
        count += child->GetChildCount(name);
    }
    return count;
}

void CBaseScreen::GetScreenListRecursive(std::list<CBaseScreen*>& out)
{
    for (CBaseScreen* child : m_children)
    {
        out.push_back(child);
        child->GetScreenListRecursive(out);
    }
}

bool CBaseScreen::IsScreenPropertyRecursive(eScreenProperties property)
{
    if (HasScreenProperty(property))
        return true;
    if (!LegacyFeatures::bScreenRecursiveBlockingCheck)
        return false;
    for (CBaseScreen* child : m_activeChildren)
    {
        if (child->IsScreenPropertyRecursive(property))
            return true;
    }
    return false;
}

void CBaseScreen::SyncScreens()
{
    // Empty.
    m_activeChildren.clear();
    // Farthest first; equal depths keep their load order.
    std::stable_sort(m_children.begin(), m_children.end(), CompareScreenZValue);
    // Nearest first; among equal depths the latest loaded first.
    m_activeChildren.assign(m_children.rbegin(), m_children.rend());
}

namespace
{
// The front-to-back walk the input and processing passes share: children in order, this
// screen's own step just before the first child in front of it (depth above 0), and no further
// once a screen whose subtree blocks the pass has had its turn. The own step answers false when
// the walk must end at once (the screen went away during it).
template <typename OwnStep, typename ChildStep>
void WalkFrontToBack(CBaseScreen& screen, const std::vector<CBaseScreen*>& children, eScreenProperties skipOwn,
                     eScreenProperties blocks, OwnStep ownStep, ChildStep childStep)
{
    bool tookTurn = false;
    // The count is taken once: the passes never shrink the list while they walk it.
    const size_t count = children.size();
    for (size_t i = 0; i < count; ++i)
    {
        CBaseScreen* child = children[i];
        if (!tookTurn && child->GetDepth() > 0.0f)
        {
            tookTurn = true;
            if (!screen.HasScreenProperty(skipOwn) && !ownStep())
                return;
            if (screen.IsScreenPropertyRecursive(blocks))
                return;
        }
        childStep(child);
        if (child->IsScreenPropertyRecursive(blocks))
            return;
    }
    if (!tookTurn && !screen.HasScreenProperty(skipOwn))
        ownStep();
}
} // namespace

void CBaseScreen::_InputVector(const SGameTime& time)
{
    SyncScreens();
    WalkFrontToBack(
        *this, m_activeChildren, SCREEN_NO_INPUT, SCREEN_BLOCKS_INPUT,
        [this, &time]
        {
            _Input(time);
            return true;
        },
        [&time](CBaseScreen* child) { child->_InputVector(time); });
}

void CBaseScreen::_ProcessVector(const SGameTime& time)
{
    SyncScreens();
    WalkFrontToBack(
        *this, m_activeChildren, SCREEN_NO_PROCESS, SCREEN_BLOCKS_PROCESS,
        [this, &time]
        {
            // The name is kept so the check never reads this screen after the step.
            CBaseScreen* parent = m_pParent;
            const std::string name = m_sName;
            _Process(time);
            return !(parent && !parent->GetScreen(name));
        },
        [&time](CBaseScreen* child) { child->_ProcessVector(time); });
}

void CBaseScreen::_Process(const SGameTime& time)
{
    if (IsScreenManager())
        return;
    // A Hide that keeps the state (a closing animation) is called again next frame.
    if (m_eState == SCREEN_UNLOAD_REQUESTED)
        Hide();
    // By the state.
    switch (m_eState)
    {
    case SCREEN_INITIALISING:
        ProcessInit(time);
        break;
    case SCREEN_RUNNING:
        Process(time);
        break;
    case SCREEN_HIDDEN:
    case SCREEN_UNINITIALISED:
        ProcessUninit(time);
        break;
    case SCREEN_WAITING_FOR_ASSETS:
        if (AllAssetsLoaded())
            m_eState = SCREEN_HIDDEN;
        break;
    case SCREEN_NEW:
    case SCREEN_UNLOAD_REQUESTED:
        break;
    }
}

void CBaseScreen::_DrawVector()
{
    // Synchronise.
    SyncScreens();
    // The last child that hides what lies behind it.
    size_t firstDrawn = 0;
    for (size_t i = 0; i < m_children.size(); ++i)
    {
        CBaseScreen* child = m_children[i];
        if (child->IsScreenPropertyRecursive(SCREEN_BLOCKS_DRAW) && child->m_eState != SCREEN_HIDDEN &&
            child->m_eState != SCREEN_UNINITIALISED)
            firstDrawn = i;
    }
    // Farthest first, this screen before the first child in front of it.
    bool drewSelf = false;
    for (size_t i = 0; i < m_children.size(); ++i)
    {
        CBaseScreen* child = m_children[i];
        if (!drewSelf && child->m_fDepth < 0.0f)
        {
            drewSelf = true;
            if (!HasScreenProperty(SCREEN_NO_DRAW))
                _Draw();
        }
        if (i >= firstDrawn)
            child->_DrawVector();
    }
    // Behind every child.
    if (!drewSelf && !HasScreenProperty(SCREEN_NO_DRAW))
        _Draw();
    // Whatever the state.
    DrawOverlay();
}

void CBaseScreen::_Cleanup()
{
    SyncScreens();
    // A parentless root is owned by whoever made it, so it is never deleted from here.
    if ((m_eState == SCREEN_HIDDEN || m_eState == SCREEN_UNINITIALISED) && m_pParent)
    {
        m_pParent->RemoveScreen(this);
        _Unload();
        return;
    }
    const size_t count = m_activeChildren.size();
    for (size_t i = 0; i < count; ++i)
        m_activeChildren[i]->_Cleanup();
}

void CBaseScreen::_Unload()
{
    while (!m_children.empty())
    {
        CBaseScreen* child = m_children.front();
        RemoveScreen(child);
        child->_Unload();
    }
    m_activeChildren.clear();
    Uninit();
    delete this;
}

void CBaseScreen::_Input(const SGameTime& time)
{
    if (!IsScreenManager() && m_eState == SCREEN_RUNNING)
        Input(time);
}

void CBaseScreen::_Draw()
{
    if (!IsScreenManager() && m_eState == SCREEN_RUNNING)
        Draw();
}

void CBaseScreen::CallBaseMethod(void (CBaseScreen::*method)())
{
    // Screens loaded by a callback are not called this time; none is removed meanwhile.
    const size_t count = m_children.size();
    for (size_t i = 0; i < count && i < m_children.size(); ++i)
        (m_children[i]->*method)();
}

void CBaseScreen::CallBackButtonPressed(void (CBaseScreen::*method)())
{
    if (LegacyFeatures::bUseNewerBackButtonbehaviour)
    {
        _BackButtonVector(method);
        return;
    }
    // Nearest first; screens a callback loads land behind the index and are not called.
    for (size_t i = m_children.size(); i-- > 0;)
    {
        CBaseScreen* child = m_children[i];
        if (!child->HasScreenProperty(SCREEN_NO_INPUT))
            (child->*method)();
        if (child->IsScreenPropertyRecursive(SCREEN_BLOCKS_INPUT))
            return;
    }
}

void CBaseScreen::_BackButtonVector(void (CBaseScreen::*method)())
{
    const size_t count = m_activeChildren.size();
    bool tookTurn = false;
    for (size_t i = 0; i < count; ++i)
    {
        CBaseScreen* child = m_activeChildren[i];
        if (!tookTurn && child->m_fDepth > 0.0f)
        {
            tookTurn = true;
            if (!HasScreenProperty(SCREEN_NO_INPUT))
                (this->*method)();
            if (IsScreenPropertyRecursive(SCREEN_BLOCKS_INPUT))
                return;
        }
        child->_BackButtonVector(method);
        if (child->IsScreenPropertyRecursive(SCREEN_BLOCKS_INPUT))
            return;
    }
    if (!tookTurn && !HasScreenProperty(SCREEN_NO_INPUT))
        (this->*method)();
}

void CBaseScreen::StartUsingAsset(const CAssetBag::eAssetType& type, const std::string& name)
{
    if (!m_pAssetBag)
    {
        LOG_ERROR(
            "Asset Bag doesn't exist! Maybe you've not called BaseScreen::Init() yet. You should probably do that.");
        return;
    }
    m_pAssetBag->StartUsing(type, name);
}

void CBaseScreen::StopUsingAsset(const CAssetBag::eAssetType& type, const std::string& name)
{
    if (m_pAssetBag)
        m_pAssetBag->StopUsing(type, name, true);
}

void CBaseScreen::SetScreenProperty(eScreenProperties property, bool on)
{
    if (on)
        m_uProperties |= property;
    else
        m_uProperties &= ~static_cast<uint32_t>(property);
}

bool CBaseScreen::IsScreenManager() const
{
    return m_pScreenManager && static_cast<const CBaseScreen*>(m_pScreenManager) == this;
}
