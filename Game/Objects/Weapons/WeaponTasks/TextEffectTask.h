#pragma once

#include <memory>
#include <string>

#include "Framework/NewFramework/Math/Types/RGBA.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"

class CFont;
class CSprite;
class CTextObject;

// A floating line of text (a cash amount, a countdown) with an optional icon to its left, placed
// where it is fired and moved by its movement. "%time%" in the text shows the whole seconds a
// parent hands down. It ends only when something else ends it.
class CTextEffectTask : public CWeaponTask
{
public:
    CTextEffectTask();
    ~CTextEffectTask() override;

    // What a clone copies of its prototype.
    CTextEffectTask(const CTextEffectTask& other);
    tWeaponTaskPtr CloneInto(CWeaponTaskPool* pool) const override;
    // Moves to position and lets the movement take over.
    void FireAt(CQuib* target, CVec2 position, CVec2 direction) override;
    void Process(const SGameTime& time) override;
    // Keeps the whole seconds; the shown text changes at the next UpdateText or Load.
    void TimeRemaining(float seconds) override;
    using CWeaponTask::Draw;
    void Draw() override;

    // Replaces the text object: none without a font.
    void Load(const std::shared_ptr<CFont>& font, const std::string& text, const CRGBA& colour);
    // The text with every "%time%" replaced by the whole seconds.
    std::string ParseString(const std::string& text) const;
    void UpdateText(const std::string& text);
    // Shows a frame of a sheet to the left of the text.
    void UpdateIcon(const std::string& sheet, const std::string& frame);

    CTextObject* GetTextObject() const { return m_pTextObject.get(); }
    CSprite* GetIcon() const { return m_pIcon.get(); }
    const std::string& GetRawText() const { return m_RawText; }
    float GetTime() const { return m_Time; }

private:
    // Ends the icon where the text begins.
    void PlaceIcon();

    std::unique_ptr<CTextObject> m_pTextObject; // a child node of the task
    std::unique_ptr<CSprite> m_pIcon;           // a child node of the task
    std::string m_RawText;                      // as given, markers included
    float m_Time = 0.0f;                        // whole seconds for "%time%"
};
