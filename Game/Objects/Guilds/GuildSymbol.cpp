#include "Game/Objects/Guilds/GuildSymbol.h"

#include "Framework/NewFramework/Serialization/jsoncpp/jsoncpp_archive.h"

namespace NGuild
{
void SGuildSymbol::Serialize(jsoncpp_archive& archive) const
{
    archive << iArchiveRef("Layers", Layers);
}

void SGuildSymbol::Deserialize(jsoncpp_archive& archive)
{
    archive >> oArchiveRef("Layers", Layers);
    Layers.resize(kLayerCount);
}
} // namespace NGuild
