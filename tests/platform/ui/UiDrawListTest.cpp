/*
 * Builds UI trees, has UiSystem flatten them into a UiDrawList and compares the order, colours and
 * geometry of the items. Named labels the images and Order reads the labels back, so a whole list
 * can be compared as strings. Build returns a snapshot, so a test that changes the scene must call
 * it again to see the effect. The last test goes through UiSystem::Attach instead and checks when
 * in the frame the list is handed over.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "UiFixture.h"

namespace droplet {
namespace {

constexpr float EPS = 1e-4f;

// Checks each channel by itself, so a failure names the one that is off.
void ExpectColor(const Color& actual, const Color& expected, const std::string& what) {
    EXPECT_NEAR(actual.r, expected.r, EPS) << what << " r";
    EXPECT_NEAR(actual.g, expected.g, EPS) << what << " g";
    EXPECT_NEAR(actual.b, expected.b, EPS) << what << " b";
    EXPECT_NEAR(actual.a, expected.a, EPS) << what << " a";
}

class UiDrawListTest : public test::UiFixture {
protected:
    UiDrawList Build() {
        UiDrawList list;
        list.items.push_back({});  // the list is replaced, not appended to
        UiSystem::BuildDrawList(world(), list);
        return list;
    }
    // Images get their object's name as sprite, so items say who they are.
    Image* Named(GameObject* parent, const std::string& name, Vec2 centre = {540, 960}, Vec2 size = {100, 100}) {
        Image* image = MakeImage(parent, name, centre, size);
        image->sprite = name;
        return image;
    }
    // Text items get a prefix, so a label can't be mistaken for an image whose sprite has the same
    // name.
    static std::vector<std::string> Order(const UiDrawList& list) {
        std::vector<std::string> out;
        for (const UiDrawItem& item : list.items)
            out.push_back(item.kind == UiDrawItem::Kind::Quad ? item.quad.sprite : "text:" + item.text.text);
        return out;
    }
};

TEST_F(UiDrawListTest, BackToFrontParentsBeforeChildrenSiblingsInOrderCanvasesBySortOrder) {
    // Front is made first yet sorts higher, so drawing in creation order would fail the first
    // check.
    GameObject* front = MakeCanvas("Front");
    front->GetComponent<Canvas>()->sortOrder = 5;
    GameObject* back = MakeCanvas("Back");
    Image* panel = Named(back, "panel");
    Named(&panel->gameObject(), "panelChild");
    Named(back, "second");
    Named(front, "overlay");
    // Created last of all, but as a child of panel it is drawn with panel's subtree, ahead of
    // "second".
    auto* label = world().CreateGameObject("Label", &panel->transform())->AddComponent<Text>();
    label->text = "hello";

    EXPECT_EQ(Order(Build()), (std::vector<std::string>{"panel", "panelChild", "text:hello", "second", "overlay"}));

    // Reordering siblings reorders drawing; sort order beats creation order.
    panel->transform().SetAsLastSibling();
    // This is below Back's untouched sort order, so "overlay" moves from last to first.
    front->GetComponent<Canvas>()->sortOrder = -1;
    EXPECT_EQ(Order(Build()), (std::vector<std::string>{"overlay", "second", "panel", "panelChild", "text:hello"}));
}

TEST_F(UiDrawListTest, InactiveObjectsDisabledGraphicsAndEmptyShapesAreLeftOut) {
    GameObject* canvas = MakeCanvas();
    Image* hiddenParent = Named(canvas, "hiddenParent");
    // Active in itself; it has to drop out because its parent is inactive.
    Named(&hiddenParent->gameObject(), "underHidden");
    hiddenParent->gameObject().SetActive(false);
    Named(canvas, "disabled")->SetEnabled(false);
    Named(canvas, "shown");
    // Zero height leaves no area to draw.
    Named(canvas, "flat", {540, 960}, {100, 0});
    Image* empty = Named(canvas, "emptyFill");
    empty->type = Image::Type::Filled;
    // A filled image shows only the share given by fillAmount, and at 0 nothing is left.
    empty->fillAmount = 0.0f;
    world().CreateGameObject("EmptyText", &canvas->transform())->AddComponent<Text>();
    GameObject* off = MakeCanvas("OffCanvas");
    Named(off, "onDisabledCanvas");
    // Only the Canvas component is turned off; its object and the image under it stay active.
    off->GetComponent<Canvas>()->SetEnabled(false);

    EXPECT_EQ(Order(Build()), (std::vector<std::string>{"shown"}));
}

TEST_F(UiDrawListTest, ColoursMultiplyStateTintAndGroupAlphas) {
    GameObject* canvas = MakeCanvas();
    auto* outer = canvas->AddComponent<CanvasGroup>();
    outer->alpha = 0.5f;
    Image* panel = Named(canvas, "panel");
    panel->color = {1, 0.5f, 0.25f, 0.8f};
    auto* inner = panel->gameObject().AddComponent<CanvasGroup>();  // applies to the panel itself too
    // Group alphas multiply down the tree: 0.5 from the canvas and 0.5 here give 0.25 for both the
    // panel and its child.
    inner->alpha = 0.5f;
    Image* child = Named(&panel->gameObject(), "child");
    child->color = {0.2f, 0.4f, 0.6f, 1};
    child->SetStateTint({0.5f, 0.5f, 0.5f, 0.5f});
    // Alpha 0 drops the item, so the indices below run panel, child, plain, ungrouped.
    Image* gone = Named(canvas, "transparent");
    gone->color.a = 0.0f;
    Named(canvas, "plain");
    auto* disabledGroup = Named(canvas, "ungrouped")->gameObject().AddComponent<CanvasGroup>();
    disabledGroup->alpha = 0.0f;
    disabledGroup->SetEnabled(false);  // a disabled group changes nothing

    UiDrawList list = Build();
    ASSERT_EQ(Order(list), (std::vector<std::string>{"panel", "child", "plain", "ungrouped"}));
    ExpectColor(list.items[0].quad.color, {1, 0.5f, 0.25f, 0.8f * 0.25f}, "panel");
    // Colour times state tint, channel by channel: red is 0.2 * 0.5 = 0.1. Alpha is 1 * 0.5 from
    // the tint, then 0.25 from the groups, which gives 0.125.
    ExpectColor(list.items[1].quad.color, {0.1f, 0.2f, 0.3f, 0.5f * 0.25f}, "child");
    ExpectColor(list.items[2].quad.color, {1, 1, 1, 0.5f}, "plain");
    // Only the canvas group's 0.5 counts; had the disabled group applied, its alpha of 0 would
    // have removed the item.
    ExpectColor(list.items[3].quad.color, {1, 1, 1, 0.5f}, "ungrouped");

    // Tintables: an animator fading the group or recolouring an image.
    static_cast<Tintable*>(outer)->SetTint({0, 0, 0, 1});
    // Replaces the image's own colour and leaves its state tint of 0.5 in place.
    static_cast<Tintable*>(child)->SetTint({1, 1, 1, 1});
    list = Build();
    EXPECT_NEAR(outer->alpha, 1.0f, EPS);
    // Alpha is 0.5 from the state tint, 1 from the outer group and 0.5 from the inner one, so
    // 0.25. The other channels stay at 0.5 because the group takes only the alpha of its tint, not
    // the black.
    ExpectColor(list.items[1].quad.color, {0.5f, 0.5f, 0.5f, 0.25f}, "child after tints");

    outer->alpha = 0.0f;
    EXPECT_TRUE(Build().items.empty());
}

TEST_F(UiDrawListTest, ItemsCarryTheirRectanglesSpritesFillsAndText) {
    Screen::Set(720, 1280, 440.0f);  // scale 2/3
    GameObject* canvas = MakeCanvas();
    Image* bar = Named(canvas, "bar", {540, 960}, {600, 60});
    bar->type = Image::Type::Filled;
    bar->fillAmount = 0.25f;
    Image* over = Named(canvas, "overfull", {540, 300}, {300, 30});
    over->type = Image::Type::Filled;
    over->fillAmount = 3.0f;  // clamps to the whole image
    // Stretched across the canvas's top edge with its pivot at the top: it starts 60 units down
    // and is 120 tall, so it covers 60 to 180 units below the edge.
    RectTransform* labelRect = MakeRect(canvas, "Label", {0, 1}, {1, 1}, {0.5f, 1}, {0, -60}, {0, 120});
    auto* label = labelRect->gameObject().AddComponent<Text>();
    label->text = "SCORE";
    label->fontSize = 48;
    label->alignment = TextAlign::Right;
    label->color = {1, 1, 0, 1};

    UiDrawList list = Build();
    ASSERT_EQ(list.items.size(), 3u);
    const float s = 2.0f / 3.0f;
    const UiQuad& q = list.items[0].quad;
    // At 2/3 scale the bar is 400 px wide and centred on 360, so it starts at 160 and a quarter
    // fill ends at 160 + 100 = 260. The tolerance here comes to 0.1 px.
    EXPECT_NEAR(q.min.x, 360 - 200, EPS * 1000);
    EXPECT_NEAR(q.max.x, 360 - 200 + 400 * 0.25f, EPS * 1000);
    EXPECT_NEAR(q.max.y - q.min.y, 40, EPS * 1000);
    // The texture range is cut along with the quad, so the sprite is cropped and not squeezed.
    EXPECT_NEAR(q.uvMax.x, 0.25f, EPS);
    EXPECT_NEAR(q.uvMin.x, 0.0f, EPS);
    EXPECT_EQ(q.sprite, "bar");
    EXPECT_NEAR(list.items[1].quad.max.x - list.items[1].quad.min.x, 300 * s, 1e-3f);
    EXPECT_NEAR(list.items[1].quad.uvMax.x, 1.0f, EPS);

    ASSERT_EQ(list.items[2].kind, UiDrawItem::Kind::Text);
    const UiText& t = list.items[2].text;
    EXPECT_EQ(t.text, "SCORE");
    EXPECT_NEAR(t.fontSize, 48 * s, 1e-3f);
    EXPECT_EQ(t.align, TextAlign::Right);
    ExpectColor(t.color, {1, 1, 0, 1}, "label");
    EXPECT_NEAR(t.min.x, 0, 1e-3f);
    EXPECT_NEAR(t.max.x, 720, 1e-3f);
    // 60 and 180 units times 2/3 are 40 and 120 px, so the top is at 1240 and the bottom at 1160.
    EXPECT_NEAR(t.max.y, 1280 - 60 * s, 1e-3f);
    EXPECT_NEAR(t.min.y, 1280 - 180 * s, 1e-3f);
}

// Both callbacks append to one events list, so its order shows whether the UI list arrives ahead
// of the draw stage within each frame.
TEST_F(UiDrawListTest, AttachedToTheWorldTheListIsHandedOnEveryFrameBeforeDrawing) {
    GameObject* canvas = MakeCanvas();
    Image* image = Named(canvas, "first");
    std::vector<std::string> events;
    UiSystem::Attach(world(), [&events](const UiDrawList& list) {
        std::string names;
        for (const std::string& item : Order(list)) names += item + ";";
        events.push_back("ui " + names);
    });
    world().stages.Set(FrameStage::PresentRender, [&events] { events.push_back("draw"); });

    StepFrames(1);
    // Changing the scene between frames shows that the list is built afresh: the second frame must
    // name only the new image.
    image->gameObject().SetActive(false);
    Named(canvas, "second");
    StepFrames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"ui first;", "draw", "ui second;", "draw"}));
}

}  // namespace
}  // namespace droplet
