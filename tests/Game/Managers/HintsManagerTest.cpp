#include "Game/Managers/HintsManager.h"

#include <gtest/gtest.h>

#include "Framework/NewFramework/Utilities/JSON/JSON_PropertyException.h"
#include "tests/Game/Factories/DefinitionWorld.h"

namespace
{
class HintsManager : public ::testing::Test
{
protected:
    ~HintsManager() override { CHintsManager::DestroyInstance(); }

    CHintsManager* Build(const char* text)
    {
        world.Write("Assets/JSON/hints.json", std::string(text));
        CHintsManager* hints = CHintsManager::Instance();
        hints->SetGamePointers(world.pointers.get());
        hints->BuildCache();
        return hints;
    }

    CDefinitionWorld world;
};
} // namespace

TEST_F(HintsManager, HintsAreExactByRoundAndTipsByPosition)
{
    const CHintsManager* hints = Build(R"({"Hints":[[10,"ten"],[20,"twenty"],[10,"ten again"]],
        "Tips":[["s0","t0","h0"],["s1","t1","h1"]]})");
    EXPECT_EQ(hints->GetHintForRound(10), "ten again");
    EXPECT_EQ(hints->GetHintForRound(15), "");
    EXPECT_EQ(hints->GetHintForRound(20), "twenty");
    EXPECT_EQ(hints->GetTipSpriteForID(1), "s1");
    EXPECT_EQ(hints->GetTipForID(1), "t1");
    EXPECT_EQ(hints->GetTipTitleForID(1), "h1");
    EXPECT_EQ(hints->GetTipForID(2), "");
    EXPECT_EQ(hints->GetTipTitleForID(2), "");
}

TEST_F(HintsManager, MalformedFileThrowsKeepingWhatWasRead)
{
    EXPECT_THROW(Build(R"({"Hints":[[1,"one"],[2]],"Tips":[]})"), JSON_PropertyException);
    EXPECT_EQ(CHintsManager::Instance()->GetHintForRound(1), "one");
    CHintsManager::DestroyInstance();
    EXPECT_THROW(Build("{}"), JSON_PropertyException);
    EXPECT_EQ(CHintsManager::Instance()->GetTipCount(), 0u);
}

TEST_F(HintsManager, ASecondBuildReplacesTheFirst)
{
    Build(R"({"Hints":[[10,"ten"]],"Tips":[["s0","t0","h0"],["s1","t1","h1"]]})");
    const CHintsManager* hints = Build(R"({"Hints":[[20,"twenty"]],"Tips":[["s2","t2","h2"]]})");
    EXPECT_EQ(hints->GetTipCount(), 1u);
    EXPECT_EQ(hints->GetTipForID(0), "t2");
    EXPECT_EQ(hints->GetHintForRound(10), "");
    EXPECT_EQ(hints->GetHintForRound(20), "twenty");
}
