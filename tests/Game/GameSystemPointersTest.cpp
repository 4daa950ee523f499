#include "Game/GameSystemPointers.h"

#include <gtest/gtest.h>

#include "Framework/NewFramework/Networking/Core/ConnectionManager/ConnectionManager.h"

TEST(GameSystemPointersTest, CopiesTheEnginePointersAndSharesTheConnectionManager)
{
    IBasePointers base;
    base.m_pTextureManager = reinterpret_cast<CTextureManager*>(0x10);
    base.m_pTransitions = reinterpret_cast<CTransitions*>(0x20);
    base.m_pLoc = reinterpret_cast<CLoc*>(0x30);
    base.m_pConnectionManager = std::make_shared<CConnectionManager>(nullptr, nullptr);

    {
        CGameSystemPointers bag(base);
        EXPECT_EQ(bag.m_pTextureManager, base.m_pTextureManager);
        EXPECT_EQ(bag.m_pTransitions, base.m_pTransitions);
        EXPECT_EQ(bag.m_pLoc, base.m_pLoc);
        EXPECT_EQ(bag.m_pConnectionManager, base.m_pConnectionManager);
        EXPECT_EQ(base.m_pConnectionManager.use_count(), 2);
    }
    EXPECT_EQ(base.m_pConnectionManager.use_count(), 1);
}
