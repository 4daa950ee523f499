#pragma once

// minizip's file-function sets: the standard one for a single archive file, and the split one
// that makes the numbered parts "%s.%04d" (from 0001) of an archive look like one read-only file.
// Narrow header: only the archive code and its tests include it.
#include <ioapi.h>

class C_ZipArchive;

// Fills the set for the archive's split part count (0 or less: one file) with the archive as the
// opaque value; does nothing for a null archive.
void SetZipCallbacks(C_ZipArchive* archive, zlib_filefunc_def& callbacks);

// The split callbacks. Each receives the archive as its opaque value.
voidpf ZCALLBACK split_zopen_file(voidpf opaque, const char* filename, int mode);
uLong ZCALLBACK split_zread_file(voidpf opaque, voidpf stream, void* buffer, uLong size);
uLong ZCALLBACK split_zwrite_file(voidpf opaque, voidpf stream, const void* buffer, uLong size);
long ZCALLBACK split_ztell_file(voidpf opaque, voidpf stream);
long ZCALLBACK split_zseek_file(voidpf opaque, voidpf stream, uLong offset, int origin);
int ZCALLBACK split_zclose_file(voidpf opaque, voidpf stream);
int ZCALLBACK split_zerror_file(voidpf opaque, voidpf stream);
