#pragma once

#include <nlohmann/json.hpp>

#include "Game/Factories/CannedChatDataList.h"

// Chat packs for tests: pack 0 offers seven phrases in a match, two of them everywhere, one only
// after it and one face; pack 1 offers one phrase everywhere.
inline void LoadTestChatPacks(CCannedChatDataList& packs)
{
    const auto text = [](const char* phrase, nlohmann::json locations)
    {
        nlohmann::json message = {{"Type", "Text"}, {"MessageData", phrase}};
        if (!locations.is_null())
            message["Location"] = std::move(locations);
        return message;
    };
    const nlohmann::json list = nlohmann::json::array(
        {{{"Name", "First"},
          {"PackName", "First"},
          {"MessageInfo",
           nlohmann::json::array({text("Hello!", nullptr),
                                  text("Thanks!", nullptr),
                                  text("Nice move!", {"Game"}),
                                  text("Whoops!", {"Game"}),
                                  text("Lobby only", {"Lobby"}),
                                  text("Well played!", {"Game", "Rematch"}),
                                  text("Sixth", {"Game"}),
                                  text("Seventh", {"Game"}),
                                  text("Good game!", {"Rematch"}),
                                  {{"Type", "Face"}, {"MessageData", "face_smile"}, {"Location", {"Game"}}}})}},
         {{"Name", "Second"},
          {"PackName", "Second"},
          {"MessageInfo", nlohmann::json::array({text("Cheers!", nullptr)})}}});
    packs.RebuildCache(JSONArray(list.begin(), list.end()), true);
}
