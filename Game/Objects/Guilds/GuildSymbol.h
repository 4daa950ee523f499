#pragma once

#include <string>
#include <vector>

class jsoncpp_archive;

namespace NGuild
{
// A clan's symbol: the names of its four layers, bottom first.
struct SGuildSymbol
{
    static constexpr size_t kLayerCount = 4;

    SGuildSymbol() : Layers(kLayerCount) {}

    void Serialize(jsoncpp_archive& archive) const;
    // A missing "Layers" keeps the layers; either way they are cut or padded to four.
    void Deserialize(jsoncpp_archive& archive);

    std::vector<std::string> Layers;
};
} // namespace NGuild
