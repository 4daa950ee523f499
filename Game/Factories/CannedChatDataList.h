#pragma once

#include <memory>

#include "Game/Factories/BaseDataList.h"

// A canned-chat pack.
struct SChatPackInfo
{
    int m_iIndex = 0; // the running index of the definition in its list
};

// The canned-chat packs by name.
class CCannedChatDataList : public CBaseDataList<SChatPackInfo>
{
public:
    CCannedChatDataList();

protected:
    SChatPackInfo* Create(const JSONObject& definition, unsigned int index) override;
};
