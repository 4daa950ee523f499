#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// One replacement graphic: the sprite called prefix + name in the sheet or compound-sprite folder
// location.
struct SProjectileSpriteInfo
{
    std::string prefix;
    std::string name;
    std::string location;
};

// A skin: for each sprite name it replaces, its replacement; weapon and task sprites in one map,
// tower sprites in the other. The shop's fields are only stored here.
struct SProjectileSkinInfo
{
    std::string id; // the key in its list
    std::string displayName;
    std::string displayDescription;
    std::string displayIcon;
    std::string smallIcon;
    std::string requiresSkin;
    std::string requiresTower;
    uint64_t cost = 0;
    uint64_t medallionCost = 0;
    std::string type;
    std::string group;
    std::vector<std::string> tags;
    std::map<std::string, SProjectileSpriteInfo> projectileMap;
    std::map<std::string, SProjectileSpriteInfo> towerMap;
};
