#include "Game/Factories/CannedChatDataList.h"

CCannedChatDataList::CCannedChatDataList() : CBaseDataList("", "") {}

std::unique_ptr<SChatPackInfo> CCannedChatDataList::CreateItem(const JSONObject& /*definition*/, int index)
{
    auto item = std::make_unique<SChatPackInfo>();
    item->m_iIndex = index;
    return item;
}
