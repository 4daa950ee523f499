#include "Game/Objects/Guilds/GuildStructs.h"

#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessageGuild.h"
#include "Framework/NewFramework/Serialization/JSONArchive.h"

namespace NGuild
{
const std::map<int32_t, std::string>& EStatus::GetStrings()
{
    static const std::map<int32_t, std::string> names = {
        {OPEN, "OPEN"}, {FILTERED, "FILTERED"}, {CLOSED, "CLOSED"}, {DISBANDED, "DISBANDED"}};
    return names;
}

EStatus::Enum EStatus::TryParse(const std::string& text)
{
    for (const auto& [value, name] : GetStrings())
    {
        if (name == text)
            return static_cast<Enum>(value);
    }
    return CLOSED;
}

std::string EStatus::Serialise(int32_t value)
{
    const auto& names = GetStrings();
    const auto found = names.find(value);
    return found == names.end() ? "CLOSED" : found->second;
}

std::string EStatus::GetDisplayString(int32_t value)
{
    switch (value)
    {
    case OPEN:
        return "Open";
    case FILTERED:
        return "By Request";
    case CLOSED:
        return "Closed";
    case DISBANDED:
        return "Disbanded";
    default:
        return std::string();
    }
}

std::string EPermissions::GetGuildRankFromPermissions(int32_t level)
{
    switch (level)
    {
    case PENDING:
        return "PENDING";
    case MEMBER:
        return "MEMBER";
    case OFFICER:
        return "OFFICER";
    case CO_LEADER:
        return "CO-LEADER";
    case LEADER:
        return "LEADER";
    default:
        return "UNKNOWN";
    }
}

void SMetadata::Serialize(JSONArchive& archive, float /*version*/) const
{
    archive << iArchiveRef("Tagline", Tagline) << iArchiveRef("Symbol", Symbol) << iArchiveRef("MinBadge", MinBadge);
}

void SMetadata::Deserialize(const JSONArchive& archive, float /*version*/)
{
    archive >> oArchiveRef("Tagline", Tagline) >> oArchiveRef("Symbol", Symbol) >> oArchiveRef("MinBadge", MinBadge);
}

std::string SMetadata::ToJSON() const
{
    // A version of -1 leaves the "version" key out: the service keeps the text as it is given.
    JSONArchive archive;
    std::string text;
    archive.Serialize(*this, -1.0f, text);
    return text;
}

bool SMetadata::FromJSON(const std::string& text)
{
    JSONArchive archive;
    return archive.Deserialize(*this, text, false);
}

SMemberInfo::SMemberInfo(const BRResponseGuildMemberInfo& record)
    : sMemberID(record.brapiID),
      // Levels are small bit sets; a value beyond 32 bits is no level at all.
      ePermissions(record.permissions <= 0x7fffffffu ? static_cast<int32_t>(record.permissions) : -1)
{
}

bool SMemberInfo::operator==(const SMemberInfo& other) const
{
    return sMemberID == other.sMemberID && ePermissions == other.ePermissions && iScore == other.iScore &&
           iSpend == other.iSpend && sStats.Name == other.sStats.Name;
}

SGuildInfo::SGuildInfo(const BRResponseGuildInfo& record)
    : sGuildID(record.guildID), sGuildName(record.name), sOwnerID(record.owner),
      eStatus(EStatus::TryParse(record.status)), uiNumMembers(record.numMembers), uiMaxMembers(record.maximumMembers),
      bFull(record.full)
{
    // A tagline that is not metadata (plain text from elsewhere) leaves the defaults.
    SMetadata read;
    if (read.FromJSON(record.tagline))
        sMetadata = std::move(read);
}
} // namespace NGuild
