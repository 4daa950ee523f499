#include "Game/Objects/Replays/ReplayClanMessageData.h"

#include <gtest/gtest.h>

TEST(ReplayClanMessageDataTest, MessageTextHoldsTheVersionThenEveryKeyUnderTheEmptyName)
{
    const Replays::CReplayClanMessageData record("m1", "finished", "Park", "", "Assault", "", "Ann", "Bob", {"Dart"},
                                                 {}, {1, 2}, {});
    std::string text;
    ASSERT_TRUE(record.WriteMessageText(text));
    EXPECT_EQ(text, R"({"version":1.0,"":{"match_id":"m1","state":"finished","map":"Park","rules_icon":"",)"
                    R"("game_mode":"Assault","tournament_id":"","name_p1":"Ann","name_p2":"Bob",)"
                    R"("loadout_p1":["Dart"],"loadout_p2":[],"hand_p1":[1,2],"hand_p2":[]}})");
}

TEST(ReplayClanMessageDataTest, ConstructorKeepsEachArgumentInItsOwnField)
{
    const Replays::CReplayClanMessageData record("a", "b", "c", "d", "e", "f", "g", "h", {"i"}, {"j"}, {1}, {2});
    EXPECT_EQ(record.m_rulesIcon, "d");
    EXPECT_EQ(record.m_tournamentId, "f");
    EXPECT_EQ(record.m_nameP2, "h");
    EXPECT_EQ(record.m_loadoutP2, (std::vector<std::string>{"j"}));
    EXPECT_EQ(record.m_handP1, (std::vector<int32_t>{1}));
    EXPECT_EQ(record.m_handP2, (std::vector<int32_t>{2}));
}
