#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

// A received gift or reward bundle. The rewards are not read yet: the record keeps the object it
// was read from and writes it back as it came.
struct SGiftData
{
    // The compact JSON text of the gift object.
    std::string sObject = "{}";

    bool operator==(const SGiftData&) const = default;

    static SGiftData Deserialize(const nlohmann::json& object);
    static nlohmann::json Serialize(const SGiftData& gift, bool full);
};
