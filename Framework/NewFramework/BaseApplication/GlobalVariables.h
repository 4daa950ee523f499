#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

// Which layouts the screens use.
enum eUserInterfaceParadigm : int32_t
{
    UIParadigm_Phone = 0,
    UIParadigm_Tablet = 1
};

// The device's scale class: an index into sDeviceScale.
enum eDeviceScale : int32_t
{
    DeviceScale_Low = 0,
    DeviceScale_High = 1,
    DeviceScale_Tablet = 2,
    DeviceScale_Ultra = 3
};

// The device-scale names in index order.
inline constexpr std::array<const char*, 4> sDeviceScale = {"Low", "High", "Tablet", "Ultra"};

// The index of the name in sDeviceScale (exact, case-sensitive), or −1.
int ToDeviceScale(const std::string& name);

// Screen, layout and device values that the platform layer fills and screens read. Whoever owns
// a value writes the field directly. The window sizes and the texture limit are written by the
// render thread and the view while the main thread reads them, so they are atomic; a reader may
// see the previous frame's size.
class CGlobalVariables
{
public:
    // The record, created with the defaults on first use (the application's creation, on the
    // main thread, before any other thread starts).
    static CGlobalVariables* Instance();
    // Drops the record so the next Instance() starts from the defaults; for tests.
    static void DestroyInstance();

    // The default sprite scale of the current device scale: Low 1, High and Tablet 0.5, Ultra 0.25.
    float GetDefaultSpriteScale() const;
    // The platform and store names the online services expect.
    static void GetPlatformName(std::string& platform, std::string& store);

    // The design area layouts are built for, in points.
    std::atomic<int32_t> screenWidth{480};
    std::atomic<int32_t> screenHeight{320};
    int32_t defaultScreenWidth = 480;
    int32_t defaultScreenHeight = 320;
    // The graphics API's largest texture side in pixels.
    std::atomic<int32_t> maxTextureSize{0};
    // Screens lay out over the larger of screenHeight × this and fullWidth.
    float layoutAspectRatio = 16.0f / 9.0f;
    // Divides screenWidth in the phone paradigm's wide-layout test.
    float layoutScale = 1.0f;
    // Window pixels per design point.
    std::atomic<float> viewScale{1.0f};
    int32_t deviceScale = DeviceScale_Low;
    eUserInterfaceParadigm uiParadigm = UIParadigm_Phone;
    // The whole window in design points.
    std::atomic<int32_t> fullWidth{0};
    std::atomic<int32_t> fullHeight{0};
    // Phone screens at least this wide (screenWidth / layoutScale) use their wide variants.
    int32_t wideLayoutWidth = 512;
    // Measure anchored positions and side bars from the design area instead of the window.
    bool preferScreenSize = false;
    // Map coordinates per file coordinate: path graph files are scaled by it and tower footprints
    // divided by it. 1 on every platform this program runs on.
    float coordinateScale = 1.0f;

private:
    CGlobalVariables() = default;

    static CGlobalVariables* pInstance;
};
