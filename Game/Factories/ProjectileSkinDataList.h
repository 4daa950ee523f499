#pragma once

#include <memory>

#include "Game/Factories/BaseDataList.h"

// A projectile or tower skin.
struct SProjectileSkinInfo
{
    int m_iIndex = 0; // the running index of the definition in its list
};

// The projectile skins (and, as a second list, the tower skins) by skin id.
class CProjectileSkinDataList : public CBaseDataList<SProjectileSkinInfo>
{
public:
    CProjectileSkinDataList();

protected:
    std::unique_ptr<SProjectileSkinInfo> CreateItem(const JSONObject& definition, int index) override;
};
