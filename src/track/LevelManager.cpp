/*
 * Builds the track from pooled copies of segment templates and lends pooled pieces to their spawn
 * points. Awake publishes Instance, which segments and spawn points read, so it has to run before
 * the first placement; Start checks the data and lays the opening stretch, and Update then adds at
 * the front and hides at the back. Both pools tell a free copy by its inactive object, so whoever
 * takes one must activate it before asking again. currentSpawn and y1 to y3 carry the track's end
 * from one placement to the next.
 */
#include "track/LevelManager.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/World.h"
#include "track/PieceSpawner.h"
#include "track/Segment.h"

namespace droplet {

namespace {

// A transition follows an ordinary segment when a draw from [1, 2] is
// below this many times the run's length so far.
constexpr float RUN_FACTOR = 0.5f;
constexpr float DRAW_MIN = 1.0f, DRAW_MAX = 2.0f;

const std::vector<Ref<Piece>> NO_PIECES;

const char* ListName(bool transition) { return transition ? "availableTransition" : "availableSegments"; }

const char* KindName(PieceType pt) {
    switch (pt) {
        case PieceType::fireBall: return "fireBall";
        case PieceType::clayWall: return "clayWall";
        default: return "none";
    }
}

// One lane in common is enough: a track ending at 0, 1, 0 accepts a template beginning at 2, 1, 3.
bool Matches(const Segment& s, int y1, int y2, int y3) { return s.beginY1 == y1 || s.BeginY2 == y2 || s.beginY3 == y3; }

// A copy of original that has not woken: the caller activates it.
GameObject* SleepingCopy(World& world, GameObject& original) {
    // Waking is held back until the copy is inactive, so its Awake does not run during Instantiate
    // but when the caller activates it, parented and in position.
    world.SuspendWake();
    GameObject* copy = world.Instantiate(original);
    if (copy) copy->SetActive(false);
    world.ResumeWake();
    return copy;
}

}  // namespace

void LevelManager::Awake() {
    Instance = this;
    cameraContainer = world().FindWithTag("MainCamera");
    currentSpawn = 0;
}

void LevelManager::Start() {
    std::vector<std::string> problems = Problems();
    if (!cameraContainer) problems.emplace_back("no object tagged MainCamera");
    if (!problems.empty()) {
        std::string text;
        for (const std::string& p : problems) text += (text.empty() ? "" : "; ") + p;
        Log::Write("LevelManager on '" + gameObject().PathName() + "': " + text + "; the track is not extended");
        stopped = true;
        return;
    }
    // Ten ordinary segments and one or two transitions, as a run ends on its fourth to sixth
    // segment; that stays below MAX_SEGMENTS_ON_SCREEN.
    for (int i = 0; i < INITIAL_SEGMENT; ++i) GenerationStep();
}

void LevelManager::Update() {
    if (stopped) return;
    const GameObject* camera = cameraContainer.Get();
    if (!camera) {
        Log::Write("LevelManager on '" + gameObject().PathName() + "': the main camera is gone; the track is not extended");
        stopped = true;
        return;
    }
    // With the track ending at 110, a camera at z 30 leaves 80 and a step runs; at z 20 exactly 90
    // are left and none does. currentSpawn is a local z, comparable with the camera's world z
    // because this object sits at the world origin.
    if (static_cast<float>(currentSpawn) - camera->transform().position().z < DISTANCE_BEFORE_SPAWN) GenerationStep();
    // A step can add two segments while a frame hides one, so the count may pass the limit: 14
    // becomes 16, is cut to 15 here, and the next frame cuts it again.
    if (amountOfActiveSegments >= MAX_SEGMENTS_ON_SCREEN) HideOldest();
}

void LevelManager::GenerationStep() {
    PlaceSegment(false);
    const float r = world().random.Range(DRAW_MIN, DRAW_MAX);
    // The count does not yet include the segment just placed. With 2 before it the bound is 1.0,
    // which no draw is below; with 3 it is 1.5, about half the draws; with 5 it is 2.5, above
    // every draw.
    if (r < static_cast<float>(continousSegments) * RUN_FACTOR) {
        continousSegments = 0;
        PlaceSegment(true);
    } else {
        ++continousSegments;
    }
}

void LevelManager::PlaceSegment(bool transition) {
    const std::vector<Ref<Segment>>& list = transition ? availableTransition : availableSegments;
    std::vector<int> matching;
    for (size_t i = 0; i < list.size(); ++i)
        if (const Segment* s = list[i].Get(); s && Matches(*s, y1, y2, y3)) matching.push_back(static_cast<int>(i));
    // The upper bound is exclusive, as k indexes matching. The draw is made even when nothing
    // matches; k is then ignored and template 0 taken.
    const int k = world().random.Range(0, static_cast<int>(matching.size()));
    const int id = matching.empty() ? 0 : matching[static_cast<size_t>(k)];

    Segment* copy = GetSegment(id, transition);
    if (!copy) return;
    y1 = copy->endY1;
    y2 = copy->endY2;
    y3 = copy->endY3;
    Transform& placed = copy->transform();
    placed.SetParent(&transform(), true);
    placed.SetLocalPosition(Vec3(0.0f, 0.0f, static_cast<float>(currentSpawn)));
    // A segment of length 20 placed at 40 makes the next one start at 60.
    currentSpawn += copy->length;
    ++amountOfActiveSegments;
    // Comes last, so that the segment wakes and its points take their pieces when it is already in
    // place.
    copy->Spawn();
}

void LevelManager::HideOldest() {
    // Placed segments move to the front, so the active ones fill the first amountOfActiveSegments
    // entries: with 15 active, index 14 is the oldest. Lowering the count then leaves the hidden
    // one in the free part behind them.
    Segment* oldest = segments[static_cast<size_t>(amountOfActiveSegments - 1)].Get();
    if (oldest) oldest->DeSpawn();
    --amountOfActiveSegments;
}

Segment* LevelManager::GetSegment(int id, bool transition) {
    for (size_t i = 0; i < segments.size(); ++i) {
        Segment* s = segments[i].Get();
        if (!s || s->SegId != id || s->transition != transition || s->gameObject().activeSelf()) continue;
        // Copied before the erase, which shifts the entries. The move to the front keeps the order
        // HideOldest counts on.
        Ref<Segment> found = segments[i];
        segments.erase(segments.begin() + static_cast<std::ptrdiff_t>(i));
        segments.insert(segments.begin(), found);
        return s;
    }
    const std::vector<Ref<Segment>>& list = transition ? availableTransition : availableSegments;
    if (id < 0 || id >= static_cast<int>(list.size())) return nullptr;
    Segment* original = list[static_cast<size_t>(id)].Get();
    if (!original) return nullptr;
    GameObject* made = SleepingCopy(world(), original->gameObject());
    Segment* copy = made ? made->GetComponent<Segment>() : nullptr;
    if (!copy) return nullptr;
    // The copy gets its list position and kind here, whatever its template holds, since the search
    // above matches on both.
    copy->SegId = id;
    copy->transition = transition;
    segments.insert(segments.begin(), copy);
    return copy;
}

Piece* LevelManager::getPiece(PieceType pt, int visualIndex) {
    for (const Ref<Piece>& ref : pieces) {
        Piece* p = ref.Get();
        // The kind and look compared are the copy's own, carried over from its template; nothing
        // sets them here, unlike a segment's id.
        if (p && p->type == pt && p->visualIndex == visualIndex && !p->gameObject().activeSelf()) return p;
    }
    const std::vector<Ref<Piece>>& list = PieceTemplates(pt);
    if (visualIndex < 0 || visualIndex >= static_cast<int>(list.size())) return nullptr;
    Piece* original = list[static_cast<size_t>(visualIndex)].Get();
    if (!original) return nullptr;
    GameObject* made = SleepingCopy(world(), original->gameObject());
    Piece* copy = made ? made->GetComponent<Piece>() : nullptr;
    if (copy) pieces.emplace_back(copy);
    return copy;
}

const std::vector<Ref<Piece>>& LevelManager::PieceTemplates(PieceType pt) const {
    if (pt == PieceType::fireBall) return fireBall;
    if (pt == PieceType::clayWall) return clayWall;
    return NO_PIECES;
}

std::vector<std::string> LevelManager::Problems() const {
    std::vector<std::string> problems;
    for (const PieceType kind : {PieceType::fireBall, PieceType::clayWall}) {
        const std::vector<Ref<Piece>>& list = PieceTemplates(kind);
        for (size_t i = 0; i < list.size(); ++i)
            if (!list[i]) problems.push_back(std::string(KindName(kind)) + " " + std::to_string(i) + " is not set");
    }
    for (const bool transition : {false, true}) {
        const std::vector<Ref<Segment>>& list = transition ? availableTransition : availableSegments;
        const std::string name = ListName(transition);
        if (list.empty()) problems.push_back(name + " is empty");
        for (size_t i = 0; i < list.size(); ++i) {
            const Segment* s = list[i].Get();
            const std::string where = name + " " + std::to_string(i);
            if (!s) {
                problems.push_back(where + " is not set");
                continue;
            }
            const std::string which = where + " ('" + s->gameObject().name + "')";
            if (s->length <= 0)
                problems.push_back(which + ": length is " + std::to_string(s->length) + "; it must be above 0");
            std::vector<PieceSpawner*> points;
            s->gameObject().GetComponentsInChildren(points, true);
            for (const PieceSpawner* point : points) {
                const std::string at = which + ", spawn point '" + point->gameObject().name + "'";
                if (point->type != PieceType::fireBall && point->type != PieceType::clayWall)
                    problems.push_back(at + ": its pieceType is none; it must be fireBall or clayWall");
                else if (PieceTemplates(point->type).empty())
                    problems.push_back(at + ": takes " + KindName(point->type) + ", but the " + KindName(point->type) +
                                       " list is empty");
            }
        }
    }
    return problems;
}

std::vector<std::string> LevelManager::PoolLeaks() const {
    std::vector<std::string> leaks;
    for (const PieceType kind : {PieceType::fireBall, PieceType::clayWall}) {
        const std::vector<Ref<Piece>>& list = PieceTemplates(kind);
        for (size_t i = 0; i < list.size(); ++i) {
            const Piece* p = list[i].Get();
            // Unset entries are left to Problems. A clayWall template at position 2 with
            // visualIndex 0 gives copies carrying 0, so a search for look 2 passes them over.
            if (!p || (p->type == kind && p->visualIndex == static_cast<int>(i))) continue;
            leaks.push_back(std::string(KindName(kind)) + " " + std::to_string(i) + " ('" + p->gameObject().name +
                            "') has pieceType " + KindName(p->type) + " and visualIndex " +
                            std::to_string(p->visualIndex) + "; its copies are never reused, so each placement makes " +
                            "a new one (set pieceType " + KindName(kind) + " and visualIndex " + std::to_string(i) + ")");
        }
    }
    return leaks;
}

void LevelManager::Bind(Reflect<LevelManager>& type) {
    DROPLET_STATIC(Instance);
    DROPLET_FIELD(SHOW_COLLIDER);
    DROPLET_FIELD(fireBall);
    DROPLET_FIELD(clayWall);
    DROPLET_FIELD(availableSegments);
    DROPLET_FIELD(availableTransition);
    DROPLET_STATE(cameraContainer);
    DROPLET_STATE(amountOfActiveSegments);
    DROPLET_STATE(continousSegments);
    DROPLET_STATE(currentSpawn);
    DROPLET_STATE(y1);
    DROPLET_STATE(y2);
    DROPLET_STATE(y3);
    DROPLET_STATE(pieces);
    DROPLET_STATE(segments);
    DROPLET_STATE(stopped);
    DROPLET_OP(GenerationStep);
}

}  // namespace droplet
