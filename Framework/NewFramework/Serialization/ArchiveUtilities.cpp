#include "Framework/NewFramework/Serialization/ArchiveUtilities.h"

#include <utility>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Utilities/JSON/LocalDataFormat.h"

bool UnscrambleArchiveText(std::string& text)
{
    std::string plain;
    switch (LocalDataFormat::Unwrap(reinterpret_cast<unsigned char*>(text.data()), text.size(), plain))
    {
    case LocalDataFormat::Unwrap_Plain:
        return true;
    case LocalDataFormat::Unwrap_Valid:
        text = std::move(plain);
        return true;
    case LocalDataFormat::Unwrap_BadChecksum:
        break;
    }
    CLogging::GetSingletonPtr()->PrintError("Framework/NewFramework/Serialization/ArchiveUtilities",
                                            "decrypt_and_deserialize", 254, "Invalid File");
    return false;
}

std::string ScrambleArchiveText(const std::string& text)
{
    return LocalDataFormat::Wrap(text);
}
