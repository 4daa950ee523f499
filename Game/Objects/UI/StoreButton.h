#pragma once

#include <string>

#include "Framework/NewFramework/Graphics/Objects/SpriteChangeButton.h"

class CGameSystemPointers;

// The store button of the menus. Its badges (club, sale, boost) come with the store's items;
// there are none here yet, so Update shows none.
class CStoreButton : public CSpriteChangeButton
{
public:
    CStoreButton(CGameSystemPointers* pointers, CInput* input, const std::string& name, CVec2 position,
                 SSpriteInfo* frame, const std::string& sound, bool scaleOnPress);

    // Refreshes the club, sale and boost badges.
    void Update(bool animate);
    // How many times the badges were refreshed.
    int GetUpdateCount() const { return m_iUpdates; }

private:
    CGameSystemPointers* m_pGamePointers = nullptr; // not owned
    int m_iUpdates = 0;
};
