// The shipped interfaces (the menu, level 1's HUD and its three panels)
// laid out on the screens of phones and tablets, portrait and landscape,
// with and without notches: no two boxes overlap, everything keeps to the
// safe area, and every label fits its box on one line. Label extents come
// from the font's own measures, the way the renderer lays the glyphs out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Screen.h"
#include "platform/render/Font.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "run/LoseMessage.h"
#include "support/HeadlessWorld.h"

namespace droplet::test {
namespace {

struct ScreenShape {
    const char* name;
    int width, height;
    Vec4 insets;  // left, top, right, bottom, pixels
};

const ScreenShape SHAPES[] = {
    {"9x16 phone", 1080, 1920, Vec4(0)},
    {"9x19.5 phone with a notch", 1080, 2340, Vec4(0, 110, 0, 60)},
    {"9x19.5 phone", 1080, 2340, Vec4(0)},
    {"9x21 phone", 1080, 2520, Vec4(0, 96, 0, 48)},
    {"3x4 tablet", 1536, 2048, Vec4(0)},
    {"16x9 landscape phone", 1920, 1080, Vec4(0)},
    {"16x9 landscape with a side notch", 1920, 1080, Vec4(110, 0, 0, 50)},
    {"21x9 landscape phone", 2520, 1080, Vec4(120, 0, 120, 48)},
    {"4x3 landscape tablet", 2048, 1536, Vec4(0)},
};

constexpr float SLACK = 1.0f;  // pixels of rounding allowed at an edge

bool Overlap(const UiRect& a, const UiRect& b) {
    return a.min.x < b.max.x - SLACK && b.min.x < a.max.x - SLACK && a.min.y < b.max.y - SLACK &&
           b.min.y < a.max.y - SLACK;
}

bool Inside(const UiRect& inner, const UiRect& outer) {
    return inner.min.x >= outer.min.x - SLACK && inner.min.y >= outer.min.y - SLACK &&
           inner.max.x <= outer.max.x + SLACK && inner.max.y <= outer.max.y + SLACK;
}

float Area(const UiRect& r) { return r.width() * r.height(); }

std::string Where(const UiRect& r) {
    auto n = [](float v) { return std::to_string(static_cast<int>(std::lround(v))); };
    return "(" + n(r.min.x) + ", " + n(r.min.y) + ")-(" + n(r.max.x) + ", " + n(r.max.y) + ")";
}

std::string PathOf(const GameObject& o) {
    std::string path = o.name;
    for (const Transform* t = o.transform().parent(); t; t = t->parent()) path = t->gameObject().name + "/" + path;
    return path;
}

// A child that covers its parent whole (anchors 0..1 both ways): a backing
// or an overlay, not a box of its own.
bool Fills(const RectTransform& rt) { return rt.anchorMin == Vec2(0, 0) && rt.anchorMax == Vec2(1, 1); }

class ScreenShapesTest : public HeadlessWorld, public ::testing::WithParamInterface<ScreenShape> {
protected:
    static void SetUpTestSuite() {
        font = std::make_unique<Font>();
        ASSERT_TRUE(font->LoadFile(std::string(DROPLET_TEST_ASSETS) + "/fonts/DejaVuSans.ttf", 1024, 1024));
    }
    static void TearDownTestSuite() { font.reset(); }

    void SetUp() override {
        const ScreenShape& s = GetParam();
        const Vec4 in = s.insets;
        Screen::Set(s.width, s.height, 440.0f,
                    Vec4(in.x, in.w, static_cast<float>(s.width) - in.x - in.z,
                         static_cast<float>(s.height) - in.y - in.w));
    }
    void TearDown() override { Screen::Set(1080, 1920, 440.0f); }

    bool Load(int index) {
        if (!LoadScene(index)) return false;
        StepFrames(1);  // labels that their components fill at the start
        return true;
    }
    GameObject* Object(const std::string& path) {
        const size_t slash = path.find('/');
        GameObject* root = world().Find(path.substr(0, slash));
        if (!root || slash == std::string::npos) return root;
        Transform* t = root->transform().Find(path.substr(slash + 1));
        return t ? &t->gameObject() : nullptr;
    }
    void SetText(const std::string& path, const std::string& text) {
        GameObject* o = Object(path);
        ASSERT_NE(o, nullptr) << path;
        o->GetComponent<Text>()->text = text;
    }
    // Shows a panel as its animation would: the panel and everything in it.
    void Show(const std::string& panel) {
        GameObject* o = Object(panel);
        ASSERT_NE(o, nullptr) << panel;
        o->SetActive(true);
        for (Transform* child : o->transform().children()) child->gameObject().SetActive(true);
    }

    // The safe area as the canvas of `path` lays out in it.
    UiRect SafeRect(const std::string& canvasPath) {
        const Canvas* canvas = Object(canvasPath)->GetComponent<Canvas>();
        return canvas->rect();
    }

    // The active children of parent that are boxes of their own: each keeps
    // to the safe area, and no two overlap unless one holds the other.
    void ExpectBoxesApart(const std::string& parentPath, const UiRect& safe, std::vector<std::string>& problems) {
        GameObject* parent = Object(parentPath);
        ASSERT_NE(parent, nullptr) << parentPath;
        std::vector<std::pair<std::string, UiRect>> boxes;
        for (Transform* child : parent->transform().children()) {
            const GameObject& o = child->gameObject();
            const RectTransform* rt = o.GetComponent<RectTransform>();
            if (!o.activeInHierarchy() || !rt || Fills(*rt)) continue;
            boxes.emplace_back(PathOf(o), rt->screenRect());
        }
        for (size_t i = 0; i < boxes.size(); ++i) {
            const auto& [name, r] = boxes[i];
            if (!Inside(r, safe)) problems.push_back(name + " " + Where(r) + " leaves the safe area " + Where(safe));
            for (size_t j = i + 1; j < boxes.size(); ++j) {
                const auto& [other, q] = boxes[j];
                if (Overlap(r, q) && !Inside(r, q) && !Inside(q, r))
                    problems.push_back(name + " " + Where(r) + " overlaps " + other + " " + Where(q));
            }
        }
    }

    // Every visible label, laid out as the renderer lays it out: on one line
    // in its rectangle, no taller than it, its glyphs inside the smallest
    // image behind it and the safe area, clear of every label that says
    // something else, and not partly covered by an image drawn over it.
    void ExpectLabelsFit(const UiRect& safe, std::vector<std::string>& problems) {
        struct Label {
            std::string name, text;
            UiRect ink;
        };
        std::vector<std::pair<std::string, UiRect>> images;  // drawn so far, back to front
        std::vector<Label> labels;
        UiSystem::ForEachElement(world(), [&](const UiElement& e) {
            if (!(e.alpha * e.graphic->color.a > 0.0f)) return;
            const std::string name = PathOf(e.graphic->gameObject());
            if (dynamic_cast<const Image*>(e.graphic)) {
                // Drawn over the labels before it: a label may lie under an
                // overlay as a whole, never half under a box.
                for (const Label& l : labels)
                    if (Overlap(e.rect, l.ink) && !Inside(l.ink, e.rect))
                        problems.push_back(l.name + " \"" + l.text + "\" " + Where(l.ink) + " is half under " + name +
                                           " " + Where(e.rect));
                images.emplace_back(name, e.rect);
                return;
            }
            const auto* text = dynamic_cast<const Text*>(e.graphic);
            if (!text || text->text.empty()) return;
            const std::string what = name + " \"" + text->text + "\"";
            const float size = text->fontSize * e.scale.y;
            const float width = font->Measure(text->text, size);
            if (width > e.rect.width() + 0.5f)
                problems.push_back(what + " is " + std::to_string(static_cast<int>(width)) + " px wide in a " +
                                   std::to_string(static_cast<int>(e.rect.width())) + " px box");
            if (size > e.rect.height() + 0.5f)
                problems.push_back(what + " at " + std::to_string(static_cast<int>(size)) + " px in a " +
                                   std::to_string(static_cast<int>(e.rect.height())) + " px tall box");

            std::vector<GlyphQuad> quads;
            font->Layout(text->text, size, text->alignment, 0.0f, quads);
            if (quads.empty()) return;
            const float anchorX = text->alignment == TextAlign::Left    ? e.rect.min.x
                                  : text->alignment == TextAlign::Right ? e.rect.max.x
                                                                        : e.rect.center().x;
            const Vec2 anchor(anchorX, e.rect.center().y);
            UiRect ink{anchor + quads[0].min, anchor + quads[0].max};
            for (const GlyphQuad& q : quads) {
                ink.min = glm::min(ink.min, anchor + q.min);
                ink.max = glm::max(ink.max, anchor + q.max);
            }
            const std::pair<std::string, UiRect>* behind = nullptr;
            for (const auto& image : images)
                if (image.second.Contains(ink.center()) && (!behind || Area(image.second) < Area(behind->second)))
                    behind = &image;
            if (behind && !Inside(ink, behind->second))
                problems.push_back(what + " " + Where(ink) + " sticks out of " + behind->first + " " +
                                   Where(behind->second));
            if (!Inside(ink, safe)) problems.push_back(what + " " + Where(ink) + " leaves the safe area " + Where(safe));
            for (const Label& other : labels)
                if (other.text != text->text && Overlap(ink, other.ink))
                    problems.push_back(what + " " + Where(ink) + " runs into " + other.name + " \"" + other.text +
                                       "\" " + Where(other.ink));
            labels.push_back({name, text->text, ink});
        });
    }

    std::vector<std::string> Problems(const std::string& canvas, const std::vector<std::string>& containers) {
        std::vector<std::string> problems;
        const UiRect safe = SafeRect(canvas);
        ExpectBoxesApart(canvas, safe, problems);
        for (const std::string& c : containers) ExpectBoxesApart(c, safe, problems);
        ExpectLabelsFit(safe, problems);
        return problems;
    }

    static std::string Joined(const std::vector<std::string>& lines) {
        std::string out;
        for (const auto& l : lines) out += "\n  " + l;
        return out;
    }

    static inline std::unique_ptr<Font> font;
};

TEST_P(ScreenShapesTest, TheMenuFits) {
    ASSERT_TRUE(Load(0)) << Joined(log().Lines());
    const auto problems = Problems("MenuCanvas", {});
    EXPECT_TRUE(problems.empty()) << GetParam().name << Joined(problems);
}

// Each level's own hint and target fit the HUD (the levels of the menu's
// three sections, build indices 1 to 12).
TEST_P(ScreenShapesTest, EveryLevelsHudFits) {
    for (int level = 1; level <= 12; ++level) {
        ASSERT_TRUE(Load(level)) << level << Joined(log().Lines());
        const auto problems = Problems("HUD", {});
        EXPECT_TRUE(problems.empty()) << GetParam().name << ", level " << level << Joined(problems);
    }
}

TEST_P(ScreenShapesTest, TheHudFitsWithTheLongestCountsItShows) {
    ASSERT_TRUE(Load(1)) << Joined(log().Lines());
    struct Counts {
        const char* balls;
        const char* seconds;
    };
    for (Counts c : {Counts{"0", "20"}, Counts{"20", "Times Up"}, Counts{"19", "8"}}) {
        SetText("HUD/Score/Balls", c.balls);
        SetText("HUD/Countdown/Seconds", c.seconds);
        const auto problems = Problems("HUD", {});
        EXPECT_TRUE(problems.empty()) << GetParam().name << ", " << c.balls << " balls, " << c.seconds
                                      << Joined(problems);
    }
}

TEST_P(ScreenShapesTest, EveryPanelFitsOverTheHud) {
    ASSERT_TRUE(Load(1)) << Joined(log().Lines());
    // The pause panel; the death panel with each message a run of level 1
    // can end on and the highest score it can show; the win panel with
    // every ball and time to spare.
    Show("HUD/PausePanel");
    auto problems = Problems("HUD", {"HUD/PausePanel", "HUD/PausePanel/Panel"});
    EXPECT_TRUE(problems.empty()) << GetParam().name << ", pause panel" << Joined(problems);
    Object("HUD/PausePanel/Panel")->SetActive(false);
    Object("HUD/PausePanel/Dim")->SetActive(false);

    Show("HUD/DeathPanel");
    SetText("HUD/DeathPanel/Panel/Score", "95");
    for (int balls = 0; balls < 20; ++balls) {
        SetText("HUD/DeathPanel/Panel/Subtitle", LoseMessage::For(balls, 20));
        problems = Problems("HUD", {"HUD/DeathPanel", "HUD/DeathPanel/Panel"});
        EXPECT_TRUE(problems.empty()) << GetParam().name << ", death panel at " << balls << " balls"
                                      << Joined(problems);
    }
    Object("HUD/DeathPanel/Panel")->SetActive(false);
    Object("HUD/DeathPanel/Dim")->SetActive(false);

    Show("HUD/WinPanel");
    SetText("HUD/WinPanel/Panel/Score", "130");
    problems = Problems("HUD", {"HUD/WinPanel", "HUD/WinPanel/Panel"});
    EXPECT_TRUE(problems.empty()) << GetParam().name << ", win panel" << Joined(problems);
}

INSTANTIATE_TEST_SUITE_P(Shapes, ScreenShapesTest, ::testing::ValuesIn(SHAPES), [](const auto& tested) {
    std::string name = tested.param.name;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
});

// The same checks see what players saw before the canvases expanded: on a
// tall phone, a canvas that keeps the geometric mean of the two ratios is
// too narrow for the HUD's top row.
class ScreenShapesCheckTest : public ScreenShapesTest {};

TEST_P(ScreenShapesCheckTest, SeeTheBallCountRunUnderTheTimer) {
    ASSERT_TRUE(Load(1)) << Joined(log().Lines());
    Canvas* hud = Object("HUD")->GetComponent<Canvas>();
    hud->screenMatchMode = Canvas::ScreenMatchMode::MatchWidthOrHeight;
    hud->matchWidthOrHeight = 0.5f;
    const std::string all = Joined(Problems("HUD", {}));
    EXPECT_NE(all.find("\n  Level/HUD/Score ("), std::string::npos) << all;
    EXPECT_NE(all.find(") overlaps Level/HUD/Countdown ("), std::string::npos) << all;
    EXPECT_NE(all.find("\"/ 26\""), std::string::npos) << "the target label is cut" << all;
}

INSTANTIATE_TEST_SUITE_P(TallPhone, ScreenShapesCheckTest,
                         ::testing::Values(ScreenShape{"9x19.5 phone", 1080, 2340, Vec4(0)}));

}  // namespace
}  // namespace droplet::test
