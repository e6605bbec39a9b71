/*
 * Draws each icon from a function that gives a point's signed distance to the icon's outline, in a
 * unit square with y pointing up. The icon functions build on a few basic shapes, joined with
 * Union and hollowed with Cut. Make picks the function by name, and Draw samples it once at each
 * texel's centre and turns the distance into alpha. No state is kept but the constant tables, so a
 * name gives the same image each time.
 */
#include "content/ProceduralIcons.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include "platform/core/Math.h"

namespace droplet {

namespace {

constexpr float PI = 3.14159265358979f;

// Signed distances in the unit square (negative inside), after the usual
// formulas for circles, rounded boxes, capsules and polygons.
float Circle(Vec2 p, Vec2 c, float r) { return glm::length(p - c) - r; }

// The radius rounds the corners inwards, so half stays the full half-size. At the centre of a box
// with half (0.29, 0.22) and radius 0.06, q is (-0.23, -0.16) and the result -0.16 - 0.06 = -0.22,
// the depth below the nearest side.
float Box(Vec2 p, Vec2 c, Vec2 half, float radius) {
    Vec2 q = glm::abs(p - c) - half + Vec2(radius);
    return glm::length(glm::max(q, Vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

float Segment(Vec2 p, Vec2 a, Vec2 b, float r) {
    Vec2 pa = p - a, ba = b - a;
    // The clamp keeps the nearest point between the ends, which makes the ends round. a and b must
    // differ, or this divides zero by zero.
    float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - r;
}

template <size_t N>
float Polygon(Vec2 p, const std::array<Vec2, N>& v) {
    // d holds the squared distance to the nearest edge so far, so one root at the end is enough.
    float d = glm::dot(p - v[0], p - v[0]);
    float s = 1.0f;
    for (size_t i = 0, j = N - 1; i < N; j = i, ++i) {
        Vec2 e = v[j] - v[i], w = p - v[i];
        Vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
        d = std::min(d, glm::dot(b, b));
        bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
        // The sign flips for each edge that a level ray from p crosses, so an odd count means
        // inside and the corners may run either way round. Pairing >= with < counts a corner level
        // with p once.
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

// A band of half-width t along the circle of radius r about c, between
// the angles from and to (radians, counter-clockwise), with round ends.
float Arc(Vec2 p, Vec2 c, float r, float t, float from, float to) {
    Vec2 d = p - c;
    // atan2 gives -PI to PI, and the loop only adds turns, so from must not lie below -PI. For a
    // band from -0.8 to 0.8, an angle of -0.5 stays and is inside, while -2 becomes 4.28 and is
    // measured to the ends.
    float a = std::atan2(d.y, d.x);
    while (a < from) a += 2 * PI;
    if (a <= to) return std::fabs(glm::length(d) - r) - t;
    Vec2 e0 = c + r * Vec2(std::cos(from), std::sin(from));
    Vec2 e1 = c + r * Vec2(std::cos(to), std::sin(to));
    return std::min(glm::length(p - e0), glm::length(p - e1)) - t;
}

float Union(float a, float b) { return std::min(a, b); }
// Negating b swaps its inside and outside, so max keeps what is in a and not in b. Order matters:
// a part joined after a cut can fill the hole again.
float Cut(float a, float b) { return std::max(a, -b); }

using Shape = std::function<float(Vec2)>;

// Alpha from a distance: a soft edge about a texel and a half wide.
float Coverage(float d) { return std::clamp(0.5f - d * ProceduralIcons::SIZE / 1.5f, 0.0f, 1.0f); }

// The colour stays white and only alpha is written. On an outline the distance is 0 and alpha 128;
// it is full from 0.75 texels inside and zero from 0.75 outside. An empty fade counts as 1
// everywhere.
TextureImage Draw(const Shape& shape, const std::function<float(Vec2)>& fade = nullptr) {
    const int n = ProceduralIcons::SIZE;
    TextureImage img;
    img.width = img.height = n;
    img.repeat = false;
    img.sprite = true;
    img.rgba.assign(static_cast<size_t>(n) * n * 4, 255);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            Vec2 p((x + 0.5f) / n, (y + 0.5f) / n);
            float a = Coverage(shape(p)) * (fade ? fade(p) : 1.0f);
            img.At(x, y)[3] = static_cast<uint8_t>(std::lround(std::clamp(a, 0.0f, 1.0f) * 255.0f));
        }
    return img;
}

float Lock(Vec2 p) {
    // The half ring ends at x = 0.5 ± 0.19, where the two legs take over and run down to 0.46,
    // below the body's top edge at 0.55, so no gap shows.
    float shackle = Arc(p, {0.5f, 0.56f}, 0.19f, 0.055f, 0.0f, PI);
    shackle = Union(shackle, Segment(p, {0.31f, 0.56f}, {0.31f, 0.46f}, 0.055f));
    shackle = Union(shackle, Segment(p, {0.69f, 0.56f}, {0.69f, 0.46f}, 0.055f));
    float body = Box(p, {0.5f, 0.33f}, {0.29f, 0.22f}, 0.06f);
    float keyhole = Union(Circle(p, {0.5f, 0.37f}, 0.055f), Segment(p, {0.5f, 0.37f}, {0.5f, 0.24f}, 0.025f));
    return Cut(Union(shackle, body), keyhole);
}

float Music(Vec2 p) {
    // Shrinking the x offset stretches the head sideways: its half-width is 0.1 / 0.85, about
    // 0.118, against a half-height of 0.1.
    auto head = [&](Vec2 c) { return Circle(Vec2((p.x - c.x) * 0.85f, p.y - c.y) + c, c, 0.1f); };
    float d = Union(head({0.3f, 0.24f}), head({0.7f, 0.32f}));
    d = Union(d, Segment(p, {0.38f, 0.26f}, {0.38f, 0.78f}, 0.035f));
    d = Union(d, Segment(p, {0.78f, 0.34f}, {0.78f, 0.86f}, 0.035f));
    d = Union(d, Segment(p, {0.38f, 0.76f}, {0.78f, 0.84f}, 0.065f));
    return d;
}

float Sound(Vec2 p) {
    float body = Box(p, {0.24f, 0.5f}, {0.09f, 0.12f}, 0.02f);
    float cone = Polygon(p, std::array<Vec2, 4>{Vec2(0.3f, 0.38f), Vec2(0.52f, 0.18f), Vec2(0.52f, 0.82f), Vec2(0.3f, 0.62f)});
    float d = Union(body, cone);
    // The waves span angles on both sides of zero, to the right of the cone. At mid-height they
    // cover x from 0.63 to 0.71 and from 0.77 to 0.85.
    d = Union(d, Arc(p, {0.5f, 0.5f}, 0.17f, 0.04f, -0.8f, 0.8f));
    d = Union(d, Arc(p, {0.5f, 0.5f}, 0.31f, 0.04f, -0.85f, 0.85f));
    return d;
}

float Gear(Vec2 p) {
    const Vec2 c(0.5f, 0.5f);
    float d = Circle(p, c, 0.28f);
    for (int i = 0; i < 8; ++i) {
        float a = i * PI / 4.0f;
        Vec2 dir(std::cos(a), std::sin(a));
        // Each tooth starts on the disc's rim, so it joins without a gap, and its round end
        // reaches 0.36 + 0.065 = 0.425 from the centre.
        d = Union(d, Segment(p, c + dir * 0.28f, c + dir * 0.36f, 0.065f));
    }
    return Cut(d, Circle(p, c, 0.12f));
}

float Share(Vec2 p) {
    const Vec2 a(0.7f, 0.76f), b(0.28f, 0.5f), c(0.7f, 0.24f);
    float d = Union(Circle(p, a, 0.12f), Union(Circle(p, b, 0.12f), Circle(p, c, 0.12f)));
    d = Union(d, Segment(p, a, b, 0.04f));
    return Union(d, Segment(p, b, c, 0.04f));
}

float Play(Vec2 p) {
    // Taking 0.03 off the distance moves the outline out by that much and rounds the corners; the
    // left side lands at x = 0.29.
    return Polygon(p, std::array<Vec2, 3>{Vec2(0.32f, 0.22f), Vec2(0.32f, 0.78f), Vec2(0.8f, 0.5f)}) - 0.03f;
}

float Arrow(Vec2 p) {
    return Union(Segment(p, {0.36f, 0.2f}, {0.66f, 0.5f}, 0.075f), Segment(p, {0.66f, 0.5f}, {0.36f, 0.8f}, 0.075f));
}

float Home(Vec2 p) {
    float roof = Polygon(p, std::array<Vec2, 3>{Vec2(0.1f, 0.5f), Vec2(0.5f, 0.88f), Vec2(0.9f, 0.5f)}) - 0.02f;
    float walls = Box(p, {0.5f, 0.33f}, {0.28f, 0.2f}, 0.03f);
    // The door reaches down to 0.12, just below the walls' foot at 0.13, so the cut is open at the
    // bottom.
    float door = Box(p, {0.5f, 0.24f}, {0.07f, 0.12f}, 0.02f);
    return Cut(Union(roof, walls), door);
}

float Store(Vec2 p) {
    float bag = Polygon(p, std::array<Vec2, 4>{Vec2(0.22f, 0.16f), Vec2(0.78f, 0.16f), Vec2(0.72f, 0.6f), Vec2(0.28f, 0.6f)}) -
                0.04f;
    // The handle's ends at y = 0.62 sink into the bag, whose top is at 0.6 + 0.04 = 0.64.
    float handle = Arc(p, {0.5f, 0.62f}, 0.13f, 0.035f, 0.0f, PI);
    return Union(Cut(bag, Circle(p, {0.5f, 0.68f}, 0.03f)), handle);
}

float Heart(Vec2 p) {
    float lobes = Union(Circle(p, {0.33f, 0.6f}, 0.19f), Circle(p, {0.67f, 0.6f}, 0.19f));
    // The upper corners lie just inside the lobes, about 0.185 from their centres against a radius
    // of 0.19, so the sides run on from the circles.
    float tip = Polygon(p, std::array<Vec2, 3>{Vec2(0.155f, 0.54f), Vec2(0.5f, 0.15f), Vec2(0.845f, 0.54f)});
    return Union(lobes, tip);
}

float Bubble(Vec2 p) {
    float body = Box(p, {0.5f, 0.58f}, {0.36f, 0.25f}, 0.12f);
    float tail = Polygon(p, std::array<Vec2, 3>{Vec2(0.26f, 0.4f), Vec2(0.2f, 0.14f), Vec2(0.46f, 0.36f)});
    float d = Union(body, tail);
    // Each dot is cut from the body and tail already joined.
    for (float x : {0.34f, 0.5f, 0.66f}) d = Cut(d, Circle(p, {x, 0.58f}, 0.045f));
    return d;
}

float Video(Vec2 p) {
    float screen = Box(p, {0.5f, 0.5f}, {0.38f, 0.27f}, 0.09f);
    float play = Polygon(p, std::array<Vec2, 3>{Vec2(0.42f, 0.36f), Vec2(0.42f, 0.64f), Vec2(0.64f, 0.5f)});
    return Cut(screen, play);
}

float Close(Vec2 p) {
    return Union(Segment(p, {0.26f, 0.26f}, {0.74f, 0.74f}, 0.07f), Segment(p, {0.26f, 0.74f}, {0.74f, 0.26f}, 0.07f));
}

// A rounded tile with a lock cut out of it: a locked level button.
float LockedTile(Vec2 p) {
    float tile = Box(p, {0.5f, 0.5f}, {0.48f, 0.48f}, 0.14f);
    Vec2 q = (p - Vec2(0.5f, 0.5f)) / 0.55f + Vec2(0.5f, 0.5f);  // the lock at 55 % size
    // Dividing p by 0.55 also enlarged the distances, so they are scaled back here to keep the
    // lock's edge as soft as the tile's. The keyhole, being outside the lock, stays solid.
    return Cut(tile, Lock(q) * 0.55f);
}

// Three quarters of a ring, from its tail on the right counter-clockwise
// to its head at the bottom, which leads when the ring turns
// counter-clockwise; the fade runs from the faint tail to the full head.
float Loading(Vec2 p) { return Arc(p, {0.5f, 0.5f}, 0.38f, 0.075f, 0.0f, 1.5f * PI); }
// Fade by angle about the centre: 0.15 at the tail, 0.575 halfway round at 0.75 PI, and 1 from the
// head at 1.5 PI on.
float LoadingFade(Vec2 p) {
    float a = std::atan2(p.y - 0.5f, p.x - 0.5f);
    if (a < 0.0f) a += 2 * PI;
    // The tail's cap dips below angle 0, which reads as nearly 2 PI and would come out at full
    // strength. The head's cap, just past 1.5 PI, stays under this limit and keeps full alpha.
    if (a > 1.75f * PI) a = 0.0f;  // the tail's round end
    return 0.15f + 0.85f * std::clamp(a / (1.5f * PI), 0.0f, 1.0f);
}

}  // namespace

// A name added here needs a shape in Make as well, or Make returns an empty image for it.
const std::vector<std::string>& ProceduralIcons::Names() {
    static const std::vector<std::string> names{"icon_lock",  "icon_music", "icon_sound", "icon_gear",  "icon_share",
                                                "icon_play",  "icon_arrow", "icon_home",  "icon_store", "icon_heart",
                                                "icon_bubble", "icon_video", "icon_close", "icon_loading", "tile_locked"};
    return names;
}

TextureImage ProceduralIcons::Make(const std::string& name) {
    static const std::pair<const char*, float (*)(Vec2)> shapes[] = {
        {"icon_lock", Lock},   {"icon_music", Music}, {"icon_sound", Sound},   {"icon_gear", Gear},
        {"icon_share", Share}, {"icon_play", Play},   {"icon_arrow", Arrow},   {"icon_home", Home},
        {"icon_store", Store}, {"icon_heart", Heart}, {"icon_bubble", Bubble}, {"icon_video", Video},
        {"icon_close", Close},   {"tile_locked", LockedTile},
    };
    // The one icon with a fade, so it is handled apart from the table, which holds only shapes.
    if (name == "icon_loading") return Draw(Loading, LoadingFade);
    for (const auto& [n, shape] : shapes)
        if (name == n) return Draw(shape);
    return TextureImage{};
}

}  // namespace droplet
