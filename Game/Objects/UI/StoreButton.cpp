#include "Game/Objects/UI/StoreButton.h"

CStoreButton::CStoreButton(CGameSystemPointers* pointers, CInput* input, const std::string& name, CVec2 position,
                           SSpriteInfo* frame, const std::string& sound, bool scaleOnPress)
    : CSpriteChangeButton(input, name, position, frame, sound, scaleOnPress), m_pGamePointers(pointers)
{
}

void CStoreButton::Update(bool /*animate*/)
{
    ++m_iUpdates;
}
