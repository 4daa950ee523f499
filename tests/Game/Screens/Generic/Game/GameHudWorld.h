#pragma once

#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Game/Screens/Generic/Game/GameHudScreen.h"
#include "Game/Objects/Game/GameScreenPacket.h"
#include "Game/Screens/Generic/Menu/ConfirmationScreen.h"
#include "Game/Screens/Phone/GameHudScreen_Phone.h"
#include "Game/Screens/Screens.h"
#include "Game/Screens/Tablet/GameHudScreen_Tablet.h"
#include "tests/Game/Objects/UserInterface/PowerButtonWorld.h"

// The HUD layouts with their child screens recorded rather than opened: the name, and the title
// of a confirmation.
template <class Layout> class CRecordingHud : public Layout
{
public:
    using Layout::Layout;
    struct SOpened
    {
        std::string name;
        std::string title;
        std::string suffix;
    };
    std::vector<SOpened> opened;

    bool Opened(const std::string& name) const
    {
        for (const SOpened& screen : opened)
        {
            if (screen.name == name)
                return true;
        }
        return false;
    }

protected:
    CBaseScreen* OpenChildScreen(const std::string& name, IScreenData* data, float /*depth*/) override
    {
        SOpened record{name, "", ""};
        if (const auto* confirmation = dynamic_cast<const SConfirmationScreenData*>(data))
        {
            record.title = confirmation->title;
            record.suffix = confirmation->buttonNameSuffix;
        }
        opened.push_back(record);
        return nullptr;
    }
};

using CRecordingTabletHud = CRecordingHud<CGameHudScreen_Tablet>;
using CRecordingPhoneHud = CRecordingHud<CGameHudScreen_Phone>;

// A match of two sides on one screen tree (the power button world) and the record the in-game
// screen opens its HUD with: the packet names the players and shows the opponent's lives.
class CGameHudWorld : public CPowerButtonWorld
{
public:
    CGameHudWorld()
    {
        packet.players[0].stats.Name = "Ada";
        packet.players[1].stats.Name = "Brannock";
        packet.showOpponentLives = true;
        data.packet = &packet;
        data.sidePointers = {bags[0].get(), bags[1].get()};
        data.localSide = 0;
        profiles[0].m_Health = 100;
        profiles[1].m_Health = 100;
    }

    // Loads the layout under the in-game screen with the record, in its paradigm.
    template <class Hud> Hud* Load(eUserInterfaceParadigm paradigm)
    {
        CGlobalVariables::Instance()->uiParadigm = paradigm;
        auto* hud = new Hud(bags[0].get());
        screen->Load(hud, &data, -2.0f, {});
        return hud;
    }

    // The same, forgetting the screens the layout opened while it was built.
    template <class Hud> Hud* LoadQuiet(eUserInterfaceParadigm paradigm)
    {
        Hud* hud = Load<Hud>(paradigm);
        hud->opened.clear();
        return hud;
    }

    SGameScreenPacket packet;
    SGameHudData data;
};
