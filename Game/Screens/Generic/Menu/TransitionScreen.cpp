#include "Game/Screens/Generic/Menu/TransitionScreen.h"

#include <string>
#include <vector>

STransitionScreenData::~STransitionScreenData()
{
    delete m_pNextScreen;
    delete m_pNextScreenData;
}

CTransitionScreen::CTransitionScreen(CGameSystemPointers* pointers) : CQuibsBaseScreen("TransitionScreen", pointers) {}

CTransitionScreen::~CTransitionScreen()
{
    delete m_pNextScreen;
    delete m_pNextScreenData;
}

void CTransitionScreen::Init(IScreenData* data)
{
    CQuibsBaseScreen::Init(data);
    auto* transition = dynamic_cast<STransitionScreenData*>(data);
    if (!transition)
        return;
    m_pNextScreen = transition->m_pNextScreen;
    m_pNextScreenData = transition->m_pNextScreenData;
    transition->m_pNextScreen = nullptr;
    transition->m_pNextScreenData = nullptr;
}

void CTransitionScreen::Process(const SGameTime& time)
{
    CQuibsBaseScreen::Process(time);
    CBaseScreen* parent = GetParent();
    if (m_bDone || !parent)
        return;
    m_bDone = true;
    // The screens beside this one close; 2. the next one opens in their place.
    parent->UnloadAllExcept(this);
    if (m_pNextScreen)
    {
        CBaseScreen* next = m_pNextScreen;
        IScreenData* nextData = m_pNextScreenData;
        m_pNextScreen = nullptr;
        // The screen that is loaded owns its data from here, as the game screen's packet is.
        m_pNextScreenData = nullptr;
        parent->Load(next, nextData, 0.0f, {});
    }
    // This one goes too.
    parent->Unload(this);
}
