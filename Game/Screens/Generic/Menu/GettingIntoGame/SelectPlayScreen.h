#pragma once

#include "Game/Screens/Generic/Menu/ConfirmationScreen.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Framework/NewFramework/Math/Types/Vec2.h"
#include "Game/Screens/Generic/Menu/MenuModeScreen.h"

class CFlashingButton;
class CCompoundSprite;
class CTextObject;
struct SSelectPlayScreenData;

// The menu of play modes, "SelectPlayScreen": one large button per mode stacked down the middle,
// sliding in from alternate sides, and a Back button. A chosen mode slides the buttons out and
// hands the mode back to the main menu, which opens that mode's screen. The private variant sets
// up a match with a friend: Custom Club instead of the arenas, and no Battle School.
class CSelectPlayScreen : public CMenuModeScreen, public CScreenDataReceiver<SSelectPlayScreenData>
{
public:
    enum eState
    {
        STATE_OPENING = 0,
        STATE_CLOSING = 1,
        STATE_IDLE = 2
    };

    // One mode button of a variant, in the order the buttons stack.
    struct SModeButton
    {
        const char* name;
        const char* label;
        const char* layout;
    };
    static std::vector<SModeButton> GetModeButtons(bool privateMatch);
    // The club explanation's text for a free-entry period given in milliseconds.
    static std::string ClubInfoMessage(uint64_t resetPeriodMS);
    // The club explanation's question, with the club's picture when the pack has it; the room
    // list asks the same. Sprites the popup does not take are the caller's to delete.
    static SConfirmationScreenData MakeClubInfo(IButtonDelegate* delegate, CTextureManager* textures,
                                                uint64_t resetPeriodMS);

    explicit CSelectPlayScreen(CGameSystemPointers* pointers);

    void Init(IScreenData* data) override;
    void Process(const SGameTime& time) override;
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;
    // Only for the store, and only while idle.
    bool CloseToScreen(const std::string& name, IScreenData* data) override;
    void HandleEvent(ScreenResizedEvent* event, bool& handled) override;

    bool IsPrivate() const { return m_bPrivate; }
    // The "OPEN!" of a limited-time arena room on Battle Arenas; null while none is open.
    CTextObject* GetOpenBadgeText() const { return m_pOpenBadgeText; }
    // The news mark on Battle School, shown until the player has seen it once.
    CCompoundSprite* GetSchoolNotification() const { return m_pSchoolNotification; }

private:
    CFlashingButton* CreateButton(const std::string& name, const std::string& label, const std::string& layout,
                                  bool isBack, CVec2 position, float scale);
    float SlideCentre() const override;
    // The main menu's daily-spin and clan buttons slide out to the right beside the modes.
    void PlaceBesideSlides(float last) override;
    void ActOnCloseTarget() override;
    void ActOnPendingButton(const std::string& name) override;
    // While the main menu has popups open.
    bool IsBackHeld() override;
    void ShowClubInfo();
    // The quib of the best limited-time arena room running now, with "OPEN!", on Battle Arenas;
    // nothing without one, for a club room, or when its picture is not in the sheet.
    void AddOpenRoomBadge(bool clubMember);

    bool m_bPrivate = false;
    bool m_bAwaitingClub = false;
    CTextObject* m_pOpenBadgeText = nullptr;          // on the arena button
    CCompoundSprite* m_pSchoolNotification = nullptr; // on the Battle School button
};
