// Placement mask files from outside: a size, then runs that should expand to exactly its cells.
// A mask that loads is tested under shapes across and beyond it, and saved and read back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Framework/NewFramework/Platform/OSXFileIO.h"
#include "Game/Objects/Maps/Masks/MapMask.h"
#include "Game/Objects/Maps/Masks/MapMaskHelper.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::WriteResource("Assets/JSON/LevelDefinitions/Fuzz/Fuzz_left.mask", data, size);
    // The round trip writes through the documents policy: keep it inside the harness's folder.
    static const bool documentsInside = setenv("XDG_DATA_HOME", (fuzz::ResourceFolder() / "data").c_str(), 1) == 0;
    static_cast<void>(documentsInside);
    OSXFileIO files;
    CMapMask mask;
    if (!CMapMaskHelper::Load("Assets/JSON/LevelDefinitions/Fuzz/Fuzz_left.mask", mask, &files, false))
        return 0;
    mask.SetOrigin(CVec2(-3.5f, 2.0f));
    for (float x : {-10.0f, 0.0f, 7.5f, 300.0f})
    {
        RectStruct rect;
        rect.minX = x;
        rect.maxX = x + 12.0f;
        rect.minY = 1.0f;
        rect.maxY = 9.0f;
        mask.HitTest(rect, 0x0F);
        mask.ContainTest(rect, CMapMask::Mask_Water);
        mask.HitTest(CVec2(x, 5.0f), 6.0f, CMapMask::Mask_Path);
        mask.ContainTest(CVec2(x, 5.0f), 6.0f, CMapMask::Mask_Blocked);
    }
    if (!CMapMaskHelper::Save("fuzz.mask", mask, &files))
        std::abort();
    CMapMask again;
    if (!CMapMaskHelper::Load("fuzz.mask", again, &files, true) || again.GetData() != mask.GetData())
        std::abort();
    return 0;
}
