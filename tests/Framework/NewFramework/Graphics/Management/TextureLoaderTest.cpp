// test-labels: threads
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Framework/NewFramework/Graphics/Management/Texture.h"
#include "Framework/NewFramework/Graphics/Management/TextureLoader.h"
#include "Framework/NewFramework/Platform/OSXFileIO.h"
#include "tests/Support/CaptureLog.h"
#include "tests/Support/FakeTextureDecoders.h"
#include "tests/Support/ScopedEnv.h"
#include "tests/Support/TempDir.h"

namespace
{
// Writes down what it hears, from whichever thread tells it.
class CEventLog : public ITextureLoaderListener
{
public:
    void TextureEvent(eTextureLoaderEvent event, CTexture* texture) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_heard.emplace_back(event, texture);
    }
    std::vector<std::pair<eTextureLoaderEvent, CTexture*>> Heard()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_heard;
    }
    size_t Count(eTextureLoaderEvent event)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        size_t count = 0;
        for (const auto& heard : m_heard)
            count += heard.first == event ? 1 : 0;
        return count;
    }

private:
    std::mutex m_mutex;
    std::vector<std::pair<eTextureLoaderEvent, CTexture*>> m_heard;
};

// The loader with its queue in view.
class CQueueInView : public CTextureLoader
{
public:
    using CTextureLoader::CTextureLoader;
    std::list<CTexture*> Queue()
    {
        std::lock_guard<std::mutex> lock(m_QueueMutex);
        return m_Queue;
    }
    // The load state as the loader thread leaves it, read under the lock it writes it with.
    eTextureLoadState StateOf(const CTexture* texture)
    {
        std::lock_guard<std::mutex> lock(m_QueueMutex);
        return texture->m_eLoadState;
    }
};

using Event = std::pair<eTextureLoaderEvent, CTexture*>;

// Textures read through the real file access from a temporary resource folder; their pixels come
// from the fake decoders.
class TextureLoaderTest : public ::testing::Test
{
protected:
    TextureLoaderTest() : m_env("KESH5_RESOURCES", m_root.Path().c_str())
    {
        m_root.WriteFile("Assets/.keep", "");
        fileIO = std::make_unique<OSXFileIO>();
        loader = std::make_unique<CQueueInView>(fileIO.get());
        loader->AddListener(&events);
    }
    ~TextureLoaderTest() override { loader.reset(); }

    // A texture whose asset file exists and decodes to a width × height image of one colour.
    std::unique_ptr<CTexture> Texture(const std::string& name, int width = 2, int height = 2,
                                      std::vector<unsigned char> rgba = {10, 20, 30, 255})
    {
        auto texture = std::make_unique<CTexture>();
        texture->m_sName = name;
        texture->m_sFile = "Assets/" + name + ".png";
        m_root.WriteFile(texture->m_sFile, "image");
        CFakeTextureDecoders::SImage image;
        image.width = width;
        image.height = height;
        for (int i = 0; i < width * height; ++i)
            image.pixels.insert(image.pixels.end(), rgba.begin(), rgba.end());
        decoders.SetImage(texture->m_sFile, image);
        return texture;
    }

    // Waits for the loader thread, playing the render thread (Process) when asked to deliver.
    // The deadline only turns a hang into a failure.
    template <typename Done> void WaitUntil(Done done, bool deliver)
    {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done())
        {
            if (deliver)
                loader->Process();
            std::this_thread::yield();
            ASSERT_LT(std::chrono::steady_clock::now(), giveUp) << "the loader thread is stuck";
        }
    }
    // Delivers until the loader thread has ended, then once more.
    void DeliverUntilFinished()
    {
        WaitUntil([&] { return !loader->TexturesLoading(); }, true);
        loader->Process();
    }

    CTempDir m_root;
    CScopedEnv m_env;
    CFakeTextureDecoders decoders;
    std::unique_ptr<CBaseFileIO> fileIO;
    CEventLog events;
    std::unique_ptr<CQueueInView> loader;
};
} // namespace

TEST_F(TextureLoaderTest, ABlockingLoadIsQueuedDecodedOnTheCallersThreadAndDeliveredByProcess)
{
    EXPECT_EQ(loader->BlockingAddTexture(nullptr), nullptr);
    auto texture = Texture("a", 3, 2);
    EXPECT_EQ(loader->BlockingAddTexture(texture.get()), texture.get());
    EXPECT_EQ(texture->m_eLoadState, LOAD_STATE_QUEUED);
    EXPECT_TRUE(loader->TexturesToLoad());
    EXPECT_FALSE(loader->TexturesLoading());

    ASSERT_TRUE(loader->LoadTexture(texture.get()));
    EXPECT_EQ(texture->m_eLoadState, LOAD_STATE_DECODED);
    EXPECT_EQ(texture->m_iWidth, 3);
    EXPECT_EQ(texture->m_iHeight, 2);
    EXPECT_EQ(texture->m_uDataSize, 3u * 2u * 4u);
    ASSERT_NE(texture->m_pPixelData, nullptr);
    EXPECT_EQ(texture->m_pPixelData[0], 10);
    EXPECT_TRUE(events.Heard().empty());

    loader->Process();
    EXPECT_EQ(events.Heard(), (std::vector<Event>{{TEXTURE_LOADED, texture.get()}}));
    EXPECT_EQ(texture->m_eLoadState, LOAD_STATE_LOADED);
    EXPECT_FALSE(loader->TexturesToLoad());
}

TEST_F(TextureLoaderTest, AKeptPixelBlockIsMarkedDecodedWithoutOpeningTheFile)
{
    CTexture texture;
    texture.m_sFile = "Assets/missing.png";
    texture.m_bKeepPixelData = true;
    auto* kept = static_cast<unsigned char*>(std::calloc(4, 1));
    texture.ReplacePixelData(kept);
    loader->BlockingAddTexture(&texture);

    EXPECT_TRUE(loader->LoadTexture(&texture));
    EXPECT_EQ(texture.m_eLoadState, LOAD_STATE_DECODED);
    EXPECT_EQ(texture.m_pPixelData, kept);
    EXPECT_TRUE(decoders.Decoded().empty());
}

TEST_F(TextureLoaderTest, UndecodableTexturesAreFailedAndReportedAtTheNextProcess)
{
    CTexture missing; // no file
    missing.m_sFile = "Assets/missing.png";
    CTexture refused; // a file the decoder gives no pixels for
    refused.m_sFile = "Assets/refused.jpg";
    refused.m_eType = TEXTURE_TYPE_JPG;
    m_root.WriteFile(refused.m_sFile, "image");
    auto empty = Texture("empty"); // nothing decodes the empty kind
    empty->m_eType = TEXTURE_TYPE_EMPTY;

    for (CTexture* texture : {&missing, &refused, empty.get()})
    {
        loader->BlockingAddTexture(texture);
        EXPECT_FALSE(loader->LoadTexture(texture)) << texture->m_sFile;
        EXPECT_EQ(texture->m_eLoadState, LOAD_STATE_FAILED) << texture->m_sFile;
        EXPECT_EQ(texture->m_pPixelData, nullptr);
    }
    EXPECT_EQ(decoders.Decoded(), std::vector<std::string>{"Assets/refused.jpg"});

    loader->Process();
    EXPECT_EQ(
        events.Heard(),
        (std::vector<Event>{{TEXTURE_FAILED, &missing}, {TEXTURE_FAILED, &refused}, {TEXTURE_FAILED, empty.get()}}));
    EXPECT_EQ(missing.m_eLoadState, LOAD_STATE_FAILED);
    EXPECT_FALSE(loader->TexturesToLoad());
}

TEST_F(TextureLoaderTest, AnUnknownKindKeepsItsStateAndIsNotDecoded)
{
    auto texture = Texture("odd");
    texture->m_eType = static_cast<eTextureType>(7);
    loader->BlockingAddTexture(texture.get());
    EXPECT_FALSE(loader->LoadTexture(texture.get()));
    EXPECT_EQ(texture->m_eLoadState, LOAD_STATE_QUEUED);
    EXPECT_TRUE(decoders.Decoded().empty());
}

TEST_F(TextureLoaderTest, FourBytePixelsArePremultipliedWhenTheTextureAsks)
{
    const struct
    {
        eTextureType type;
        bool premultiply;
        std::vector<unsigned char> pixel; // the decoder's pixel (its size says bytes per pixel)
        std::vector<unsigned char> expected;
    } cases[] = {
        {TEXTURE_TYPE_PNG, true, {200, 100, 50, 128}, {100, 50, 25, 128}},
        {TEXTURE_TYPE_PNG, true, {255, 255, 255, 0}, {0, 0, 0, 0}},
        {TEXTURE_TYPE_PNG, true, {255, 255, 255, 255}, {255, 255, 255, 255}},
        {TEXTURE_TYPE_PNG, false, {200, 100, 50, 128}, {200, 100, 50, 128}},
        {TEXTURE_TYPE_JPNG, true, {200, 100, 50, 128}, {100, 50, 25, 128}},
        {TEXTURE_TYPE_JPG, true, {200, 100, 50}, {200, 100, 50}},
        // Compressed data that happens to be four bytes a pixel is still left alone.
        {TEXTURE_TYPE_PVR, true, {200, 100, 50, 128}, {200, 100, 50, 128}},
    };
    int index = 0;
    for (const auto& c : cases)
    {
        const std::string file = "Assets/p" + std::to_string(index++);
        m_root.WriteFile(file, "image");
        CFakeTextureDecoders::SImage image;
        image.width = 2;
        image.height = 1;
        image.pixels = c.pixel;
        image.pixels.insert(image.pixels.end(), c.pixel.begin(), c.pixel.end());
        image.size = static_cast<unsigned int>(image.pixels.size());
        decoders.SetImage(c.type == TEXTURE_TYPE_PVR ? m_root / file : file, image);

        CTexture texture;
        texture.m_sFile = c.type == TEXTURE_TYPE_PVR ? m_root / file : file;
        texture.m_eType = c.type;
        texture.m_bPremultiplyAlpha = c.premultiply;
        if (c.type == TEXTURE_TYPE_PVR)
            texture.m_eLocation = eFileLocation_External;
        CFilePolicy& policy = c.type == TEXTURE_TYPE_PVR ? fileIO->m_externalPolicy : fileIO->m_assetPolicy;
        loader->BlockingAddTexture(&texture);
        ASSERT_TRUE(loader->LoadTexture(&texture, policy)) << file;
        const std::vector<unsigned char> first(texture.m_pPixelData, texture.m_pPixelData + c.pixel.size());
        const std::vector<unsigned char> second(texture.m_pPixelData + c.pixel.size(),
                                                texture.m_pPixelData + 2 * c.pixel.size());
        EXPECT_EQ(first, c.expected) << file;
        EXPECT_EQ(second, c.expected) << file;
        loader->Process();
    }
}

TEST_F(TextureLoaderTest, APvrTextureTakesTheDecodersFormatCodeAndSize)
{
    const std::string path = m_root / "Assets/t.pvr";
    m_root.WriteFile("Assets/t.pvr", "image");
    CFakeTextureDecoders::SImage image;
    image.width = 8;
    image.height = 8;
    image.pixels.assign(32, 1);
    image.size = 32;
    image.formatCode = 25;
    decoders.SetImage(path, image);

    CTexture texture;
    texture.m_sFile = path;
    texture.m_eType = TEXTURE_TYPE_PVR;
    loader->BlockingAddTexture(&texture);
    ASSERT_TRUE(loader->LoadTexture(&texture, fileIO->m_externalPolicy));
    EXPECT_EQ(texture.m_iPlatformData, 25);
    EXPECT_EQ(texture.m_uDataSize, 32u);
    EXPECT_EQ(texture.m_iWidth, 8);
}

TEST_F(TextureLoaderTest, ASecondDecodeReplacesTheFirstBlock)
{
    // The old block is released (the leak checker would see it otherwise) and the fallback's name
    // shows until the upload.
    CTexture fallback;
    fallback.m_iPlatformData = 44;
    auto texture = Texture("twice", 1, 1, {1, 2, 3, 4});
    texture->m_pFallbackTexture = &fallback;
    loader->BlockingAddTexture(texture.get());
    ASSERT_TRUE(loader->LoadTexture(texture.get()));
    decoders.SetImage(texture->m_sFile, {1, 1, {9, 9, 9, 9}, 0, 0});
    ASSERT_TRUE(loader->LoadTexture(texture.get()));
    EXPECT_EQ(texture->m_pPixelData[0], 9);
    EXPECT_EQ(texture->m_iPlatformData, 44);
}

TEST_F(TextureLoaderTest, ProcessDeliversFinishedEntriesAndLeavesQueuedOnes)
{
    auto a = Texture("a");
    auto b = Texture("b");
    auto c = Texture("c");
    auto d = Texture("d");
    for (CTexture* texture : {a.get(), b.get(), c.get(), d.get()})
        loader->BlockingAddTexture(texture);
    a->m_eLoadState = LOAD_STATE_DECODED;
    c->m_eLoadState = LOAD_STATE_FAILED;
    d->m_eLoadState = LOAD_STATE_UNLOADED;

    loader->Process();
    EXPECT_EQ(events.Heard(), (std::vector<Event>{{TEXTURE_LOADED, a.get()}, {TEXTURE_FAILED, c.get()}}));
    EXPECT_EQ(loader->Queue(), std::list<CTexture*>{b.get()});
    EXPECT_EQ(a->m_eLoadState, LOAD_STATE_LOADED);
    EXPECT_EQ(c->m_eLoadState, LOAD_STATE_FAILED);

    // A loaded entry is delivered again and removed.
    b->m_eLoadState = LOAD_STATE_LOADED;
    loader->Process();
    EXPECT_EQ(events.Heard().back(), Event(TEXTURE_LOADED, b.get()));
    EXPECT_TRUE(loader->Queue().empty());
}

TEST_F(TextureLoaderTest, AnEntryNeverQueuedStaysAndIsLoggedAtEveryProcess)
{
    CCaptureLog log;
    auto texture = Texture("idle");
    loader->BlockingAddTexture(texture.get());
    texture->m_eLoadState = LOAD_STATE_IDLE;
    loader->Process();
    loader->Process();
    size_t logged = 0;
    for (const std::string& line : log.lines)
        logged +=
            line.find("Unhandled texture state, potential memory leaks and thread locks ahoy!") != std::string::npos
                ? 1
                : 0;
    EXPECT_EQ(logged, 2u);
    EXPECT_EQ(loader->Queue(), std::list<CTexture*>{texture.get()});
    EXPECT_TRUE(events.Heard().empty());
}

TEST_F(TextureLoaderTest, UnloadingRemovesEveryEntryButTheHeadAndAlwaysTellsTheListeners)
{
    auto t = Texture("t");
    auto x = Texture("x");
    auto y = Texture("y");
    const struct
    {
        std::list<CTexture*> queue;
        std::list<CTexture*> expected;
    } cases[] = {
        {{t.get(), x.get(), y.get()}, {t.get(), x.get(), y.get()}},
        {{t.get(), x.get(), t.get()}, {t.get(), x.get()}},
        {{x.get(), t.get(), y.get(), t.get()}, {x.get(), y.get()}},
        {{t.get()}, {t.get()}},
        {{}, {}},
    };
    for (const auto& c : cases)
    {
        CQueueInView caseLoader(fileIO.get());
        CEventLog heard;
        caseLoader.AddListener(&heard);
        for (CTexture* texture : c.queue)
            caseLoader.BlockingAddTexture(texture);
        EXPECT_TRUE(caseLoader.UnloadTexture(t.get()));
        EXPECT_EQ(caseLoader.Queue(), c.expected);
        EXPECT_EQ(heard.Heard(), (std::vector<Event>{{TEXTURE_UNLOADED, t.get()}}));
    }
}

TEST_F(TextureLoaderTest, ForceLoadAndUpdateTellTheListenersWithoutTouchingTheQueue)
{
    CTexture texture;
    texture.m_eType = TEXTURE_TYPE_EMPTY;
    loader->ForceLoad(&texture);
    EXPECT_EQ(texture.m_eLoadState, LOAD_STATE_LOADED);
    loader->UpdateTexture(&texture);
    loader->BroadcastEvent(TEXTURE_ALREADY_LOADED, &texture);
    EXPECT_EQ(events.Heard(),
              (std::vector<Event>{
                  {TEXTURE_LOADED, &texture}, {TEXTURE_UPDATED, &texture}, {TEXTURE_ALREADY_LOADED, &texture}}));
    EXPECT_FALSE(loader->TexturesToLoad());
}

TEST_F(TextureLoaderTest, AListenerAddedTwiceHearsTwiceUntilOneRemovalTakesBoth)
{
    CEventLog twice;
    CTexture texture;
    loader->AddListener(&twice);
    loader->AddListener(&twice);
    loader->UpdateTexture(&texture);
    EXPECT_EQ(twice.Count(TEXTURE_UPDATED), 2u);

    loader->RemoveListener(&twice);
    loader->UpdateTexture(&texture);
    EXPECT_EQ(twice.Count(TEXTURE_UPDATED), 2u);
    EXPECT_EQ(events.Count(TEXTURE_UPDATED), 2u);

    loader->ClearListeners();
    loader->UpdateTexture(&texture);
    EXPECT_EQ(events.Count(TEXTURE_UPDATED), 2u);
}

TEST_F(TextureLoaderTest, AllTexturesAreLoadedOnlyWhenEveryQueuedOneIs)
{
    EXPECT_TRUE(loader->GetAllTexturesLoaded());

    auto a = Texture("a");
    auto b = Texture("b");
    loader->BlockingAddTexture(a.get());
    loader->BlockingAddTexture(b.get());
    a->m_eLoadState = LOAD_STATE_LOADED;
    b->m_eLoadState = LOAD_STATE_LOADED;
    EXPECT_TRUE(loader->GetAllTexturesLoaded());

    // Without a thread to load it nothing ever will, which is worth a line in the log.
    CCaptureLog log;
    b->m_eLoadState = LOAD_STATE_QUEUED;
    EXPECT_FALSE(loader->GetAllTexturesLoaded());
    EXPECT_TRUE(log.HasLineEndingWith("All textures not loaded and texture loading thread non-existant, this will "
                                      "probably get stuck, how did this happen?."));
}

TEST_F(TextureLoaderTest, TheLoaderThreadDecodesOneTextureAtATimeAndFinishes)
{
    auto a = Texture("a");
    CTexture missing;
    missing.m_sFile = "Assets/missing.png";
    auto c = Texture("c");
    decoders.HoldDecodes();
    loader->AddTextureToLoad(a.get());
    loader->AddTextureToLoad(&missing);
    loader->AddTextureToLoad(c.get());
    EXPECT_TRUE(loader->TexturesLoading());

    // Held in the first decode, the thread has not looked at the others.
    decoders.WaitForDecodes(1);
    loader->Process();
    EXPECT_EQ(decoders.Decoded(), std::vector<std::string>{a->m_sFile});
    decoders.ReleaseDecodes();

    DeliverUntilFinished();
    EXPECT_EQ(events.Heard(), (std::vector<Event>{{TEXTURE_LOADED, a.get()},
                                                  {TEXTURE_FAILED, &missing},
                                                  {TEXTURE_LOADED, c.get()},
                                                  {TEXTURES_FINISHED, nullptr}}));
    EXPECT_EQ(a->m_eLoadState, LOAD_STATE_LOADED);
    EXPECT_EQ(c->m_eLoadState, LOAD_STATE_LOADED);
    EXPECT_FALSE(loader->TexturesToLoad());
    EXPECT_FALSE(loader->TexturesLoading());
}

TEST_F(TextureLoaderTest, TheThreadReadsEachTextureThroughItsLocationsPolicy)
{
    auto documents = Texture("saved");
    documents->m_sFile = "saved.png";
    documents->m_eLocation = eFileLocation_Documents;
    const std::string documentsFolder = fileIO->GetStorageDirectory(eFileLocation_Documents);
    ASSERT_TRUE(fileIO->CreateDirectoryForPath(documentsFolder));
    std::ofstream(documentsFolder + "saved.png") << "image";
    decoders.SetImage("saved.png", {1, 1, {1, 2, 3, 4}, 0, 0});
    auto external = Texture("outside");
    external->m_sFile = m_root / external->m_sFile;
    external->m_eLocation = eFileLocation_External;
    decoders.SetImage(external->m_sFile, {1, 1, {1, 2, 3, 4}, 0, 0});

    loader->AddTextureToLoad(documents.get());
    loader->AddTextureToLoad(external.get());
    DeliverUntilFinished();
    EXPECT_EQ(documents->m_eLoadState, LOAD_STATE_LOADED);
    EXPECT_EQ(external->m_eLoadState, LOAD_STATE_LOADED);
}

TEST_F(TextureLoaderTest, ATextureInALocationWithoutAPolicyFailsInsteadOfStallingTheThread)
{
    CCaptureLog log;
    auto temporary = Texture("temporary");
    temporary->m_eLocation = eFileLocation_Temporary;
    auto unused = Texture("unused");
    unused->m_eLocation = static_cast<eFileLocation>(4);
    auto after = Texture("after");

    loader->AddTextureToLoad(temporary.get());
    loader->AddTextureToLoad(unused.get());
    loader->AddTextureToLoad(after.get());
    DeliverUntilFinished();
    EXPECT_EQ(events.Heard(), (std::vector<Event>{{TEXTURE_FAILED, temporary.get()},
                                                  {TEXTURE_FAILED, unused.get()},
                                                  {TEXTURE_LOADED, after.get()},
                                                  {TEXTURES_FINISHED, nullptr}}));
    EXPECT_TRUE(log.HasLineEndingWith("Texture 'temporary' is in storage location 2, which the texture loader "
                                      "cannot read"));
    EXPECT_EQ(decoders.Decoded(), std::vector<std::string>{after->m_sFile});
}

TEST_F(TextureLoaderTest, QueueingAfterTheThreadFinishedStartsANewOne)
{
    auto first = Texture("first");
    loader->AddTextureToLoad(first.get());
    DeliverUntilFinished();
    ASSERT_EQ(events.Count(TEXTURES_FINISHED), 1u);

    auto second = Texture("second");
    loader->AddTextureToLoad(second.get());
    EXPECT_TRUE(loader->TexturesLoading());
    DeliverUntilFinished();
    EXPECT_EQ(events.Count(TEXTURES_FINISHED), 2u);
    EXPECT_EQ(second->m_eLoadState, LOAD_STATE_LOADED);
}

namespace
{
// Keeps the loader thread inside its final broadcast, with the queue lock held, until released.
class CFinishGate : public ITextureLoaderListener
{
public:
    void TextureEvent(eTextureLoaderEvent event, CTexture*) override
    {
        if (event != TEXTURES_FINISHED)
            return;
        std::unique_lock<std::mutex> lock(m_mutex);
        ++m_finished;
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return m_bOpen; });
    }
    void WaitForFinish()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [&] { return m_finished > 0; });
    }
    void Open()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bOpen = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_finished = 0;
    bool m_bOpen = false;
};
} // namespace

TEST_F(TextureLoaderTest, ATextureQueuedWhileTheThreadIsFinishingStartsANewThread)
{
    CFinishGate gate;
    loader->AddListener(&gate);
    auto first = Texture("first");
    loader->AddTextureToLoad(first.get());
    // Asked of the event log, not the loader: once delivered, the thread may be holding the queue
    // lock in the gate.
    WaitUntil([&] { return events.Count(TEXTURE_LOADED) == 1; }, true);
    gate.WaitForFinish();

    // The thread has found the queue empty and is still holding the lock: this queueing waits for
    // it and then finds no thread.
    auto late = Texture("late");
    std::thread queueing([&] { loader->AddTextureToLoad(late.get()); });
    gate.Open();
    queueing.join();

    DeliverUntilFinished();
    EXPECT_EQ(late->m_eLoadState, LOAD_STATE_LOADED);
    EXPECT_EQ(events.Count(TEXTURES_FINISHED), 2u);
    EXPECT_EQ(decoders.Decoded(), (std::vector<std::string>{first->m_sFile, late->m_sFile}));
}

TEST_F(TextureLoaderTest, DestroyingTheLoaderStopsAndJoinsItsThread)
{
    auto busy = Texture("busy");
    auto waiting = Texture("waiting");
    decoders.HoldDecodes();
    loader->AddTextureToLoad(busy.get());
    loader->AddTextureToLoad(waiting.get());
    decoders.WaitForDecodes(1);

    // The destructor waits for the decode in progress; the next texture is never started.
    std::thread destroying([&] { loader.reset(); });
    decoders.ReleaseDecodes();
    destroying.join();

    EXPECT_EQ(decoders.Decoded(), std::vector<std::string>{busy->m_sFile});
    EXPECT_EQ(busy->m_eLoadState, LOAD_STATE_DECODED);
    EXPECT_EQ(waiting->m_eLoadState, LOAD_STATE_QUEUED);
    EXPECT_TRUE(events.Heard().empty());
}

TEST_F(TextureLoaderTest, DestroyingTheLoaderWhileItsThreadWaitsForDeliveryEndsTheThread)
{
    auto decoded = Texture("decoded");
    loader->AddTextureToLoad(decoded.get());
    WaitUntil([&] { return loader->StateOf(decoded.get()) == LOAD_STATE_DECODED; }, false);
    // Never delivered: the thread waits on its head entry until the loader goes.
    loader.reset();
    EXPECT_TRUE(events.Heard().empty());
}
