#include "Framework/NewFramework/Utilities/Compression/ZipCallbacks.h"

#include <cstdint>
#include <string>
#include <vector>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Utilities/Compression/ZipArchive.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"

namespace
{
// One numbered file of a split archive; its size is measured when it is opened.
struct SSplitPart
{
    FILE* stream = nullptr;
    uint64_t size = 0;
};

// The stream that minizip sees: the parts in order and the one being read.
struct SSplitStream
{
    std::vector<SSplitPart> parts;
    uint64_t currentPart = 0;
};

constexpr int kSplitStreamMissing = -101010;

void CloseParts(SSplitStream* split)
{
    for (SSplitPart& part : split->parts)
    {
        if (part.stream)
            fclose(part.stream);
        part.stream = nullptr;
    }
}

// Positions the stream at an offset from the start of the given part onwards; -1 beyond the end.
long SeekFromPart(SSplitStream* split, uint64_t part, uint64_t offset)
{
    for (; part < split->parts.size(); ++part)
    {
        SSplitPart& candidate = split->parts[part];
        bool last = part + 1 == split->parts.size();
        // The end of the last part is a valid position (minizip's end-of-file probe).
        if (offset < candidate.size || (last && offset == candidate.size))
        {
            if (fseeko(candidate.stream, static_cast<off_t>(offset), SEEK_SET) != 0)
                return -1;
            split->currentPart = part;
            return 0;
        }
        offset -= candidate.size;
    }
    return -1;
}
} // namespace

void SetZipCallbacks(C_ZipArchive* archive, zlib_filefunc_def& callbacks)
{
    if (!archive)
        return;
    if (archive->GetSplitPartCount() <= 0)
    {
        fill_fopen_filefunc(&callbacks);
    }
    else
    {
        callbacks.zopen_file = split_zopen_file;
        callbacks.zread_file = split_zread_file;
        callbacks.zwrite_file = split_zwrite_file;
        callbacks.ztell_file = split_ztell_file;
        callbacks.zseek_file = split_zseek_file;
        callbacks.zclose_file = split_zclose_file;
        callbacks.zerror_file = split_zerror_file;
    }
    callbacks.opaque = archive;
}

voidpf ZCALLBACK split_zopen_file(voidpf opaque, const char* filename, int mode)
{
    // Split archives are read-only: a mode that would create or rewrite the parts is refused
    // rather than truncating them.
    if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ || !opaque || !filename)
        return nullptr;

    const C_ZipArchive* archive = static_cast<const C_ZipArchive*>(opaque);
    int partCount = archive->GetSplitPartCount();
    if (partCount <= 0)
        return nullptr;

    auto* split = new SSplitStream();
    for (int number = 1; number <= partCount; ++number)
    {
        std::string partPath = StringHelper::Format("%s.%04d", filename, number);
        SSplitPart part;
        part.stream = fopen(partPath.c_str(), "rb");
        if (!part.stream)
        {
            CloseParts(split);
            delete split;
            return nullptr;
        }
        fseeko(part.stream, 0, SEEK_END);
        off_t size = ftello(part.stream);
        part.size = size > 0 ? static_cast<uint64_t>(size) : 0;
        rewind(part.stream);
        split->parts.push_back(part);
    }
    split->currentPart = 0;
    return split;
}

uLong ZCALLBACK split_zread_file(voidpf, voidpf stream, void* buffer, uLong size)
{
    auto* split = static_cast<SSplitStream*>(stream);
    if (!split || !buffer)
        return 0;

    auto* destination = static_cast<unsigned char*>(buffer);
    uLong total = 0;
    while (total < size && split->currentPart < split->parts.size())
    {
        FILE* part = split->parts[split->currentPart].stream;
        size_t read = fread(destination + total, 1, size - total, part);
        total += read;
        if (total == size)
            break;
        if (ferror(part))
            break;
        if (!feof(part))
            LOG_ERROR("Unknown read state hit for split archive");
        // The rest of the request continues at the start of the next part; after the last part
        // the stream stays at its end.
        if (split->currentPart + 1 >= split->parts.size())
            break;
        ++split->currentPart;
        rewind(split->parts[split->currentPart].stream);
    }
    return total;
}

uLong ZCALLBACK split_zwrite_file(voidpf, voidpf, const void*, uLong)
{
    return 0;
}

long ZCALLBACK split_ztell_file(voidpf, voidpf stream)
{
    auto* split = static_cast<SSplitStream*>(stream);
    if (!split || split->currentPart >= split->parts.size() || !split->parts[split->currentPart].stream)
        return -1;

    uint64_t before = 0;
    for (uint64_t part = 0; part < split->currentPart; ++part)
        before += split->parts[part].size;
    off_t position = ftello(split->parts[split->currentPart].stream);
    if (position < 0)
        return -1;
    return static_cast<long>(before + static_cast<uint64_t>(position));
}

long ZCALLBACK split_zseek_file(voidpf, voidpf stream, uLong offset, int origin)
{
    auto* split = static_cast<SSplitStream*>(stream);
    if (!split || split->parts.empty())
        return -1;

    switch (origin)
    {
    case ZLIB_FILEFUNC_SEEK_SET:
        return SeekFromPart(split, 0, offset);
    case ZLIB_FILEFUNC_SEEK_CUR:
    {
        if (split->currentPart >= split->parts.size())
            return -1;
        SSplitPart& current = split->parts[split->currentPart];
        off_t position = ftello(current.stream);
        if (position < 0)
            return -1;
        uint64_t remaining = current.size > static_cast<uint64_t>(position) ? current.size - position : 0;
        if (offset < remaining)
            return fseeko(current.stream, static_cast<off_t>(offset), SEEK_CUR) == 0 ? 0 : -1;
        return SeekFromPart(split, split->currentPart + 1, offset - remaining);
    }
    case ZLIB_FILEFUNC_SEEK_END:
    {
        // minizip seeks from the end only with 0, to find the archive's size.
        split->currentPart = split->parts.size() - 1;
        return fseeko(split->parts.back().stream, 0, SEEK_END) == 0 ? 0 : -1;
    }
    default:
        return -1;
    }
}

int ZCALLBACK split_zclose_file(voidpf, voidpf stream)
{
    auto* split = static_cast<SSplitStream*>(stream);
    if (!split)
        return 0;
    CloseParts(split);
    delete split;
    return 0;
}

int ZCALLBACK split_zerror_file(voidpf, voidpf stream)
{
    auto* split = static_cast<SSplitStream*>(stream);
    if (!split || split->currentPart >= split->parts.size() || !split->parts[split->currentPart].stream)
        return kSplitStreamMissing;
    return ferror(split->parts[split->currentPart].stream);
}
