#pragma once

#include <memory>
#include <string>

class IFile;
struct SFontDefinition;

// Reads one kind of font description file; the font manager tries its importers in turn.
class IFontImporter
{
public:
    virtual ~IFontImporter() = default;

    // Whether the file at the path looks like this importer's kind.
    virtual bool CanImport(const std::string& path) const = 0;
    // The description read from the open file; empty on failure (logged, never thrown). The file
    // stays open and the caller's.
    virtual std::shared_ptr<const SFontDefinition> Import(IFile* file, bool greyscale) = 0;
};
