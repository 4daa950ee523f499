// Compressed texts from the player's stored profile: any bytes must decompress to a text or to
// nothing, within the cap, and what decompresses must compress back to a text that decompresses
// to the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::string text = StringHelper::DecompressString(input);
    if (text.size() > StringHelper::kMaxDecompressedStringBytes)
        std::abort();
    if (!text.empty() && StringHelper::DecompressString(StringHelper::CompressString(text)) != text)
        std::abort();
    CLogging::DestroySingleton();
    return 0;
}
