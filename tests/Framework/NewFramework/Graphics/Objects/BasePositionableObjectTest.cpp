// The scene node: its tree, transforms and dirty flag, walk order and type lookups.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Framework/NewFramework/Utilities/RecyclingAllocator.h"
#include "tests/Framework/NewFramework/Graphics/Objects/NodeTestSupport.h"
#include "tests/Support/CaptureLog.h"

namespace
{
using Nodes = std::vector<const CBasePositionableObject*>;

void ExpectNear(const CVec3& actual, const CVec3& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

// A node that writes down what happens to it: its rebuilds, processing, drawing and deletion.
class CTracedNode : public CBasePositionableObject
{
public:
    CTracedNode(std::string name, std::vector<std::string>* trace) : m_sName(std::move(name)), m_trace(trace) {}
    ~CTracedNode() override { m_trace->push_back("delete " + m_sName); }

    void UpdateLocalTransform() override
    {
        if (IsDirty())
            ++rebuilds;
        CBasePositionableObject::UpdateLocalTransform();
    }
    void Process(const SGameTime& /*time*/) override { m_trace->push_back("process " + m_sName); }
    void Draw(bool drawChildren) override
    {
        if (m_bVisible)
            m_trace->push_back("draw " + m_sName);
        CBasePositionableObject::Draw(drawChildren);
    }
    void _DeleteChildrenInternal() override { m_trace->push_back("internal " + m_sName); }

    int rebuilds = 0;

private:
    std::string m_sName;
    std::vector<std::string>* m_trace;
};

// Widget kinds for the type lookups.
class CWidget : public CBasePositionableObject
{
};
class CButton : public CWidget
{
};
class CLabel : public CBasePositionableObject
{
};

TEST(BasePositionableObjectTest, StartsDetachedVisibleDirtyAtTheOriginAsAPlainNode)
{
    CBasePositionableObject node;
    EXPECT_TRUE(node.m_bVisible);
    EXPECT_TRUE(node.IsDirty());
    EXPECT_FALSE(node.GetDefaultDirtyState());
    EXPECT_EQ(node.GetParent(), nullptr);
    EXPECT_TRUE(node.GetChildren().empty());
    EXPECT_EQ(node.GetXYZ(), CVec3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(node.GetAngle(), 0.0f);
    EXPECT_EQ(node.GetScale(), CVec2(1.0f, 1.0f));
    EXPECT_EQ(node.GetTransform(), CMatrix(1));
    EXPECT_EQ(node.GetId(), 0u);
    EXPECT_EQ(node.GetBaseObjectType(), BASE_OBJECT_NODE);
    EXPECT_EQ(static_cast<int>(BASE_OBJECT_NODE), 9);
}

TEST(BasePositionableObjectTest, PositionSettersStoreAndMovesAdd)
{
    CBasePositionableObject node;
    node.SetXYZ(CVec3(1.0f, 2.0f, 3.0f));
    node.MoveXYZ(CVec3(1.0f, 1.0f, 1.0f));
    EXPECT_EQ(node.GetXYZ(), CVec3(2.0f, 3.0f, 4.0f));

    node.SetXY(5.0f, 6.0f);
    node.MoveXY(CVec2(0.5f, -1.0f));
    node.MoveX(1.0f);
    node.MoveY(2.0f);
    node.MoveZ(-4.0f);
    EXPECT_EQ(node.GetXY(), CVec2(6.5f, 7.0f));
    EXPECT_EQ(node.GetZ(), 0.0f);

    node.SetX(-1.0f);
    node.SetY(-2.0f);
    node.SetZ(9.0f);
    EXPECT_EQ(node.GetX(), -1.0f);
    EXPECT_EQ(node.GetY(), -2.0f);
    EXPECT_EQ(node.GetXYZ(), CVec3(-1.0f, -2.0f, 9.0f));
}

TEST(BasePositionableObjectTest, DisplayedSizeIsScaledWhileTheHalfSizeIsNot)
{
    CBasePositionableObject node;
    node.SetWH(CVec2(10.0f, 6.0f));
    node.SetScale(2.0f, -0.5f);
    EXPECT_EQ(node.GetW(), 20.0f);
    EXPECT_EQ(node.GetH(), -3.0f);
    EXPECT_EQ(node.GetWH(), CVec2(20.0f, -3.0f));
    EXPECT_EQ(node.GetSize(), CVec2(10.0f, 6.0f));
    EXPECT_EQ(node.GetHalfSize(), CVec2(5.0f, 3.0f));

    node.SetW(4.0f);
    node.SetH(8.0f);
    EXPECT_EQ(node.GetHalfSize(), CVec2(2.0f, 4.0f));
    EXPECT_EQ(node.GetWH(), CVec2(8.0f, -4.0f));
}

TEST(BasePositionableObjectTest, TransformChangesFlagTheSubtreeWhileSizeAndAlignmentDoNot)
{
    struct SCase
    {
        const char* change;
        std::function<void(CBasePositionableObject&)> apply;
        bool flags;
    };
    const SCase cases[] = {
        {"SetXYZ", [](CBasePositionableObject& n) { n.SetXYZ(CVec3(1.0f, 0.0f, 0.0f)); }, true},
        {"SetXY", [](CBasePositionableObject& n) { n.SetXY(CVec2(1.0f, 0.0f)); }, true},
        {"SetXY floats", [](CBasePositionableObject& n) { n.SetXY(1.0f, 0.0f); }, true},
        {"SetX", [](CBasePositionableObject& n) { n.SetX(1.0f); }, true},
        {"SetY", [](CBasePositionableObject& n) { n.SetY(1.0f); }, true},
        {"SetZ", [](CBasePositionableObject& n) { n.SetZ(1.0f); }, true},
        {"MoveXYZ", [](CBasePositionableObject& n) { n.MoveXYZ(CVec3(1.0f, 0.0f, 0.0f)); }, true},
        {"MoveXY", [](CBasePositionableObject& n) { n.MoveXY(CVec2(1.0f, 0.0f)); }, true},
        {"MoveX", [](CBasePositionableObject& n) { n.MoveX(1.0f); }, true},
        {"MoveY", [](CBasePositionableObject& n) { n.MoveY(1.0f); }, true},
        {"MoveZ", [](CBasePositionableObject& n) { n.MoveZ(1.0f); }, true},
        {"SetScale floats", [](CBasePositionableObject& n) { n.SetScale(2.0f, 2.0f); }, true},
        {"SetScale", [](CBasePositionableObject& n) { n.SetScale(CVec2(2.0f, 2.0f)); }, true},
        {"SetScaleX", [](CBasePositionableObject& n) { n.SetScaleX(2.0f); }, true},
        {"SetScaleY", [](CBasePositionableObject& n) { n.SetScaleY(2.0f); }, true},
        {"SetAngle", [](CBasePositionableObject& n) { n.SetAngle(45.0f); }, true},
        {"SetScreenTransition", [](CBasePositionableObject& n) { n.SetScreenTransition(0.5f, false); }, true},
        {"SetWH", [](CBasePositionableObject& n) { n.SetWH(CVec2(3.0f, 4.0f)); }, false},
        {"SetW", [](CBasePositionableObject& n) { n.SetW(3.0f); }, false},
        {"SetH", [](CBasePositionableObject& n) { n.SetH(3.0f); }, false},
        {"SetAlignmentX", [](CBasePositionableObject& n) { n.SetAlignmentX(SPRITE_ALIGNMENT_LEFT); }, false},
        {"SetAlignmentY", [](CBasePositionableObject& n) { n.SetAlignmentY(SPRITE_ALIGNMENT_TOP); }, false},
        {"SetAlignmentXY",
         [](CBasePositionableObject& n) { n.SetAlignmentXY(SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_BOTTOM); }, false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.change);
        CBasePositionableObject parent, child, grandchild;
        child.SetParent(&parent);
        grandchild.SetParent(&child);
        grandchild.UpdateTransform(false);
        ASSERT_FALSE(parent.IsDirty());
        ASSERT_FALSE(grandchild.IsDirty());

        c.apply(parent);
        EXPECT_EQ(parent.IsDirty(), c.flags);
        EXPECT_EQ(child.IsDirty(), c.flags);
        EXPECT_EQ(grandchild.IsDirty(), c.flags);
    }
}

TEST(BasePositionableObjectTest, AlignmentSettersStoreTheirAxes)
{
    CBasePositionableObject node;
    node.SetAlignmentXY(SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_BOTTOM);
    EXPECT_EQ(node.GetAlignmentX(), SPRITE_ALIGNMENT_RIGHT);
    EXPECT_EQ(node.GetAlignmentY(), SPRITE_ALIGNMENT_BOTTOM);
    node.SetAlignmentX(SPRITE_ALIGNMENT_CUSTOM);
    node.SetAlignmentY(SPRITE_ALIGNMENT_TOP);
    EXPECT_EQ(node.GetAlignmentX(), SPRITE_ALIGNMENT_CUSTOM);
    EXPECT_EQ(node.GetAlignmentY(), SPRITE_ALIGNMENT_TOP);
}

// --- Transforms ---

TEST(BasePositionableObjectTest, ChildSitsInItsParentsScaledRotatedAndMovedFrame)
{
    // Scale acts first, then the rotation (clockwise on screen), then the translation.
    CBasePositionableObject parent, alongX, alongY;
    parent.SetXY(100.0f, 50.0f);
    parent.SetAngle(90.0f);
    parent.SetScale(2.0f, 3.0f);
    alongX.SetParent(&parent);
    alongX.SetXY(10.0f, 0.0f);
    alongY.SetParent(&parent);
    alongY.SetXY(0.0f, 5.0f);

    // (10, 0) → scaled (20, 0) → turned (0, 20) → moved (100, 70).
    ExpectNear(alongX.GetAbsoluteXYZ(), CVec3(100.0f, 70.0f, 0.0f));
    // (0, 5) → scaled (0, 15) → turned (−15, 0) → moved (85, 50).
    ExpectNear(alongY.GetAbsoluteXYZ(), CVec3(85.0f, 50.0f, 0.0f));
}

TEST(BasePositionableObjectTest, WorldMatrixComposesEveryAncestor)
{
    CBasePositionableObject root, middle, leaf;
    root.SetXY(10.0f, 0.0f);
    root.SetScale(2.0f, 2.0f);
    middle.SetParent(&root);
    middle.SetXY(5.0f, 0.0f);
    middle.SetAngle(-90.0f);
    leaf.SetParent(&middle);
    leaf.SetXY(3.0f, 0.0f);
    leaf.SetZ(7.0f);

    // Leaf (3, 0) turned −90° in the middle's frame is (0, −3); plus the middle's (5, 0) gives
    // (5, −3); the root doubles it to (10, −6) and moves it to (20, −6). Z stays out of the matrix.
    ExpectNear(leaf.GetAbsoluteXYZ(), CVec3(20.0f, -6.0f, 0.0f));
    ExpectNear(leaf.GetRelativeXYZ(&middle), CVec3(0.0f, -6.0f, 0.0f));
    ExpectNear(leaf.GetRelativeXYZ(nullptr), CVec3(20.0f, -6.0f, 0.0f));
}

TEST(BasePositionableObjectTest, RotationAndScaleAreLeftOutAtZeroAndOne)
{
    CBasePositionableObject node;
    node.SetXY(4.0f, 5.0f);
    node.UpdateTransform(false);
    CMatrix expected(1);
    expected.m[12] = 4.0f;
    expected.m[13] = 5.0f;
    EXPECT_EQ(node.GetTransform(), expected);
}

TEST(BasePositionableObjectTest, CleanNodesAreNotRebuilt)
{
    std::vector<std::string> trace;
    CTracedNode parent("parent", &trace), child("child", &trace);
    child.SetParent(&parent);

    child.Draw(false);
    EXPECT_EQ(parent.rebuilds, 1);
    EXPECT_EQ(child.rebuilds, 1);

    child.Draw(false);
    parent.Draw(true);
    EXPECT_EQ(parent.rebuilds, 1);
    EXPECT_EQ(child.rebuilds, 1);

    // Moving the child alone leaves the parent's matrix as it is.
    child.MoveX(1.0f);
    parent.Draw(true);
    EXPECT_EQ(parent.rebuilds, 1);
    EXPECT_EQ(child.rebuilds, 2);
    ExpectNear(child.GetAbsoluteXYZ(), CVec3(1.0f, 0.0f, 0.0f));
}

TEST(BasePositionableObjectTest, MovingAnAncestorRebuildsTheDirtyChainOnTheNextDrawOfADescendant)
{
    std::vector<std::string> trace;
    CTracedNode top("top", &trace), middle("middle", &trace), leaf("leaf", &trace), sibling("sibling", &trace);
    middle.SetParent(&top);
    leaf.SetParent(&middle);
    sibling.SetParent(&middle);
    top.UpdateTransform_r();
    ASSERT_EQ(top.rebuilds + middle.rebuilds + leaf.rebuilds + sibling.rebuilds, 4);

    top.SetXY(100.0f, 0.0f);
    EXPECT_TRUE(leaf.IsDirty());
    EXPECT_TRUE(sibling.IsDirty());

    leaf.Draw(false);
    EXPECT_EQ(top.rebuilds, 2);
    EXPECT_EQ(middle.rebuilds, 2);
    EXPECT_EQ(leaf.rebuilds, 2);
    EXPECT_EQ(sibling.rebuilds, 1); // flagged, rebuilt only when it is drawn
    EXPECT_TRUE(sibling.IsDirty());
    ExpectNear(leaf.GetAbsoluteXYZ(), CVec3(100.0f, 0.0f, 0.0f));
}

TEST(BasePositionableObjectTest, AlwaysDirtyNodesRebuildOnEveryUpdate)
{
    std::vector<std::string> trace;
    CTracedNode node("node", &trace);
    node.SetDefaultDirtyState(true);
    node.Draw(false);
    node.Draw(false);
    EXPECT_EQ(node.rebuilds, 2);
    EXPECT_TRUE(node.IsDirty());
}

TEST(BasePositionableObjectTest, DefaultDirtyStateSpreadsToChildrenAndOutlivesRemoval)
{
    CBasePositionableObject parent, existing, added, attached;
    existing.SetParent(&parent);
    parent.SetDefaultDirtyState(true);
    EXPECT_TRUE(existing.GetDefaultDirtyState());

    parent.AddChild(&added);
    attached.SetParent(&parent);
    EXPECT_TRUE(added.GetDefaultDirtyState());
    EXPECT_TRUE(attached.GetDefaultDirtyState());

    parent.RemoveChild(&added);
    attached.SetParent(nullptr);
    EXPECT_TRUE(added.GetDefaultDirtyState());
    EXPECT_TRUE(attached.GetDefaultDirtyState());
}

TEST(BasePositionableObjectTest, ScreenTransitionSetsAUniformScale)
{
    struct SCase
    {
        float value;
        bool allowNegative;
        float scale;
    };
    const SCase cases[] = {{-0.5f, false, 0.0f}, {-0.5f, true, -0.5f}, {0.75f, false, 0.75f}, {0.0f, true, 0.0f}};
    for (const SCase& c : cases)
    {
        CBasePositionableObject node;
        node.SetScreenTransition(c.value, c.allowNegative);
        EXPECT_EQ(node.GetScale(), CVec2(c.scale, c.scale)) << c.value << " " << c.allowNegative;
    }
}

// --- Concatenations ---

TEST(BasePositionableObjectTest, ConcatenationsSumPositionsAndAnglesAndMultiplyScales)
{
    CBasePositionableObject parent, child;
    parent.SetXYZ(CVec3(10.0f, 20.0f, 1.0f));
    parent.SetAngle(30.0f);
    parent.SetScale(2.0f, 2.0f);
    child.SetParent(&parent);
    child.SetXYZ(CVec3(5.0f, 5.0f, 2.0f));
    child.SetAngle(60.0f);
    child.SetScale(0.5f, 1.0f);

    // The parent's rotation and scale do not turn or stretch the sum.
    EXPECT_EQ(child.GetPosConcat(), CVec3(15.0f, 25.0f, 3.0f));
    EXPECT_EQ(child.GetXYConcat(), CVec2(15.0f, 25.0f));
    EXPECT_EQ(child.GetRotConcat(), 90.0f);
    EXPECT_EQ(child.GetScaleConcat(), CVec2(1.0f, 2.0f));

    // 4 points below the child's origin lie along its own x axis after a 90° turn.
    CVec2 point(15.0f, 29.0f);
    const CVec2 local = child.UntransformPoint(point);
    EXPECT_NEAR(local.x, 4.0f, 1e-5f);
    EXPECT_NEAR(local.y, 0.0f, 1e-5f);
    EXPECT_EQ(point, CVec2(15.0f, 29.0f));
}

TEST(BasePositionableObjectTest, VisibleConcatNeedsEveryAncestorVisible)
{
    CBasePositionableObject root, middle, leaf;
    middle.SetParent(&root);
    leaf.SetParent(&middle);
    EXPECT_TRUE(leaf.GetVisibleConcat());
    root.m_bVisible = false;
    EXPECT_FALSE(leaf.GetVisibleConcat());
    EXPECT_FALSE(middle.GetVisibleConcat());
}

// --- Tree ---

TEST(BasePositionableObjectTest, AddingAnExistingChildMovesItToTheEndButSetParentKeepsItsPlace)
{
    CBasePositionableObject parent, first, second;
    first.SetParent(&parent);
    second.SetParent(&parent);

    first.SetParent(&parent);
    EXPECT_EQ(ChildrenOf(parent), (Nodes{&first, &second}));

    parent.AddChild(&first);
    EXPECT_EQ(ChildrenOf(parent), (Nodes{&second, &first}));
    EXPECT_EQ(first.GetParent(), &parent);
}

TEST(BasePositionableObjectTest, SetParentMovesTheNodeFromItsOldParent)
{
    CBasePositionableObject first, second, child, other;
    child.SetParent(&first);
    other.SetParent(&second);
    child.UpdateTransform(false);
    child.SetParent(&second);

    EXPECT_TRUE(first.GetChildren().empty());
    EXPECT_EQ(ChildrenOf(second), (Nodes{&other, &child}));
    EXPECT_EQ(child.GetParent(), &second);
    EXPECT_TRUE(child.IsDirty());

    other.SetParent(nullptr);
    EXPECT_EQ(ChildrenOf(second), Nodes{&child});
    EXPECT_EQ(other.GetParent(), nullptr);
}

// A node placed under itself or its own descendant would make every later walk of the tree recurse
// for ever; the tree stays as it was.
TEST(BasePositionableObjectTest, CyclesAreRefusedWithALoggedAssertion)
{
    CBasePositionableObject root, middle, leaf;
    middle.SetParent(&root);
    leaf.SetParent(&middle);

    struct SCase
    {
        const char* what;
        std::function<void()> attach;
    };
    const SCase cases[] = {
        {"a node as its own child", [&] { leaf.AddChild(&leaf); }},
        {"the root under its grandchild", [&] { leaf.AddChild(&root); }},
        {"the parent under its child", [&] { middle.SetParent(&leaf); }},
        {"the root given its grandchild as parent", [&] { root.SetParent(&leaf); }},
    };
    for (const SCase& c : cases)
    {
        CCaptureLog log;
        c.attach();
        EXPECT_TRUE(log.HasLineContaining("A scene node cannot be placed under itself")) << c.what;
        EXPECT_EQ(root.GetParent(), nullptr) << c.what;
        EXPECT_EQ(middle.GetParent(), &root) << c.what;
        EXPECT_EQ(leaf.GetParent(), &middle) << c.what;
        EXPECT_EQ(ChildrenOf(root), Nodes{&middle}) << c.what;
        EXPECT_EQ(ChildrenOf(middle), Nodes{&leaf}) << c.what;
        EXPECT_TRUE(leaf.GetChildren().empty()) << c.what;
    }
    root.UpdateTransform_r(); // a walk of the whole tree ends
}

TEST(BasePositionableObjectTest, NullChildrenAreIgnored)
{
    CBasePositionableObject parent, child;
    child.SetParent(&parent);
    parent.AddChild(nullptr);
    parent.RemoveChild(nullptr);
    EXPECT_EQ(ChildrenOf(parent), Nodes{&child});
}

TEST(BasePositionableObjectTest, RemovingChildrenDetachesWithoutDeleting)
{
    std::vector<std::string> trace;
    CBasePositionableObject parent;
    CTracedNode a("a", &trace), b("b", &trace), c("c", &trace);
    a.SetParent(&parent);
    b.SetParent(&parent);
    c.SetParent(&parent);
    parent.UpdateTransform_r();

    parent.RemoveChild(&b);
    EXPECT_EQ(ChildrenOf(parent), (Nodes{&a, &c}));
    EXPECT_EQ(b.GetParent(), nullptr);
    EXPECT_TRUE(b.IsDirty());

    parent.RemoveChildren();
    EXPECT_TRUE(parent.GetChildren().empty());
    EXPECT_EQ(a.GetParent(), nullptr);
    EXPECT_EQ(c.GetParent(), nullptr);
    EXPECT_TRUE(a.IsDirty());
    EXPECT_TRUE(trace.empty());

    // The removed nodes can join another tree.
    a.SetParent(&b);
    EXPECT_EQ(ChildrenOf(b), Nodes{&a});
}

TEST(BasePositionableObjectTest, ProcessingVisitsEveryNodeDepthFirstInChildOrder)
{
    std::vector<std::string> trace;
    CTracedNode root("root", &trace), a("a", &trace), a1("a1", &trace), a2("a2", &trace), b("b", &trace);
    a.SetParent(&root);
    a1.SetParent(&a);
    a2.SetParent(&a);
    b.SetParent(&root);
    a.m_bVisible = false; // does not stop processing

    root.Process_r(SGameTime());
    EXPECT_EQ(trace, (std::vector<std::string>{"process root", "process a", "process a1", "process a2", "process b"}));
}

TEST(BasePositionableObjectTest, DrawingFollowsChildOrderAndSkipsHiddenSubtrees)
{
    std::vector<std::string> trace;
    CTracedNode root("root", &trace), a("a", &trace), a1("a1", &trace), b("b", &trace), c("c", &trace);
    a.SetParent(&root);
    a1.SetParent(&a);
    b.SetParent(&root);
    c.SetParent(&root);

    root.Draw(true);
    EXPECT_EQ(trace, (std::vector<std::string>{"draw root", "draw a", "draw a1", "draw b", "draw c"}));

    // Re-adding a child draws it last; a hidden node hides its subtree.
    trace.clear();
    root.AddChild(&a);
    b.m_bVisible = false;
    root.Draw(true);
    EXPECT_EQ(trace, (std::vector<std::string>{"draw root", "draw c", "draw a", "draw a1"}));

    trace.clear();
    root.Draw(false);
    EXPECT_EQ(trace, std::vector<std::string>{"draw root"});
}

TEST(BasePositionableObjectTest, HiddenNodesAreNotRebuiltByDrawing)
{
    std::vector<std::string> trace;
    CTracedNode root("root", &trace), child("child", &trace);
    child.SetParent(&root);
    child.m_bVisible = false;
    root.Draw(true);
    EXPECT_EQ(child.rebuilds, 0);
    EXPECT_TRUE(child.IsDirty());
}

TEST(BasePositionableObjectTest, ProcessingSurvivesAChildThatDetachesItself)
{
    struct CLeaving : public CBasePositionableObject
    {
        void Process(const SGameTime& /*time*/) override { SetParent(nullptr); }
    };
    std::vector<std::string> trace;
    CBasePositionableObject root;
    CLeaving leaving;
    CTracedNode after("after", &trace);
    leaving.SetParent(&root);
    after.SetParent(&root);

    root.Process_r(SGameTime());
    EXPECT_EQ(trace, std::vector<std::string>{"process after"});
    EXPECT_EQ(ChildrenOf(root), Nodes{&after});
}

// --- Type lookups ---

TEST(BasePositionableObjectTest, AncestorByTypeStartsAtTheParentAndAcceptsDerivedTypes)
{
    CWidget widget;
    CLabel label;
    CButton button;
    CBasePositionableObject leaf;
    label.SetParent(&widget);
    button.SetParent(&label);
    leaf.SetParent(&button);

    EXPECT_EQ(leaf.GetAncestorByType<CButton>(), &button);
    EXPECT_EQ(leaf.GetAncestorByType<CWidget>(), &button); // nearest, by derivation
    EXPECT_EQ(leaf.GetAncestorByType<CLabel>(), &label);
    EXPECT_EQ(button.GetAncestorByType<CWidget>(), &widget); // not itself
    EXPECT_EQ(widget.GetAncestorByType<CWidget>(), nullptr);
}

TEST(BasePositionableObjectTest, DescendantByTypeSearchesDepthFirstPreOrder)
{
    CBasePositionableObject root, first;
    CButton grandchild, second;
    CLabel deep;
    first.SetParent(&root);
    grandchild.SetParent(&first);
    deep.SetParent(&grandchild);
    second.SetParent(&root);

    EXPECT_EQ(root.GetDescendantByType<CButton>(), &grandchild);
    EXPECT_EQ(root.GetDescendantByType<CWidget>(), &grandchild);
    EXPECT_EQ(root.GetDescendantByType<CLabel>(), &deep);
    EXPECT_EQ(deep.GetDescendantByType<CButton>(), nullptr);

    grandchild.SetParent(nullptr);
    EXPECT_EQ(root.GetDescendantByType<CButton>(), &second);
}

// --- Lifetime ---

TEST(BasePositionableObjectTest, DeletedChildTakesItselfOutOfTheList)
{
    CBasePositionableObject parent, first, third;
    first.SetParent(&parent);
    auto* second = new CBasePositionableObject;
    second->SetParent(&parent);
    third.SetParent(&parent);

    delete second;
    EXPECT_EQ(ChildrenOf(parent), (Nodes{&first, &third}));
}

TEST(BasePositionableObjectTest, DestroyingANodeLeavesItsChildrenAsRoots)
{
    CBasePositionableObject parent, child, grandchild;
    grandchild.SetParent(&child);
    {
        CBasePositionableObject middle;
        middle.SetParent(&parent);
        child.SetParent(&middle);
        child.UpdateTransform(false);
    }
    EXPECT_TRUE(parent.GetChildren().empty());
    EXPECT_EQ(child.GetParent(), nullptr);
    EXPECT_TRUE(child.IsDirty());
    EXPECT_EQ(ChildrenOf(child), Nodes{&grandchild});
}

TEST(BasePositionableObjectTest, DeleteChildrenDeletesTheSubtreeDeepestFirst)
{
    std::vector<std::string> trace;
    CTracedNode root("root", &trace);
    auto* a = new CTracedNode("a", &trace);
    auto* a1 = new CTracedNode("a1", &trace);
    auto* b = new CTracedNode("b", &trace);
    a->SetParent(&root);
    a1->SetParent(a);
    b->SetParent(&root);

    root.DeleteChildren();
    EXPECT_EQ(trace, (std::vector<std::string>{"internal root", "internal a", "internal a1", "delete a1", "delete a",
                                               "internal b", "delete b"}));
    EXPECT_TRUE(root.GetChildren().empty());

    // The root is still usable.
    CBasePositionableObject later;
    later.SetParent(&root);
    EXPECT_EQ(ChildrenOf(root), Nodes{&later});
    later.SetParent(nullptr);
}

TEST(BasePositionableObjectTest, OwningAddChildAnswersTheNodeItTookOver)
{
    std::vector<std::string> trace;
    CBasePositionableObject parent, linked;
    linked.SetParent(&parent);
    auto made = std::make_unique<CTracedNode>("a", &trace);
    CTracedNode* const expected = made.get();

    CTracedNode* const answered = parent.AddChild(std::move(made));
    EXPECT_EQ(answered, expected);
    EXPECT_EQ(answered->GetParent(), &parent);
    EXPECT_TRUE(answered->IsOwnedByParent());
    EXPECT_FALSE(linked.IsOwnedByParent());
    EXPECT_EQ(ChildrenOf(parent), (Nodes{&linked, answered}));
    EXPECT_EQ(parent.AddChild(std::unique_ptr<CTracedNode>()), nullptr);
    EXPECT_TRUE(trace.empty());
    linked.SetParent(nullptr);
}

TEST(BasePositionableObjectTest, OwnedChildrenAreDeletedWithTheirParentAndLinkedOnesBecomeRoots)
{
    std::vector<std::string> trace;
    CTracedNode linked("linked", &trace);
    {
        CBasePositionableObject parent;
        CTracedNode* a = parent.AddChild(std::make_unique<CTracedNode>("a", &trace));
        a->AddChild(std::make_unique<CTracedNode>("a1", &trace));
        linked.SetParent(a);
        parent.AddChild(std::make_unique<CTracedNode>("b", &trace));
    }
    EXPECT_EQ(trace, (std::vector<std::string>{"delete a", "delete a1", "delete b"}));
    EXPECT_EQ(linked.GetParent(), nullptr);
    EXPECT_TRUE(linked.IsDirty());
}

TEST(BasePositionableObjectTest, DeleteChildrenDeletesOwnedChildrenOnce)
{
    std::vector<std::string> trace;
    {
        CBasePositionableObject parent;
        parent.AddChild(std::make_unique<CTracedNode>("a", &trace))
            ->AddChild(std::make_unique<CTracedNode>("a1", &trace));
        parent.DeleteChildren();
        EXPECT_TRUE(parent.GetChildren().empty());
    }
    EXPECT_EQ(trace, (std::vector<std::string>{"internal a", "internal a1", "delete a1", "delete a"}));
}

TEST(BasePositionableObjectTest, AReParentedOwnedNodeIsDeletedOnceByItsLastParent)
{
    struct SCase
    {
        const char* what;
        std::function<void(CBasePositionableObject& from, CBasePositionableObject& to, CTracedNode* node)> move;
    };
    const SCase cases[] = {
        {"taken and handed over",
         [](auto& from, auto& to, CTracedNode* node) { EXPECT_EQ(to.AddChild(from.TakeChild(node)), node); }},
        {"moved by SetParent", [](auto&, auto& to, CTracedNode* node) { node->SetParent(&to); }},
        {"moved by AddChild", [](auto&, auto& to, CTracedNode* node) { to.AddChild(node); }},
    };
    for (const SCase& c : cases)
    {
        std::vector<std::string> trace;
        auto to = std::make_unique<CTracedNode>("to", &trace);
        {
            CBasePositionableObject from;
            CTracedNode* node = from.AddChild(std::make_unique<CTracedNode>("node", &trace));
            c.move(from, *to, node);
            EXPECT_EQ(node->GetParent(), to.get()) << c.what;
            EXPECT_TRUE(node->IsOwnedByParent()) << c.what;
            EXPECT_TRUE(from.GetChildren().empty()) << c.what;
        }
        EXPECT_TRUE(trace.empty()) << c.what;
        to.reset();
        EXPECT_EQ(trace, (std::vector<std::string>{"delete to", "delete node"})) << c.what;
    }
}

TEST(BasePositionableObjectTest, DetachingAnOwnedNodeHandsItToWhoeverHoldsIt)
{
    struct SCase
    {
        const char* what;
        std::function<void(CBasePositionableObject& parent, CBasePositionableObject* node)> detach;
    };
    const SCase cases[] = {
        {"RemoveChild", [](auto& parent, auto* node) { parent.RemoveChild(node); }},
        {"RemoveChildren", [](auto& parent, auto*) { parent.RemoveChildren(); }},
        {"SetParent(null)", [](auto&, auto* node) { node->SetParent(nullptr); }},
    };
    for (const SCase& c : cases)
    {
        std::vector<std::string> trace;
        CTracedNode* node = nullptr;
        {
            CBasePositionableObject parent;
            node = parent.AddChild(std::make_unique<CTracedNode>("node", &trace));
            c.detach(parent, node);
            EXPECT_FALSE(node->IsOwnedByParent()) << c.what;
            EXPECT_EQ(node->GetParent(), nullptr) << c.what;
        }
        EXPECT_TRUE(trace.empty()) << c.what;
        delete node;
        EXPECT_EQ(trace, std::vector<std::string>{"delete node"}) << c.what;
    }
}

TEST(BasePositionableObjectTest, OnlyAnOwnedChildCanBeTaken)
{
    CBasePositionableObject parent, other, linked;
    linked.SetParent(&parent);
    CBasePositionableObject* owned = other.AddChild(std::make_unique<CBasePositionableObject>());

    struct SCase
    {
        const char* what;
        CBasePositionableObject* node;
    };
    const SCase cases[] = {
        {"a linked child", &linked}, {"another node's owned child", owned}, {"the node itself", &parent}};
    for (const SCase& c : cases)
    {
        CCaptureLog log;
        EXPECT_EQ(parent.TakeChild(c.node), nullptr) << c.what;
        EXPECT_TRUE(log.HasLineContaining("Only an owned child can be taken from its parent")) << c.what;
    }
    EXPECT_EQ(parent.TakeChild<CBasePositionableObject>(nullptr), nullptr);
    EXPECT_EQ(ChildrenOf(parent), Nodes{&linked});
    EXPECT_EQ(ChildrenOf(other), Nodes{owned});
    EXPECT_TRUE(owned->IsOwnedByParent());
    linked.SetParent(nullptr);
}

TEST(BasePositionableObjectTest, ARefusedOwnedChildIsDeletedAndAnswersNull)
{
    std::vector<std::string> trace;
    CBasePositionableObject leaf;
    auto root = std::make_unique<CTracedNode>("root", &trace);
    leaf.SetParent(root.get());

    CCaptureLog log;
    EXPECT_EQ(leaf.AddChild(std::move(root)), nullptr);
    EXPECT_TRUE(log.HasLineContaining("A scene node cannot be placed under itself"));
    EXPECT_EQ(trace, std::vector<std::string>{"delete root"});
    EXPECT_EQ(leaf.GetParent(), nullptr);
}

TEST(BasePositionableObjectTest, BaseHitTestLogsAndMisses)
{
    CCaptureLog log;
    CBasePositionableObject node;
    EXPECT_FALSE(node.HitTest(CVec2(0.0f, 0.0f), 1.0f));
    EXPECT_TRUE(log.HasLineEndingWith("Fallen into blank base HitTest(CVec2, float)"));
}

// A node with a payload that puts it in a larger size class than a plain node.
class CLargeNode : public CBasePositionableObject
{
public:
    char payload[512] = {};
};

// Nodes are deleted through their base (the scene deletes its children so): the block must go
// back as large as the whole node, or a later node of the larger class would be handed a block
// too small for it.
TEST(BasePositionableObjectTest, ADeletedNodeGivesItsWholeBlockToTheNextNodeOfItsSize)
{
    static_assert(sizeof(CLargeNode) <= CRecyclingAllocator::kLargestBlock);
    static_assert(sizeof(CLargeNode) / CRecyclingAllocator::kGranule >
                  sizeof(CBasePositionableObject) / CRecyclingAllocator::kGranule + 1);
    const struct
    {
        const char* name;
        bool large;     // the node deleted
        bool nextLarge; // the node made next
        bool reused;
    } cases[] = {
        {"large, then large", true, true, true},
        {"large, then plain", true, false, false},
        {"plain, then plain", false, false, true},
        {"plain, then large", false, true, false},
    };
    auto make = [](bool large) -> CBasePositionableObject*
    { return large ? new CLargeNode : new CBasePositionableObject; };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CBasePositionableObject* node = make(c.large);
        const void* block = node;
        delete node;
        CBasePositionableObject* next = make(c.nextLarge);
        EXPECT_EQ(static_cast<const void*>(next) == block, c.reused);
        delete next;
    }
}
} // namespace
