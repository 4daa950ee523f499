#pragma once

#include <memory>

#include "Game/Factories/BaseDataList.h"

// A profile skin.
struct SProfileSkinInfo
{
    int m_iIndex = 0; // the running index of the definition in its list
};

// The profile skins by skin id.
class CProfileSkinDataList : public CBaseDataList<SProfileSkinInfo>
{
public:
    CProfileSkinDataList();

protected:
    SProfileSkinInfo* Create(const JSONObject& definition, unsigned int index) override;
};
