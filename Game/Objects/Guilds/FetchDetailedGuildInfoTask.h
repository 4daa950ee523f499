#pragma once

#include <cstdint>
#include <string>

#include "Game/Tasks/TaskBase.h"

class CGameSystemPointers;

namespace NGuild
{
// A clan's war chest of one week: the level reached (-1: none) and what the player gave to it.
struct SWarChestInfo
{
    int32_t level = -1;
    int64_t keys = 0;
    int64_t keyContribution = 0;
    int64_t hero = 0;
    int64_t heroContribution = 0;
    int64_t medallionsWon = 0;
};

// The clan record the detailed fetch fills.
struct SGuildInfo
{
    std::string guildID;
    SWarChestInfo warChest;
};

// Fetches a clan with its war chest for a week. The clan services keep no war chest yet, so the
// task finishes at once with the clan's id and a war chest of level -1 (nothing earned) and no
// error; it never waits.
class CFetchDetailedGuildInfoTask : public TaskBase
{
public:
    CFetchDetailedGuildInfoTask(CGameSystemPointers* pointers, std::string guildID, SGuildInfo* guild, int32_t* error,
                                int32_t requestKind, std::string boardID);

    void Start() override;
    bool Update() override { return m_bDone; }

private:
    CGameSystemPointers* m_pPointers;
    std::string m_sGuildID;
    SGuildInfo* m_pGuild;
    int32_t* m_pError;
    int32_t m_iRequestKind;
    std::string m_sBoardID;
    bool m_bDone = false;
};
} // namespace NGuild
