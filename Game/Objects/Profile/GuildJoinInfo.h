#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

// One clan join (or join request) in the profile's history.
struct SGuildJoinInfo
{
    std::string id;
    std::string name;
    uint64_t joinMS = 0;
    uint64_t leaveMS = 0;
    bool pending = false;
    bool left = false;

    bool operator==(const SGuildJoinInfo&) const = default;

    // Members "id", "name", "joinMS", "pending", "leaveMS", "left" in that order.
    static nlohmann::ordered_json Serialize(const SGuildJoinInfo& info);
    // Every member optional: a missing or mistyped one keeps the new record's value.
    static SGuildJoinInfo Deserialize(const nlohmann::json& object);
};

// Finds the join of one clan: true for a record with exactly the id.
struct find_guild_by_id
{
    std::string id;

    bool operator()(const SGuildJoinInfo& info) const { return info.id == id; }
};
