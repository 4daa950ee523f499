// The font manager: fonts built from a language's font list, description files found by size
// class, descriptions re-imported in place, and page textures loaded and unloaded by counting.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Graphics/Fonts/Font.h"
#include "Framework/NewFramework/Graphics/Fonts/FontDefinition.h"
#include "Framework/NewFramework/Graphics/Fonts/FontImporter.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/IO/File.h"
#include "Framework/NewFramework/Loc/Loc.h"
#include "tests/Framework/NewFramework/Graphics/GraphicsResources.h"
#include "tests/Support/CaptureLog.h"

namespace
{
using Operations = std::vector<std::string>;

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

SLocalisedFontInfo FontInfo(const std::string& name, const std::string& file, float scale = 1.0f, bool outline = false)
{
    return SLocalisedFontInfo(name, file, scale, false, false, outline, CRGBA(0, 0, 0, 255), 0.04f);
}

// An importer that takes any file and answers a fixed description, or none.
class CFakeImporter : public IFontImporter
{
public:
    CFakeImporter(bool canImport, std::shared_ptr<const SFontDefinition> answer)
        : m_bCanImport(canImport), m_pAnswer(std::move(answer))
    {
    }
    bool CanImport(const std::string& /*path*/) const override { return m_bCanImport; }
    std::shared_ptr<const SFontDefinition> Import(IFile* /*file*/, bool /*greyscale*/) override
    {
        ++imports;
        return m_pAnswer;
    }
    int imports = 0;

private:
    bool m_bCanImport;
    std::shared_ptr<const SFontDefinition> m_pAnswer;
};

// "body" (one page, "body_0", with A and the white square) and "title" (page "title_0", with B)
// at Low size; the device is Low unless a test says otherwise.
class FontManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resources.WriteFont("Low", "body",
                            CGraphicsResources::Char('A', 0, 10) + CGraphicsResources::Char(9633, 10, 12));
        resources.WriteFont("Low", "title", CGraphicsResources::Char('B', 0, 14));
        fonts = std::make_unique<CFontManager>(&textures, resources.FileIO());
        CGraphicsResources::TakeTextureOperations();
    }
    void TearDown() override { fonts.reset(); }

    // The texture operations queued since the last call.
    static Operations Queued() { return CGraphicsResources::TakeTextureOperations(); }

    CGraphicsResources resources;
    CQueueingTextureLoader loader;
    CTextureManager textures{&loader, resources.FileIO()};
    std::unique_ptr<CFontManager> fonts;
};
} // namespace

// --- Building fonts ---

TEST_F(FontManagerTest, TheConstructorRegistersTheDistanceFieldShaders)
{
    CRenderQueue::DestroySingleton();
    CRenderManager::DestroySingleton();
    CFontManager manager(&textures, resources.FileIO());

    std::vector<std::string> shaders;
    CRenderQueue* queue = CRenderQueue::GetSingletonPtr();
    RenderOperationQueue operations = queue->GetOperations(queue->GetRecordIndex());
    for (; !operations.empty(); operations.pop())
    {
        if (operations.front().Type() != RENDER_OP_ADD_SHADER)
            continue;
        const auto* shader = operations.front().Get<SAddShader>();
        shaders.push_back(shader->name + "|" + shader->vertexSource + "|" + shader->fragmentSource);
    }
    EXPECT_EQ(shaders, (std::vector<std::string>{"sdf_font||", "sdf_font_outline||"}));
}

TEST_F(FontManagerTest, AddFontsBuildsEachFontWithItsSettingsOverItsDescription)
{
    SLocalisedFontInfo outlined("Title", "title", 1.5f, false, false, true, CRGBA(9, 8, 7, 255), 0.2f);
    fonts->AddFonts({FontInfo("Body", "body"), outlined});

    const std::shared_ptr<CFont> body = fonts->GetFont("Body");
    const std::shared_ptr<CFont> title = fonts->GetFont("Title");
    ASSERT_NE(body, nullptr);
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(body->HasCharacter('A'));
    EXPECT_FALSE(body->GetOutline());
    EXPECT_EQ(title->GetName(), "Title");
    EXPECT_EQ(title->GetScale(), 1.5f);
    EXPECT_TRUE(title->GetOutline());
    EXPECT_EQ(title->GetOutlineColour(), CRGBA(9, 8, 7, 255));
    EXPECT_EQ(title->GetOutlineWidth(), 0.2f);
    EXPECT_EQ(title->GetCharacterInfo('B', false).fXAdvance, 14.0f);
    EXPECT_EQ(fonts->GetFontTextureName("Body"), "body_0");
    EXPECT_EQ(fonts->GetFontTextureName(title), "title_0");
    // Adding a font loads nothing: pages are loaded when a screen starts using the font.
    EXPECT_TRUE(Queued().empty());
}

TEST_F(FontManagerTest, AMissingFontIsLoggedAndAnsweredEmpty)
{
    CCaptureLog log;
    EXPECT_EQ(fonts->GetFont("Nope"), nullptr);
    EXPECT_TRUE(log.HasLineEndingWith("Couldn't find font 'Nope' in map"));
    EXPECT_EQ(fonts->GetFontTextureName("Nope"), "");
    EXPECT_FALSE(fonts->SuspendFont("Nope"));
    EXPECT_FALSE(fonts->ResumeFont("Nope"));
}

TEST_F(FontManagerTest, AFontWhoseFileIsMissingIsLoggedAndNotAdded)
{
    CCaptureLog log;
    fonts->AddFonts({FontInfo("Gone", "missing"), FontInfo("Body", "body")});

    EXPECT_TRUE(log.HasLineEndingWith("Unable to find font file missing"));
    EXPECT_TRUE(log.HasLineEndingWith("Failed to import font definition 'missing' for font 'Gone'"));
    EXPECT_EQ(fonts->GetFonts().count("Gone"), 0u);
    EXPECT_NE(fonts->GetFont("Body"), nullptr);
}

TEST_F(FontManagerTest, DescriptionsAreFoundInTheDeviceClassOrALowerOneNeverAHigherOne)
{
    resources.WriteFont("Ultra", "huge", CGraphicsResources::Char('A', 0, 10));
    resources.WriteFont("High", "mid", CGraphicsResources::Char('A', 0, 10));
    resources.WriteFont("Tablet", "mid", CGraphicsResources::Char('A', 0, 10));
    struct SCase
    {
        const char* name;
        eTextureSize device;
        const char* file;
        const char* found; // the path opened, or "" for none
    };
    const std::vector<SCase> cases = {
        {"tablet falls back to Low", TEXTURE_SIZE_TABLET, "body", "Assets/Fonts/Low/body.fnt"},
        {"tablet takes its own class first", TEXTURE_SIZE_TABLET, "mid", "Assets/Fonts/Tablet/mid.fnt"},
        {"high takes High over Tablet", TEXTURE_SIZE_HIGH, "mid", "Assets/Fonts/High/mid.fnt"},
        {"tablet never takes Ultra", TEXTURE_SIZE_TABLET, "huge", ""},
        {"ultra takes Ultra", TEXTURE_SIZE_ULTRA, "huge", "Assets/Fonts/Ultra/huge.fnt"},
        {"no class finds nothing", TEXTURE_SIZE_NULL, "body", ""},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<IFile> file =
            CFontManager::FindFontFile(resources.FileIO(), c.device, CFontManager::kFontFolder, c.file);
        if (std::string(c.found).empty())
        {
            EXPECT_EQ(file, nullptr);
            continue;
        }
        ASSERT_NE(file, nullptr);
        EXPECT_TRUE(EndsWith(file->GetFilePath(), c.found)) << file->GetFilePath();
    }
}

TEST_F(FontManagerTest, ATabletDeviceImportsADescriptionThatOnlyTheLowFolderHas)
{
    CGlobalVariables::Instance()->deviceScale = DeviceScale_Tablet;
    fonts->AddFonts({FontInfo("Body", "body")});
    ASSERT_NE(fonts->GetFont("Body"), nullptr);
    EXPECT_TRUE(fonts->GetFont("Body")->HasCharacter('A'));
}

TEST_F(FontManagerTest, ImportersAreTriedInOrderUntilOneGivesADescription)
{
    resources.WriteFile("Assets/Fonts/Low/broken.fnt", "<font>");
    auto refuses = std::make_shared<CFakeImporter>(false, nullptr);
    auto fails = std::make_shared<CFakeImporter>(true, nullptr);
    auto description = std::make_shared<SFontDefinition>();
    auto succeeds = std::make_shared<CFakeImporter>(true, description);
    fonts->AddImporter(refuses);
    fonts->AddImporter(fails);
    fonts->AddImporter(fails);
    fonts->AddImporter(succeeds);

    CCaptureLog log;
    EXPECT_EQ(fonts->ImportFontDefinition("broken", false), description);
    int refusals = 0;
    for (const std::string& line : log.lines)
    {
        if (line.find("Could not import file at ") != std::string::npos &&
            EndsWith(line, "Assets/Fonts/Low/broken.fnt."))
            ++refusals;
    }
    EXPECT_EQ(refusals, 1);
    EXPECT_EQ(fails->imports, 1);
    EXPECT_EQ(succeeds->imports, 1);
    // A second request is answered from the cache.
    EXPECT_EQ(fonts->ImportFontDefinition("broken", false), description);
    EXPECT_EQ(succeeds->imports, 1);
}

TEST_F(FontManagerTest, NoImporterGivingADescriptionIsLogged)
{
    resources.WriteFile("Assets/Fonts/Low/broken.fnt", "<font>");
    CCaptureLog log;
    EXPECT_EQ(fonts->ImportFontDefinition("broken", false), nullptr);
    EXPECT_TRUE(log.HasLineEndingWith("No font definition for broken"));
}

TEST_F(FontManagerTest, AddingTheListAgainReimportsAndUpdatesTheFontsInPlace)
{
    fonts->AddFonts({FontInfo("Body", "body")});
    const std::shared_ptr<CFont> body = fonts->GetFont("Body");
    const std::weak_ptr<const SFontDefinition> first = body->GetDefinition();
    ASSERT_FALSE(first.expired());
    CTexture* page = first.lock()->textures[0];
    ASSERT_EQ(fonts->IncFontRefCount("Body", "test"), 1);

    fonts->AddFonts({FontInfo("Body", "body", 2.0f, true)});

    EXPECT_EQ(fonts->GetFont("Body"), body);
    // Only the cache held the old description; the page texture is the one registered before.
    EXPECT_TRUE(first.expired());
    const std::shared_ptr<const SFontDefinition> second = body->GetDefinition();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->textures[0], page);
    EXPECT_EQ(body->GetScale(), 2.0f);
    EXPECT_TRUE(body->GetOutline());
    EXPECT_EQ(body->m_iRefCount, 1);
}

TEST_F(FontManagerTest, AFailedReimportLeavesTheFontWithoutADescription)
{
    fonts->AddFonts({FontInfo("Body", "body")});
    const std::shared_ptr<CFont> body = fonts->GetFont("Body");
    resources.RemoveFile("Assets/Fonts/Low/body.fnt");

    CCaptureLog log;
    fonts->AddFonts({FontInfo("Body", "body")});

    EXPECT_TRUE(log.HasLineEndingWith("Failed to import font definition 'body' for font 'Body'"));
    EXPECT_EQ(fonts->GetFont("Body"), body);
    EXPECT_EQ(body->GetDefinition(), nullptr);
    EXPECT_EQ(body->GetCharacterInfo('A', true).uId, 0u);
    EXPECT_EQ(body->GetLineHeight(), 0.0f);
    EXPECT_EQ(fonts->GetFontTextureName("Body"), "");
}

TEST_F(FontManagerTest, UpdateFontAddsAFontThatDoesNotExist)
{
    CCaptureLog log;
    const std::shared_ptr<CFont> font = fonts->UpdateFont(FontInfo("Body", "body"));
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(fonts->GetFont("Body"), font);
    EXPECT_TRUE(log.HasLineEndingWith("Couldn't find font 'Body' in map"));
}

TEST_F(FontManagerTest, TheFallbackSettingReachesExistingAndNewFonts)
{
    fonts->AddFonts({FontInfo("Body", "body")});
    const std::shared_ptr<CFont> body = fonts->GetFont("Body");
    EXPECT_EQ(body->GetCharacterInfo('Z', true).uId, 0u);

    fonts->SetCharacterFallbackEnabled(true);
    EXPECT_EQ(body->GetCharacterInfo('Z', true).uId, CFont::s_uDefaultFallbackCharacter);
    EXPECT_EQ(body->GetCharacterInfo('Z', false).uId, 0u);
    fonts->AddFonts({FontInfo("Title", "title")});
    EXPECT_EQ(fonts->GetFont("Title")->GetFallbackCharacter(), CFont::s_uDefaultFallbackCharacter);
    // The title font lacks the square too.
    EXPECT_EQ(fonts->GetFont("Title")->GetCharacterInfo('Z', true).uId, 0u);

    fonts->SetCharacterFallbackEnabled(false);
    EXPECT_EQ(body->GetFallbackCharacter(), 0u);
    EXPECT_EQ(fonts->GetFont("Title")->GetFallbackCharacter(), 0u);
}

// --- Page textures by count ---

TEST_F(FontManagerTest, TheFirstReferenceLoadsThePageAndTheLastUnloadsIt)
{
    fonts->AddFonts({FontInfo("Body", "body")});

    EXPECT_EQ(fonts->IncFontRefCount("Body", "screen"), 1);
    EXPECT_EQ(Queued(), (Operations{"load body_0"}));
    EXPECT_EQ(fonts->IncFontRefCount("Body", "other screen"), 2);
    EXPECT_TRUE(Queued().empty());

    EXPECT_EQ(fonts->DecFontRefCount("Body", "screen"), 1u);
    EXPECT_TRUE(Queued().empty());
    EXPECT_EQ(fonts->DecFontRefCount("Body", "other screen"), 0u);
    EXPECT_EQ(Queued(), (Operations{"unload body_0"}));

    // Counting from 0 loads again.
    EXPECT_EQ(fonts->IncFontRefCount("Body", "screen"), 1);
    EXPECT_EQ(Queued(), (Operations{"load body_0"}));
}

TEST_F(FontManagerTest, FontsSharingADescriptionShareItsPageTexture)
{
    fonts->AddFonts({FontInfo("Body", "body"), FontInfo("BodyLarge", "body", 2.0f), FontInfo("Title", "title")});
    ASSERT_EQ(fonts->GetFont("Body")->GetDefinition(), fonts->GetFont("BodyLarge")->GetDefinition());
    EXPECT_EQ(fonts->GetFont("Body")->GetDefinition()->textures[0],
              fonts->GetFont("BodyLarge")->GetDefinition()->textures[0]);
    EXPECT_EQ(fonts->IncFontRefCount("Title", "screen"), 1);
    Queued();

    // Both fonts ask for the same page in one frame: it is queued once.
    EXPECT_EQ(fonts->IncFontRefCount("Body", "screen"), 1);
    EXPECT_EQ(fonts->IncFontRefCount("BodyLarge", "screen"), 1);
    EXPECT_EQ(Queued(), (Operations{"load body_0"}));

    // The page stays while the other font uses it, and the title's page stays throughout.
    EXPECT_EQ(fonts->DecFontRefCount("Body", "screen"), 0u);
    EXPECT_TRUE(Queued().empty());
    EXPECT_EQ(fonts->DecFontRefCount("BodyLarge", "screen"), 0u);
    EXPECT_EQ(Queued(), (Operations{"unload body_0"}));
}

TEST_F(FontManagerTest, CleanUpAlsoUnloadsThePagesOfFontsNeverCounted)
{
    fonts->AddFonts({FontInfo("Body", "body"), FontInfo("Title", "title")});
    fonts->IncFontRefCount("Body", "screen");
    Queued();

    EXPECT_EQ(fonts->DecFontRefCount("Body", "screen"), 0u);
    EXPECT_EQ(Queued(), (Operations{"unload body_0", "unload title_0"}));
}

TEST_F(FontManagerTest, DecrementingANeverCountedFontLeavesItUncounted)
{
    fonts->AddFonts({FontInfo("Body", "body")});
    EXPECT_EQ(fonts->DecFontRefCount("Body", "screen"), 2147483647u);
    EXPECT_EQ(fonts->GetFont("Body")->m_iRefCount, 2147483647);
    EXPECT_TRUE(Queued().empty());
}

TEST_F(FontManagerTest, DecrementingAtZeroStaysAtZeroAndCleansUp)
{
    fonts->AddFonts({FontInfo("Body", "body")});
    fonts->IncFontRefCount("Body", "screen");
    fonts->DecFontRefCount("Body", "screen");
    Queued();

    EXPECT_EQ(fonts->DecFontRefCount("Body", "screen"), 0u);
    EXPECT_EQ(fonts->GetFont("Body")->m_iRefCount, 0);
    EXPECT_EQ(Queued(), (Operations{"unload body_0"}));
}

TEST_F(FontManagerTest, CountingAFontNeverAddedAnswersMinusOneAndLogs)
{
    CCaptureLog log;
    EXPECT_EQ(fonts->IncFontRefCount("Nope", "screen"), -1);
    EXPECT_EQ(fonts->DecFontRefCount("Nope", "screen"), 4294967295u);
    EXPECT_TRUE(log.HasLineEndingWith("Couldn't find font 'Nope' in map"));
    EXPECT_TRUE(Queued().empty());
}

TEST_F(FontManagerTest, SuspendUnloadsALoadedPageAndResumeReloadsAReferencedOne)
{
    fonts->AddFonts({FontInfo("Body", "body")});
    EXPECT_FALSE(fonts->SuspendFont("Body")); // not loaded

    textures.LoadTexture("body_0", TEXTURE_LOAD_QUEUED);
    EXPECT_FALSE(fonts->ResumeFont("Body")); // already loaded
    EXPECT_TRUE(fonts->SuspendFont("Body"));
    EXPECT_EQ(Queued(), (Operations{"unload body_0"}));
    EXPECT_EQ(fonts->GetFont("Body")->m_iRefCount, 2147483647);

    // The render thread's unload, once the load has finished.
    textures.GetTextureHandlePtr("body_0")->m_eLoadState = LOAD_STATE_LOADED;
    ASSERT_TRUE(textures.UnloadTexture("body_0"));

    EXPECT_TRUE(fonts->ResumeFont("Body"));
    EXPECT_EQ(Queued(), (Operations{"load body_0"}));

    // A page that screens counted and released is referenced by nobody.
    textures.IncTextureRefCount("body_0", "screen");
    textures.DecTextureRefCount("body_0", "screen");
    Queued();
    EXPECT_FALSE(fonts->ResumeFont("Body"));
    EXPECT_TRUE(Queued().empty());
}

TEST_F(FontManagerTest, AddImporterIgnoresAnImporterAlreadyInTheList)
{
    resources.WriteFile("Assets/Fonts/Low/broken.fnt", "<font>");
    auto fails = std::make_shared<CFakeImporter>(true, nullptr);
    fonts->AddImporter(fails);
    fonts->AddImporter(fails);
    fonts->ImportFontDefinition("broken", false);
    EXPECT_EQ(fails->imports, 1);
}
