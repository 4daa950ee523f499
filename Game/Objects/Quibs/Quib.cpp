#include "Game/Objects/Quibs/Quib.h"

#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Game/GameSystemPointers.h"

CQuib::CQuib() = default;

CQuib::~CQuib() = default;

void CQuib::LoadSprite(SCompoundSprite* definition, CGameSystemPointers* pointers)
{
    m_pCompound = definition;
    if (definition == nullptr)
    {
        m_pSprite.reset();
        return;
    }
    m_pSprite = std::make_unique<CCompoundSprite>(CVec2(0.0f, 0.0f), definition,
                                                  pointers != nullptr ? pointers->m_pEventManager : nullptr);
    m_pSprite->SetScale(m_Scale);
    m_BoundsMin = m_pSprite->GetMinXY();
    m_BoundsMax = m_pSprite->GetMaxXY();
}
