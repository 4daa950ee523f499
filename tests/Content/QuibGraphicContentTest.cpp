// Quibs made from a shipped type take copies of its prototype's parts rather than building them
// again: every shipped type's copy must be what loading its layout again gives.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Game/Factories/QuibFactory.h"
#include "tests/Content/SheetPackFixture.h"
#include "tests/Support/CaptureLog.h"
#include "tests/Support/DefinitionFactories.h"
#include "tests/Support/SameSpriteParts.h"

namespace
{
class QuibGraphicContentTest : public CSheetPackFixture
{
};
} // namespace

TEST_F(QuibGraphicContentTest, EveryShippedTypeCopiesThePartsItsLayoutGives)
{
    CCaptureLog log;
    SDefinitionFactories factories(files.get(), textures.get());
    // The shipped cache list names every type.
    factories.quibs.RebuildCache();
    std::vector<std::pair<std::string, SQuibInfo*>> cached;
    factories.quibs.GetCacheContents(cached);
    EXPECT_GE(cached.size(), 14u);
    for (const auto& [name, info] : cached)
    {
        SCOPED_TRACE(name);
        ASSERT_NE(info, nullptr);
        const CQuib& prototype = *info->prototype;
        ASSERT_NE(prototype.m_pCompound, nullptr);
        ASSERT_FALSE(prototype.GetParts().empty());
        EXPECT_GT(prototype.GetParts()[0]->GetVertexCount(), 0u) << "the frames are drawn, so their vertices copied";

        CQuib loaded;
        loaded.m_Scale = prototype.m_Scale;
        loaded.LoadSprite(prototype.m_pCompound, nullptr);
        CQuib copied;
        copied.LoadSpriteLike(prototype);
        ExpectSameParts(loaded, copied, name);
        EXPECT_EQ(copied.GetScale(), loaded.GetScale());
        EXPECT_EQ(copied.m_BoundsMin, loaded.m_BoundsMin);
        EXPECT_EQ(copied.m_BoundsMax, loaded.m_BoundsMax);

        // A second copy is the same: copying leaves the prototype as it was.
        CQuib again;
        again.LoadSpriteLike(prototype);
        ExpectSameParts(loaded, again, name);

        // A quib the factory makes is one loaded so, its damage levels' animation started.
        std::unique_ptr<CQuib> made(factories.quibs.Construct(name));
        ASSERT_NE(made, nullptr);
        if (!info->spritesAtDamageLevels.empty())
            loaded.PlayLoopingRecursive(0.001f);
        ExpectSameParts(loaded, *made, name + " made");
        // Made again after a life of its own (a kept child), it owes its parts' copies until they
        // are first read, where it is the one loaded so. A type with damage levels starts its
        // animation as it is made, so takes them at once.
        made->PlayLoopingRecursive(0.5f);
        made->GetParts()[0]->SetXY(40.0f, 50.0f);
        factories.quibs.Reinstantiate(*made, info);
        EXPECT_EQ(made->OwesParts(), info->spritesAtDamageLevels.empty());
        ExpectSameParts(loaded, *made, name + " made again");
        EXPECT_FALSE(made->OwesParts());
        // The factory noted that the prototype's parts are to be copied; a quib made without the
        // answer checks them itself and is the same.
        EXPECT_TRUE(info->prototypeHasPartsToCopy);
        CQuib unnoted(prototype, false, info, nullptr);
        ExpectSameParts(loaded, unnoted, name + " made, parts checked");
        EXPECT_EQ(unnoted.m_BoundsMin, made->m_BoundsMin);
        EXPECT_EQ(unnoted.m_BoundsMax, made->m_BoundsMax);
    }
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
}
