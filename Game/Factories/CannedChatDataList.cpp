#include "Game/Factories/CannedChatDataList.h"

#include "Game/Factories/BaseDataListImpl.h"

template class CBaseDataList<SChatPackInfo>;

CCannedChatDataList::CCannedChatDataList() : CBaseDataList()
{
    m_ListName = "";
    m_KeyLabel = ""; // empty: filed under the file name
}

SChatPackInfo* CCannedChatDataList::Create(const JSONObject& /*definition*/, unsigned int index)
{
    auto* item = new SChatPackInfo();
    item->m_iIndex = static_cast<int>(index);
    return item;
}
