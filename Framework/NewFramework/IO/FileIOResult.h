#pragma once

#include <cstdint>
#include <string>

// The outcome of one read or write of an IFile.
struct SFileIOResult
{
    // Status codes; 4, 8, 11 and 12 are not produced.
    enum eStatus : int
    {
        eSuccess = 0,      // also a read that met the end of the file, and an empty file read whole
        eNotCompleted = 1, // the initial value; an archive transfer that fell short
        eNotCreated = 2,   // a pre-sized file could not be created
        eSanityCheck = 3,  // closed, in error, or not open in the needed mode
        eSystemError = 5,  // nothing was transferred
        eSystemErrorPartial = 6,
        eSetLengthFailed = 7, // a pre-sized file could not be given its length
        eNullSource = 9,
        eZeroLengthWrite = 10,
        eNullDestination = 13,
        eZeroLengthRead = 14,
    };

    int status = eNotCompleted;
    uint64_t bytesTransferred = 0;
    uint64_t bytesAttempted = 0;
    std::string message;

    bool Succeeded() const { return status == eSuccess; }
};
