#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Serialization/jsoncpp/jsoncpp_archive.h"
#include "Game/Objects/Tournaments/TournamentData.h"
#include "Game/Objects/Tournaments/TournamentPubSub.h"
#include "Game/Settings/TournamentSettings.h"

// A tournament channel built message by message, as the services would hand it out: every
// message has an id, a sender and a creation time.
class TournamentChannelFixture : public ::testing::Test
{
protected:
    using Message = BRResponsePubsubUserReadChannelMessage;
    using PubSub = Tournament::Tournament_PubSub;

    static constexpr uint64_t kStart = 1000000;

    void SetUp() override
    {
        Tournament::Settings::ResetToDefaults();
        Tournament::Settings::sServiceAccountId = "services";
    }
    void TearDown() override
    {
        Tournament::Settings::ResetToDefaults();
        CLogging::DestroySingleton();
    }

    Message Post(uint64_t type, const std::string& sender, uint64_t createdAt, const std::string& payload)
    {
        Message message;
        message.id = "msg" + std::to_string(++m_nextId);
        message.sender = sender;
        message.createdAt = createdAt;
        message.type = type;
        message.messageData.payload = payload;
        message.loaded = true;
        channel.push_back(message);
        return message;
    }

    // The creator "c" makes a tournament of these rules at time 10.
    Message PostCreate(int32_t maxPlayers, int32_t mapsPerGame, uint64_t matchDelay = 0)
    {
        Tournament::STournamentData created("T1");
        created.creator = "c";
        created.createdAt = 10;
        created.rules.maxPlayers = maxPlayers;
        created.rules.minPlayers = 2;
        created.rules.mapsPerGame = mapsPerGame;
        created.rules.matchDelay = matchDelay;
        created.rules.matchWindow = 300000;
        created.rules.matchGrace = 60000;
        jsoncpp_archive archive;
        std::string text;
        archive.Serialize(created, text, false);
        return Post(PubSub::kCreate, "c", 10, text);
    }

    void PostJoins(const std::vector<std::string>& players, uint64_t at = 100)
    {
        for (const std::string& player : players)
            Post(PubSub::kJoin, player, at++, player);
    }

    // A start by the creator that puts the start time at kStart.
    void PostStart(uint64_t at = 500) { Post(PubSub::kStart, "c", at, std::to_string(kStart - at)); }

    static std::string Position(int32_t round, int32_t match, int32_t map, int32_t side)
    {
        Tournament::SBracketPosition position{round, match, map, side};
        jsoncpp_archive archive;
        std::string text;
        archive.Serialize(position, text, false);
        return text;
    }

    // The whole channel read at once, replayed at time.
    Tournament::STournamentData ReadAll(uint64_t time)
    {
        Tournament::STournamentData data("T1");
        PubSub::ApplyReadMessages(data, channel, LatestTime(), time);
        return data;
    }

    uint64_t LatestTime() const
    {
        uint64_t latest = 0;
        for (const Message& message : channel)
            latest = std::max(latest, message.createdAt);
        return latest;
    }

    static std::string Text(const Tournament::STournamentData& data)
    {
        jsoncpp_archive archive;
        std::string text;
        archive.Serialize(data, text, false);
        return text;
    }

    std::vector<Message> channel;

private:
    uint64_t m_nextId = 0;
};
