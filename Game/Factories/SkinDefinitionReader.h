#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <nlohmann/json.hpp> // the reader's values; only sources include this header

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Utilities/JSON/JSON_PropertyReader.h"

// How the skin lists (projectile, tower and profile skins) read one definition: every key is
// optional, and a wrongly typed value is logged and leaves the definition out. Only the readers'
// sources include this.
namespace SkinDefinitionReader
{
// The keys every skin shows in the store: id, name, description, icon and medallion price.
struct SDisplayKeys
{
    std::string& id;
    std::string& displayName;
    std::string& displayDescription;
    std::string& displayIcon;
    uint64_t& medallionCost;
};

// A 64-bit count, read whole.
inline void ReadUnsigned64(JSON_PropertyReader& reader, uint64_t& value, const char* key)
{
    unsigned long long read = value;
    reader.Read(read, key);
    value = read;
}

inline void ReadDisplayKeys(JSON_PropertyReader& reader, const SDisplayKeys& keys)
{
    reader.Read(keys.id, "ID");
    reader.Read(keys.displayName, "DisplayName");
    reader.Read(keys.displayDescription, "DisplayDescription");
    reader.Read(keys.displayIcon, "DisplayIcon");
    ReadUnsigned64(reader, keys.medallionCost, "MedallionCost");
}

// A new record (the caller owns it) filled by readKeys(reader, record), or null, logged as
// "<kind> definition not read: ...", when a value has the wrong type.
template <typename Info, typename ReadKeys>
Info* Read(const JSONObject& definition, const char* kind, ReadKeys readKeys)
{
    auto skin = std::make_unique<Info>();
    try
    {
        JSON_PropertyReader reader;
        reader.m_pObject = &definition;
        reader.m_bOptional = true;
        readKeys(reader, *skin);
    }
    catch (const JSON_PropertyException& error)
    {
        LOG_ERROR("%s definition not read: %s", kind, error.what());
        return nullptr;
    }
    return skin.release();
}
} // namespace SkinDefinitionReader
