#include "Game/Objects/Maps/Masks/MapMaskHelper.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/IO/BaseFileIO.h"
#include "Game/Objects/Maps/Masks/MapMask.h"

namespace
{
uint32_t MaskFileReadU32(const std::string& bytes, size_t offset)
{
    return static_cast<uint32_t>(static_cast<uint8_t>(bytes[offset])) |
           static_cast<uint32_t>(static_cast<uint8_t>(bytes[offset + 1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(bytes[offset + 2])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(bytes[offset + 3])) << 24;
}

void MaskFileAppendU32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

constexpr size_t kMaskFileHeaderSize = 8;
constexpr size_t kMaskFileMaxRun = 255;
} // namespace

bool CMapMaskHelper::Load(const std::string& path, CMapMask& mask, CBaseFileIO* fileIO, bool fromDocuments)
{
    // Clear the mask and open the file.
    mask.Clear();
    if (fileIO == nullptr)
        return false;
    CFilePolicy* policy = fileIO->GetPolicyByName(fromDocuments ? "Document" : "Asset");
    if (policy == nullptr)
        return false;
    std::unique_ptr<IFile> file = fileIO->OpenFile(path, *policy, eFileOpenMode_Read);
    if (!file)
        return false;
    std::string bytes;
    const bool read = file->ReadString(bytes);
    file->Close(IFile::eWriteSync_System);
    if (!read || bytes.size() < kMaskFileHeaderSize)
    {
        LOG_ERROR("Map mask file %s is too short for its size", path.c_str());
        return false;
    }

    // The size. A zero size is logged by the mask, which keeps its former size.
    const uint32_t width = MaskFileReadU32(bytes, 0);
    const uint32_t height = MaskFileReadU32(bytes, 4);
    const uint64_t cellBytes = static_cast<uint64_t>(width) * height / 2;
    // The runs can expand to at most 255 bytes per pair: a size beyond that cannot be the file's.
    const uint64_t runPairs = (bytes.size() - kMaskFileHeaderSize) / 2;
    if (cellBytes > runPairs * kMaskFileMaxRun)
    {
        LOG_ERROR("Map mask file %s promises %u x %u cells but holds too few runs", path.c_str(),
                  static_cast<unsigned>(width), static_cast<unsigned>(height));
        return false;
    }
    mask.InitialiseMask(width, height);
    if (width == 0 || height == 0)
        return true;

    // Expand the runs until the cells are filled; they must fill them exactly.
    std::vector<uint8_t> cells;
    cells.reserve(static_cast<size_t>(cellBytes));
    size_t offset = kMaskFileHeaderSize;
    while (cells.size() < cellBytes && offset + 1 < bytes.size())
    {
        const size_t count = static_cast<uint8_t>(bytes[offset]);
        const uint8_t value = static_cast<uint8_t>(bytes[offset + 1]);
        offset += 2;
        if (count == 0 || cells.size() + count > cellBytes)
            break;
        cells.insert(cells.end(), count, value);
    }
    if (cells.size() != cellBytes || offset != bytes.size())
    {
        LOG_ERROR("Map mask file %s: its runs do not match its %u x %u cells", path.c_str(),
                  static_cast<unsigned>(width), static_cast<unsigned>(height));
        mask.Clear();
        return false;
    }

    // Copy the cells; an odd cell count leaves the last cell zero. The caller sets the origin.
    std::copy(cells.begin(), cells.end(), mask.GetMutableData().begin());
    return true;
}

bool CMapMaskHelper::Save(const std::string& path, const CMapMask& mask, CBaseFileIO* fileIO)
{
    try
    {
        // Open the file.
        CFilePolicy* policy = fileIO != nullptr ? fileIO->GetPolicyByName("Document") : nullptr;
        std::unique_ptr<IFile> file =
            policy != nullptr ? fileIO->OpenFile(path, *policy, eFileOpenMode_Write) : nullptr;
        if (!file)
        {
            LOG_ERROR("Failed to create file at %s", path.c_str());
            return false;
        }

        // The size.
        std::vector<uint8_t> out;
        MaskFileAppendU32(out, mask.GetWidth());
        MaskFileAppendU32(out, mask.GetHeight());

        // Runs of equal bytes, at most 255 long.
        const std::vector<uint8_t>& data = mask.GetData();
        const size_t cellBytes =
            std::min(static_cast<size_t>(static_cast<uint64_t>(mask.GetWidth()) * mask.GetHeight() / 2), data.size());
        for (size_t position = 0; position < cellBytes;)
        {
            const uint8_t value = data[position];
            size_t count = 1;
            while (count < kMaskFileMaxRun && position + count < cellBytes && data[position + count] == value)
                ++count;
            out.push_back(static_cast<uint8_t>(count));
            out.push_back(value);
            position += count;
        }

        // Close.
        const uint64_t written = file->WriteBytes(out.data(), out.size(), IFile::eWriteSync_System);
        file->Close(IFile::eWriteSync_System);
        if (written != out.size())
        {
            LOG_ERROR("Failed to save map mask to file: %s", path.c_str());
            return false;
        }
    }
    catch (const std::exception& error)
    {
        LOG_ERROR("Failed to save map mask to file: %s", error.what());
        return false;
    }
    return true;
}
