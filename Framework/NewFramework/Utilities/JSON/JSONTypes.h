#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

// The key-sorted JSON model that definitions are read from. A JSON object is a map by key and a
// JSON array a vector of values: exactly nlohmann::json's own object_t and array_t (checked where
// the full library header is included), spelled out so headers need only the forward header.
using JSONValue = nlohmann::json;
using JSONObject = std::map<std::string, nlohmann::json, std::less<>>;
using JSONArray = std::vector<nlohmann::json>;
