// The menus' shared "BACK" button: its name, label, hit area and who hears it.
#include <gtest/gtest.h>

#include <memory>

#include "Framework/NewFramework/Graphics/Objects/ButtonDelegate.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Objects/UserInterface/PopupLayouts.h"

namespace
{
class CBackButtonListener : public IButtonDelegate
{
public:
    void ButtonPressed(CBaseButton*, SButtonCB&) override {}
};

const CTextObject* FindLabel(const CFlashingButton& button)
{
    for (const CBasePositionableObject& child : button.GetChildren())
        if (const auto* text = dynamic_cast<const CTextObject*>(&child))
            return text;
    return nullptr;
}
} // namespace

TEST(PopupLayoutsTest, TheBackButtonIsNamedLabelledAndHeardAsAsked)
{
    const struct
    {
        const char* what;
        bool withDelegate;
        CVec2 label;
        RectStruct margin;
    } rows[] = {
        {"the room list's", true, {22.0f, 5.0f}, {0.0f, 0.0f, 10.0f, 15.0f}},
        {"one that registers its own listener later", false, {18.0f, -2.0f}, {}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        CBackButtonListener listener;
        std::unique_ptr<CFlashingButton> button(
            PopupLayouts::MakeBackButton({.delegate = row.withDelegate ? &listener : nullptr,
                                          .labelPosition = row.label,
                                          .areaMargin = row.margin}));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->GetName(), "Back");
        const CTextObject* label = FindLabel(*button);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->GetText(), "BACK");
        EXPECT_EQ(label->GetX(), row.label.x);
        EXPECT_EQ(label->GetY(), row.label.y);
        const RectStruct& margin = button->GetButtonAreaMargin();
        EXPECT_EQ(margin.maxX, row.margin.maxX);
        EXPECT_EQ(margin.maxY, row.margin.maxY);
        EXPECT_EQ(listener.GetButtons().size(), row.withDelegate ? 1u : 0u);
        button->DeleteChildren();
    }
}
