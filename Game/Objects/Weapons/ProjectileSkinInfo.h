#pragma once

#include <map>
#include <string>

// One replacement graphic: the compound prefix + name in the folder location.
struct SProjectileSpriteInfo
{
    std::string prefix;
    std::string name;
    std::string location;
};

// A bought skin: for each sprite name it replaces, its replacement.
struct SProjectileSkinInfo
{
    std::string name;
    std::map<std::string, SProjectileSpriteInfo> towerMap;
};
