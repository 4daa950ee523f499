#include "Game/Application/Startup/DataHash.h"

#include <memory>
#include <vector>

#include "BuildInfo.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/IO/BaseFileIO.h"
#include "Framework/NewFramework/IO/File.h"
#include "Framework/NewFramework/Utilities/Crypt/Digest.h"
#include "Framework/NewFramework/Utilities/Crypt/HashHelper.h"

CDataHash::SSalts CDataHash::BuildSalts()
{
    return SSalts{KESH5_DATA_SALT_A, KESH5_DATA_SALT_B, KESH5_DATA_SALT_C};
}

std::string CDataHash::Calculate(CBaseFileIO* fileIO, const SSalts& salts)
{
    // Open the archive.
    std::unique_ptr<IFile> file(fileIO ? fileIO->OpenFile(kArchiveFile, fileIO->m_assetPolicy, eFileOpenMode_Read)
                                       : nullptr);
    if (!file)
        return kOpenFailure;

    // Digest it in pieces, never holding the whole file.
    CDigest digest(CDigest::MD5);
    std::vector<uint8_t> buffer(kPieceSize);
    for (uint64_t read = file->ReadBytes(buffer.data(), buffer.size()); read > 0;
         read = file->ReadBytes(buffer.data(), buffer.size()))
        digest.Update(buffer.data(), static_cast<size_t>(read));
    file.reset();
    const std::vector<unsigned char> archiveDigest = digest.Final();

    // Salt it.
    const std::string text =
        HashHelper::ValueToHexString(salts.a) + HashHelper::ValueToHexString(salts.b) +
        HashHelper::BufferToHexString(archiveDigest.data(), static_cast<unsigned int>(archiveDigest.size())) +
        HashHelper::ValueToHexString(salts.c);

    // Digest the salted text.
    return HashHelper::MD5String(text, 16);
}

std::string CDataHash::GetExpected(CBaseFileIO* fileIO)
{
    std::unique_ptr<IFile> file(fileIO ? fileIO->OpenFile(kDigestFile, fileIO->m_assetPolicy, eFileOpenMode_Read)
                                       : nullptr);
    std::string text;
    if (!file || !file->ReadString(text))
        return std::string();

    size_t position = 0;
    for (int found = 0; found < 3; ++found)
    {
        position = text.find('\n', position);
        if (position == std::string::npos)
            return std::string();
        ++position;
    }
    position += 13;
    if (position + 32 > text.size())
        return std::string();
    return text.substr(position, 32);
}

uint64_t CDataHash::Partial(const std::string& computed, const std::string& expected)
{
    if (computed == expected)
        return 0;
    if (computed.size() < 32)
    {
        LOG_ERROR("The data hash could not be computed (%s); the partial data hash is %llx", computed.c_str(),
                  static_cast<unsigned long long>(kUnreadablePartial));
        return kUnreadablePartial;
    }
    return HashHelper::HexStringToValue(computed.substr(24, 8));
}
