#pragma once

// Where a file lives. The value is the key of the file access's root table; 4 is not used.
enum eFileLocation : int
{
    eFileLocation_None = -1,     // policy items that are not a storage location
    eFileLocation_Documents = 0, // the player's saved data
    eFileLocation_Cache = 1,
    eFileLocation_Temporary = 2,
    eFileLocation_Asset = 3,    // the application's resources, read-only
    eFileLocation_External = 5, // no root: the name is the full path
};

// How a file is opened (bit values). Append is refused by disk files and archives alike.
enum eFileOpenMode : int
{
    eFileOpenMode_Read = 1,
    eFileOpenMode_Write = 2, // create or truncate
    eFileOpenMode_Append = 4,
};
