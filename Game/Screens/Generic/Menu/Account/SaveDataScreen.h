#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "Framework/NewFramework/BaseApplication/ScreenData.h"
#include "Framework/NewFramework/BaseApplication/TransitionLoader.h"
#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/IO/FileIOTypes.h"
#include "Game/Events/ProfileUploadCompleted.h"
#include "Game/Screens/PopupScreenBase.h"

class CPlayerProfileV1;
class CSpinner;
class CSpriteButton;

// The downloaded cloud copy of the profile that conflicts with the local one, and the cloud file
// client's answer channel (1 keep the local file and upload it, 2 take the cloud copy).
struct SCloudProfileAvailableData : public IScreenData
{
    SCloudProfileAvailableData(std::string folder, std::string fileName, eFileLocation location,
                               std::function<void(int)> resolutionCallback)
        : folder(std::move(folder)), fileName(std::move(fileName)), location(location),
          resolutionCallback(std::move(resolutionCallback))
    {
    }

    std::string folder;
    std::string fileName;
    eFileLocation location = eFileLocation_Cache;
    std::function<void(int)> resolutionCallback;
};

enum eSaveType : int32_t
{
    SAVE_TYPE_LOCAL = 0,
    SAVE_TYPE_CLOUD = 1,
};

enum eSaveScreenState : int32_t
{
    SAVE_SCREEN_READY = 0,
    SAVE_SCREEN_LOADING = 1,
};

// The popup "SaveDataScreen" that settles a conflict between the local profile and its cloud
// copy: both are shown side by side with their battle score, energy, medallions and save date;
// the player picks one and confirms it. Taking the cloud copy puts it in place of the local file
// and reloads the profile; keeping the local one uploads it over the cloud copy. The cloud file
// client hears the answer exactly once, whatever happens after; a popup removed before the
// player chose (the menu restarted under it) answers "unresolved". Main thread only.
class CSaveDataScreen : public CPopupScreenBase,
                        public ITransitionLoader,
                        public CObserver<ProfileUploadCompleted>,
                        public CScreenDataReceiver<SCloudProfileAvailableData>
{
public:
    // One side's numbers, as its profile holds them.
    struct SSaveInfo
    {
        bool hasData = false;
        uint64_t battleScore = 0;
        uint64_t medallions = 0;
        uint64_t energy = 0;
        uint64_t maxEnergy = 0;
        int64_t savedAt = 0; // seconds since 1970, UTC
    };

    enum eFadeState : int32_t
    {
        FADE_BRINGING_IN = 0,
        FADE_BACKING_OUT = 1,
        FADE_SHOWN = 2,
    };

    explicit CSaveDataScreen(CGameSystemPointers* pointers);
    ~CSaveDataScreen() override;

    // Screen.
    // Takes an SCloudProfileAvailableData and builds both sides.
    void Init(IScreenData* data) override;
    // Answers the file client "unresolved" when the player has not chosen.
    void Uninit() override;
    void Show() override;
    void Process(const SGameTime& time) override;
    void Input(const SGameTime& time) override;
    void Draw() override;
    // The back key does nothing here: the conflict must be settled.
    bool HandleBackButton() override { return false; }
    // Its two buttons and the confirmation's; ignored until the popup is fully in.
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;
    // The result of the upload that keeping the local save started.
    void HandleEvent(ProfileUploadCompleted* event, bool& handled) override;

    // Reads one side's profile and rebuilds its display; other values do nothing.
    void UpdateSaveInfo(eSaveType side);
    // "January" to "December" for 1 to 12; "NoMonth" otherwise.
    static std::string GetMonth(unsigned int month);
    // The date line of a save time: day, month name and year, in UTC.
    static std::string FormatSaveDate(int64_t savedAt);
    void AcceptServerSave();
    void AcceptLocalSave();
    // Restarts the menu once the local save went up.
    void LocalSaveComplete();
    // Closes the popup after its fade.
    void BackOut();
    void BringIn();
    void ChangeSaveScreenState(eSaveScreenState state) { m_eScreenState = state; }

    // As a transition's loader.
    bool HasCompletedLoading() override { return m_eScreenState != SAVE_SCREEN_LOADING; }
    // Rebuilds both sides.
    void StartLoading() override;

    // Queries.
    const SSaveInfo& GetSaveInfo(eSaveType side) const { return m_saves[side == SAVE_TYPE_CLOUD ? 1 : 0]; }
    eFadeState GetFadeState() const { return m_eFadeState; }
    bool IsLocalChosen() const { return m_bLocalChosen; }
    bool IsCloudChosen() const { return m_bCloudChosen; }
    bool HasAnsweredCallback() const { return m_bCallbackAnswered; }
    bool IsAwaitingUpload() const { return m_bAwaitingUpload; }
    CSpriteButton* GetUseLocalButton() const { return m_pUseLocalButton; }
    CSpriteButton* GetUseCloudButton() const { return m_pUseCloudButton; }
    CSpinner* GetLocalSpinner() const { return m_pLocalSpinner; }
    // The node that shows a side's title, numbers and date; null before Init.
    CBasePositionableObject* GetSideDisplay(eSaveType side) const { return m_pSideDisplays[side == 1 ? 1 : 0]; }

    static constexpr const char* c_sScreenName = "SaveDataScreen";

private:
    // Opens the warning that asks the player to confirm the side chosen.
    void OpenConfirmation();
    // Answers the cloud file client, once; false when it had been answered already.
    bool AnswerCallback(int resolution);
    // Puts the downloaded copy in place of the profile file, whole or not at all; false when it
    // does not read as this account's profile or could not be written.
    bool CopyCloudSaveOverLocal(std::string& source, std::string& destination);
    // Fills the side's record from the profile.
    static void TakeSaveInfo(SSaveInfo& info, const CPlayerProfileV1& profile);
    void BuildSideDisplay(eSaveType side);

    std::string m_sFolder;
    std::string m_sFileName;
    eFileLocation m_eLocation = eFileLocation_Cache;
    std::function<void(int)> m_ResolutionCallback;

    std::array<SSaveInfo, 2> m_saves;
    bool m_bLocalChosen = false;
    bool m_bCloudChosen = false;
    bool m_bCallbackAnswered = false;
    bool m_bAwaitingUpload = false;
    bool m_bRemoved = false; // Uninit ran: a choice arriving later is refused
    eFadeState m_eFadeState = FADE_BRINGING_IN;
    int m_iFadeTransition = -1;
    eSaveScreenState m_eScreenState = SAVE_SCREEN_READY;

    // The scene, below the popup base's root, which owns it.
    CBasePositionableObject* m_pScene = nullptr;
    CBasePositionableObject* m_pCloudCard = nullptr;
    CBasePositionableObject* m_pLocalCard = nullptr;
    CSpriteButton* m_pUseCloudButton = nullptr;
    CSpriteButton* m_pUseLocalButton = nullptr;
    CSpinner* m_pCloudSpinner = nullptr;
    CSpinner* m_pLocalSpinner = nullptr;
    std::array<CBasePositionableObject*, 2> m_pSideDisplays{};
};
