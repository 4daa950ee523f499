#pragma once

#include <string>

#include "Framework/NewFramework/Graphics/Objects/SpriteChangeButton.h"

// A sprite-change button that can be marked selected and then shows its selected frame. Pressing
// and releasing use the base's looks; after a release a selected button shows its normal frame
// until SetSelected is called again.
class CSelectableButton : public CSpriteChangeButton
{
public:
    // A null selected frame is the normal one.
    CSelectableButton(CInput* input, const std::string& name, CVec2 position, SSpriteInfo* normal, SSpriteInfo* pressed,
                      SSpriteInfo* disabled, SSpriteInfo* selected, std::string soundName, bool scaleOnPress);

    // With updateFrame: the selected frame, else the disabled frame while disabled, else the
    // normal frame.
    void SetSelected(bool selected, bool updateFrame);
    // Shown at once when the old selected frame is showing.
    void SetSelectedSpriteInfo(SSpriteInfo* frame);

    bool IsSelected() const { return m_bSelected; }
    SSpriteInfo* GetSelectedSpriteInfo() const { return m_pSelectedFrame; }

private:
    bool m_bSelected = false;
    SSpriteInfo* m_pSelectedFrame = nullptr;
};
