#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/render/MeshRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "support/HeadlessWorld.h"
#include "track/LevelManager.h"
#include "track/Piece.h"
#include "track/PieceSpawner.h"
#include "track/Segment.h"

namespace droplet::test {
namespace {

using Heights = std::array<int, 3>;

// A generator at the origin with templates made in code under a hidden,
// inactive holder (as scene files keep them) and a main camera whose z the
// test sets. Templates are added before the first frame, when the
// generator's Start reads them.
class LevelManagerTest : public HeadlessWorld {
protected:
    LevelManagerTest() { Build(); }

    void Build(uint32_t seed = 1) {
        ResetWorld(seed);
        camera = world().CreateGameObject("Main Camera");
        camera->tag = "MainCamera";
        holder = world().CreateGameObject("Templates");
        holder->hidden = true;
        holder->SetActive(false);
        generator = world().CreateGameObject("Track")->AddComponent<LevelManager>();
    }

    // A segment template; each spawn point is a child with a marker mesh.
    Segment* AddSegment(bool transition, int length, Heights begin = {0, 0, 0}, Heights end = {0, 0, 0},
                        const std::vector<PieceType>& points = {}) {
        auto& list = transition ? generator->availableTransition : generator->availableSegments;
        GameObject* o = world().CreateGameObject((transition ? "T" : "S") + std::to_string(list.size()),
                                                 &holder->transform());
        auto* s = o->AddComponent<Segment>();
        s->length = length;
        s->beginY1 = begin[0];
        s->BeginY2 = begin[1];
        s->beginY3 = begin[2];
        s->endY1 = end[0];
        s->endY2 = end[1];
        s->endY3 = end[2];
        for (size_t i = 0; i < points.size(); ++i) {
            GameObject* p = world().CreateGameObject("Point " + std::to_string(i), &o->transform());
            p->transform().SetLocalPosition(Vec3(static_cast<float>(i) * 3.0f - 3.0f, 1.0f, 2.0f));
            p->AddComponent<PieceSpawner>()->type = points[i];
            world().CreateGameObject("Marker", &p->transform())->AddComponent<MeshRenderer>();
        }
        list.emplace_back(s);
        return s;
    }

    // A piece template of a kind, appended to that kind's list with its
    // position as visualIndex.
    Piece* AddPiece(PieceType kind, Vec3 localPosition = {0, 0.8f, 0}) {
        auto& list = kind == PieceType::fireBall ? generator->fireBall : generator->clayWall;
        GameObject* o = world().CreateGameObject("Piece " + std::to_string(list.size()), &holder->transform());
        o->transform().SetLocalPosition(localPosition);
        auto* p = o->AddComponent<Piece>();
        p->type = kind;
        p->visualIndex = static_cast<int>(list.size());
        list.emplace_back(p);
        return p;
    }

    // The usual small set: two ordinary templates and one transition, all
    // flat, one spawn point of each kind on the ordinary ones.
    void AddFlatSet(int length = 10, int transitionLength = 3) {
        AddPiece(PieceType::clayWall);
        AddPiece(PieceType::fireBall);
        AddSegment(false, length, {0, 0, 0}, {0, 0, 0}, {PieceType::clayWall, PieceType::fireBall});
        AddSegment(false, length, {0, 0, 0}, {0, 0, 0}, {PieceType::fireBall});
        AddSegment(true, transitionLength);
    }

    void CameraTo(float z) { camera->transform().SetPosition(Vec3(0, 3, z)); }

    // The active copies, newest first, as the pool's front holds them.
    std::vector<Segment*> Front() const {
        std::vector<Segment*> out;
        for (int i = 0; i < generator->amountOfActiveSegments; ++i)
            out.push_back(generator->segments[static_cast<size_t>(i)].Get());
        return out;
    }

    GameObject* camera = nullptr;
    GameObject* holder = nullptr;
    LevelManager* generator = nullptr;
};

// Checks the pool invariant: the first amountOfActiveSegments entries are
// the active copies, newest first and laid end to end; every later entry is
// hidden.
void ExpectPoolInvariant(const LevelManager& g) {
    const int active = g.amountOfActiveSegments;
    ASSERT_LE(active, static_cast<int>(g.segments.size()));
    for (size_t i = 0; i < g.segments.size(); ++i) {
        const Segment* s = g.segments[i].Get();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->gameObject().activeSelf(), static_cast<int>(i) < active) << "pool entry " << i;
        if (static_cast<int>(i) + 1 < active) {
            const Segment* older = g.segments[i + 1].Get();
            EXPECT_FLOAT_EQ(s->transform().localPosition().z,
                            older->transform().localPosition().z + static_cast<float>(older->length))
                << "active entries " << i << " and " << i + 1 << " are not end to end";
        }
    }
    if (active > 0) {
        const Segment* newest = g.segments[0].Get();
        EXPECT_FLOAT_EQ(newest->transform().localPosition().z + static_cast<float>(newest->length),
                        static_cast<float>(g.currentSpawn));
    }
}

TEST_F(LevelManagerTest, StartFillsTheTrackAndHidingBeginsAtFifteenActive) {
    AddFlatSet();
    CameraTo(-1000.0f);  // far behind: only the initial fill
    StepFrames(1);
    // Ten ordinary segments; a transition after the fourth or fifth of each
    // run (a sixth only on a draw of exactly 2), so two transitions.
    EXPECT_EQ(generator->amountOfActiveSegments, 12);
    int transitions = 0;
    for (const Segment* s : Front()) transitions += s->transition ? 1 : 0;
    EXPECT_EQ(transitions, 2);
    ExpectPoolInvariant(*generator);
    StepFrames(5);
    EXPECT_EQ(generator->amountOfActiveSegments, 12) << "the camera is far behind; nothing more is placed";
}

TEST_F(LevelManagerTest, ThePoolInvariantHoldsOverManyStepsWithOneStepAndOneHideAtMostPerFrame) {
    // Ordinary segments are 10 long and transitions 3, so the growth of
    // currentSpawn in a frame says what was placed: 0, 10 or 10 + 3.
    AddFlatSet(10, 3);
    StepFrames(1);
    for (int frame = 0; frame < 3000; ++frame) {
        SCOPED_TRACE(frame);
        // Now and then the camera leaps far ahead, so that a frame could
        // want many steps.
        CameraTo(frame % 500 == 250 ? static_cast<float>(generator->currentSpawn) + 400.0f
                                    : static_cast<float>(frame) * 2.0f);
        const int spawnBefore = generator->currentSpawn;
        const int activeBefore = generator->amountOfActiveSegments;
        StepFrames(1);
        const int grown = generator->currentSpawn - spawnBefore;
        ASSERT_TRUE(grown == 0 || grown == 10 || grown == 13) << "grew by " << grown;
        const int placed = grown == 0 ? 0 : (grown == 10 ? 1 : 2);
        const int hidden = activeBefore + placed - generator->amountOfActiveSegments;
        ASSERT_GE(hidden, 0);
        ASSERT_LE(hidden, 1);
        // Hiding begins at 15: a frame that places one segment ends with at
        // most 14 active, one that places two with at most 15.
        ASSERT_LE(generator->amountOfActiveSegments, placed == 2 ? 15 : 14);
        ExpectPoolInvariant(*generator);
        if (HasFatalFailure()) return;
    }
}

TEST_F(LevelManagerTest, RunsOfOrdinarySegmentsAreFourToSixLong) {
    std::set<int> lengths;
    for (uint32_t seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE(seed);
        Build(seed);
        AddFlatSet();
        int run = 0;
        for (int step = 0; step < 150; ++step) {
            generator->GenerationStep();
            ++run;
            if (!generator->segments[0]->transition) continue;
            EXPECT_GE(run, 4);
            EXPECT_LE(run, 6);
            lengths.insert(run);
            run = 0;
        }
        EXPECT_LE(run, 6) << "no transition after the sixth";
    }
    EXPECT_TRUE(lengths.count(4) && lengths.count(5)) << "runs of four and of five both happen";
}

TEST_F(LevelManagerTest, ASegmentIsDrawnAmongTemplatesThatMeetTheTrackInOneLane) {
    struct Case {
        const char* what;
        Heights track;                 // the end heights before the draw
        std::vector<Heights> begins;   // of the ordinary templates, ids 0, 1, ...
        std::set<int> drawn;           // every id the draws may take, each taken
    };
    const Case cases[] = {
        {"one equal lane is enough", {0, 0, 0}, {{1, 1, 1}, {0, 2, 2}, {2, 2, 0}, {3, 0, 3}}, {1, 2, 3}},
        {"all equal", {1, 2, 3}, {{1, 2, 3}, {0, 0, 0}}, {0}},
        {"only the middle lane of one template", {0, 1, 0}, {{1, 0, 1}, {1, 1, 1}, {2, 0, 2}}, {1}},
        {"no match takes id 0", {5, 5, 5}, {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}}, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Build();
        AddSegment(true, 3);
        for (const Heights& b : c.begins) AddSegment(false, 10, b, {9, 9, 9});
        std::set<int> seen;
        for (int draw = 0; draw < 200; ++draw) {
            generator->y1 = c.track[0];
            generator->y2 = c.track[1];
            generator->y3 = c.track[2];
            generator->continousSegments = 0;  // no transition after this one
            generator->GenerationStep();
            seen.insert(generator->segments[0]->SegId);
            EXPECT_FALSE(generator->segments[0]->transition);
        }
        EXPECT_EQ(seen, c.drawn);
        // The track now ends where the last copy ends.
        EXPECT_EQ(std::make_tuple(generator->y1, generator->y2, generator->y3), std::make_tuple(9, 9, 9));
    }
}

TEST_F(LevelManagerTest, GetSegmentReusesTheFreeCopyOfTheSameIdAndKindNearestTheFront) {
    AddSegment(false, 10);
    AddSegment(false, 10);
    AddSegment(true, 3);
    Segment* a = generator->GetSegment(0, false);
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(a->gameObject().activeSelf()) << "a new copy waits for its placement";
    a->Spawn();
    Segment* b = generator->GetSegment(0, false);
    EXPECT_NE(b, a) << "the only copy is in use: a new one";
    b->Spawn();
    a->DeSpawn();
    b->DeSpawn();
    // The pool is [b, a]: both free, b nearer the front.
    struct Case {
        int id;
        bool transition;
        Segment* expected;  // null: a new copy
    };
    const Case cases[] = {{0, false, b}, {1, false, nullptr}, {0, true, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + (c.transition ? " transition" : " ordinary"));
        const size_t before = generator->segments.size();
        Segment* got = generator->GetSegment(c.id, c.transition);
        ASSERT_NE(got, nullptr);
        EXPECT_EQ(got->SegId, c.id);
        EXPECT_EQ(got->transition, c.transition);
        EXPECT_EQ(generator->segments[0].Get(), got) << "moved to the front";
        if (c.expected) {
            EXPECT_EQ(got, c.expected);
            EXPECT_EQ(generator->segments.size(), before);
        } else {
            EXPECT_NE(got, a);
            EXPECT_NE(got, b);
            EXPECT_EQ(generator->segments.size(), before + 1);
        }
        got->Spawn();  // in use, so the next case cannot take it
    }
    EXPECT_EQ(generator->GetSegment(7, false), nullptr) << "an id outside the list";
}

TEST_F(LevelManagerTest, AReplacedSegmentIsTheMostRecentlyHiddenCopyAndNewCopiesOnlyWhenNoneIsFree) {
    AddFlatSet();
    AddSegment(true, 3);
    StepFrames(1);
    // The hidden copies of each (id, kind), most recently hidden first.
    std::map<std::pair<int, bool>, std::vector<const Segment*>> hidden;
    std::set<const Segment*> known;
    for (const Ref<Segment>& s : generator->segments) known.insert(s.Get());
    int reused = 0;
    for (int frame = 0; frame < 2000; ++frame) {
        SCOPED_TRACE(frame);
        CameraTo(static_cast<float>(frame) * 1.5f);
        const std::vector<Segment*> activeBefore = Front();
        StepFrames(1);
        const std::vector<Segment*> activeAfter = Front();
        // What this frame placed is at the front, oldest last: walk it from
        // the back so that two copies of one template come in placement order.
        std::set<const Segment*> stillActive(activeAfter.begin(), activeAfter.end());
        for (size_t i = activeAfter.size(); i-- > 0;) {
            Segment* s = activeAfter[i];
            if (std::find(activeBefore.begin(), activeBefore.end(), s) != activeBefore.end()) continue;
            auto& free = hidden[{s->SegId, s->transition}];
            if (known.count(s)) {
                ASSERT_FALSE(free.empty());
                EXPECT_EQ(s, free.front()) << "not the most recently hidden copy";
                free.erase(free.begin());
                ++reused;
            } else {
                EXPECT_TRUE(free.empty()) << "a new copy while one was free";
                known.insert(s);
            }
        }
        for (Segment* s : activeBefore)
            if (!stillActive.count(s)) {
                auto& free = hidden[{s->SegId, s->transition}];
                free.insert(free.begin(), s);
            }
    }
    EXPECT_GT(reused, 100);
}

TEST_F(LevelManagerTest, GetPieceReusesAFreeCopyOfTheSameKindAndLookAndReturnsItInactive) {
    AddPiece(PieceType::clayWall);
    AddPiece(PieceType::clayWall);
    AddPiece(PieceType::fireBall);
    Piece* first = generator->getPiece(PieceType::clayWall, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->gameObject().activeSelf());
    EXPECT_EQ(first->type, PieceType::clayWall);
    EXPECT_EQ(first->visualIndex, 0);
    EXPECT_EQ(generator->getPiece(PieceType::clayWall, 0), first) << "still free";
    first->gameObject().SetActive(true);
    Piece* second = generator->getPiece(PieceType::clayWall, 0);
    EXPECT_NE(second, first);
    second->gameObject().SetActive(true);
    first->gameObject().SetActive(false);
    struct Case {
        PieceType kind;
        int look;
        Piece* expected;  // null: a new copy
    };
    // While first is free: another look or kind is not it.
    const Case cases[] = {
        {PieceType::clayWall, 1, nullptr}, {PieceType::fireBall, 0, nullptr}, {PieceType::clayWall, 0, first}};
    for (const Case& c : cases) {
        const size_t before = generator->pieces.size();
        Piece* got = generator->getPiece(c.kind, c.look);
        ASSERT_NE(got, nullptr);
        EXPECT_EQ(got->type, c.kind);
        EXPECT_EQ(got->visualIndex, c.look);
        if (c.expected) {
            EXPECT_EQ(got, c.expected);
        } else {
            EXPECT_EQ(generator->pieces.size(), before + 1);
        }
        got->gameObject().SetActive(true);
    }
    EXPECT_EQ(generator->getPiece(PieceType::none, 0), nullptr);
    EXPECT_EQ(generator->getPiece(PieceType::fireBall, 3), nullptr);
}

TEST_F(LevelManagerTest, APieceSitsUnderItsSpawnPointAtItsTemplatesLocalPlacement) {
    Piece* wall = AddPiece(PieceType::clayWall, Vec3(0.5f, 0.8f, -0.25f));
    wall->transform().SetLocalEulerAngles(Vec3(0, 30, 0));
    wall->transform().SetLocalScale(Vec3(2.7f, 1.6f, 0.7f));
    Segment* t = AddSegment(false, 10, {0, 0, 0}, {0, 0, 0}, {PieceType::clayWall, PieceType::clayWall});
    t->transform().GetChild(1)->SetLocalEulerAngles(Vec3(0, 90, 0));  // a turned point
    AddSegment(true, 3);

    Segment* s = generator->GetSegment(0, false);
    s->transform().SetLocalPosition(Vec3(0, 0, 40));
    s->Spawn();
    ASSERT_EQ(s->SpawnPoints().size(), 2u);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        for (const Ref<PieceSpawner>& point : s->SpawnPoints()) {
            const Piece* piece = point->CurrentPiece();
            ASSERT_NE(piece, nullptr);
            EXPECT_TRUE(piece->gameObject().activeInHierarchy());
            EXPECT_EQ(piece->transform().parent(), &point->transform());
            const Vec3 p = piece->transform().localPosition();
            EXPECT_NEAR(p.x, 0.5f, 1e-5f);
            EXPECT_NEAR(p.y, 0.8f, 1e-5f);
            EXPECT_NEAR(p.z, -0.25f, 1e-5f);
            EXPECT_NEAR(piece->transform().localEulerAngles().y, 30.0f, 1e-3f);
            EXPECT_NEAR(piece->transform().localScale().x, 2.7f, 1e-5f);
            const Vec3 world = piece->transform().position();
            const Vec3 expected = point->transform().TransformPoint(Vec3(0.5f, 0.8f, -0.25f));
            EXPECT_NEAR(glm::length(world - expected), 0.0f, 1e-4f);
        }
        // Hidden and placed again, the points swap their copies (the pool
        // is searched in creation order) and each still sits as its template.
        s->DeSpawn();
        for (const Ref<PieceSpawner>& point : s->SpawnPoints())
            EXPECT_FALSE(point->CurrentPiece()->gameObject().activeSelf());
        // A piece moved off its spot (a mover) comes back to it.
        generator->pieces[0]->transform().SetLocalPosition(Vec3(9, 9, 9));
        s->Spawn();
    }
    EXPECT_EQ(generator->pieces.size(), 2u) << "the hidden pieces were reused";
}

TEST_F(LevelManagerTest, SpawnPointMarkersShowOnlyWithShowCollider) {
    for (const bool show : {true, false}) {
        SCOPED_TRACE(show);
        Build();
        AddFlatSet();
        generator->SHOW_COLLIDER = show;
        StepFrames(1);
        int markers = 0;
        for (const Ref<Segment>& s : generator->segments)
            for (const Ref<PieceSpawner>& point : s->SpawnPoints()) {
                const Transform* marker = point->transform().Find("Marker");
                ASSERT_NE(marker, nullptr);
                EXPECT_EQ(marker->gameObject().GetComponent<MeshRenderer>()->enabled(), show);
                ++markers;
            }
        EXPECT_GT(markers, 0);
    }
}

TEST_F(LevelManagerTest, ThePoolsHoldNoMoreCopiesThanWereEverInUseAtOnceAndStopGrowing) {
    AddFlatSet(12, 5);
    AddPiece(PieceType::clayWall);
    AddSegment(false, 8, {0, 0, 0}, {1, 0, 0}, {PieceType::clayWall, PieceType::clayWall, PieceType::fireBall});
    AddSegment(false, 12, {1, 0, 0}, {0, 0, 0}, {PieceType::fireBall});
    AddSegment(true, 6, {0, 1, 0}, {0, 0, 0}, {PieceType::clayWall});
    StepFrames(1);
    // The most copies of each template (segments) and of each kind and
    // look (pieces) in use at once: in a frame, a step places before the
    // hide, so what was active before the frame or after it was in use.
    std::map<std::pair<int, bool>, int> segmentPeak;
    std::map<std::pair<PieceType, int>, int> piecePeak;
    size_t segmentsAt = 0;
    auto activePieces = [&] {
        std::set<const Piece*> out;
        for (const Ref<Piece>& p : generator->pieces)
            if (p->gameObject().activeSelf()) out.insert(p.Get());
        return out;
    };
    for (int frame = 1; frame <= 12000; ++frame) {
        CameraTo(static_cast<float>(frame) * 0.5f);
        const std::vector<Segment*> segmentsBefore = Front();
        std::set<const Piece*> piecesInUse = activePieces();
        StepFrames(1);
        std::set<const Segment*> segmentsInUse(segmentsBefore.begin(), segmentsBefore.end());
        for (const Segment* seg : Front()) segmentsInUse.insert(seg);
        for (const Piece* p : activePieces()) piecesInUse.insert(p);
        std::map<std::pair<int, bool>, int> segmentsUsed;
        for (const Segment* seg : segmentsInUse) ++segmentsUsed[{seg->SegId, seg->transition}];
        for (auto& [key, n] : segmentsUsed) segmentPeak[key] = std::max(segmentPeak[key], n);
        std::map<std::pair<PieceType, int>, int> piecesUsed;
        for (const Piece* p : piecesInUse) ++piecesUsed[{p->type, p->visualIndex}];
        for (auto& [key, n] : piecesUsed) piecePeak[key] = std::max(piecePeak[key], n);
        if (frame == 6000) segmentsAt = generator->segments.size();
    }
    EXPECT_GT(generator->currentSpawn, 5000) << "some 500 segments were laid";
    std::map<std::pair<int, bool>, int> segmentCopies;
    for (const Ref<Segment>& seg : generator->segments) ++segmentCopies[{seg->SegId, seg->transition}];
    EXPECT_EQ(segmentCopies, segmentPeak);
    std::map<std::pair<PieceType, int>, int> pieceCopies;
    for (const Ref<Piece>& p : generator->pieces) ++pieceCopies[{p->type, p->visualIndex}];
    EXPECT_EQ(pieceCopies, piecePeak);
    // Segments: at most the 15 active ones of a template; pieces: at most
    // the points of 15 segments.
    for (auto& [key, n] : segmentCopies) EXPECT_LE(n, LevelManager::MAX_SEGMENTS_ON_SCREEN);
    EXPECT_LE(generator->pieces.size(), static_cast<size_t>(3 * LevelManager::MAX_SEGMENTS_ON_SCREEN));
    EXPECT_EQ(generator->segments.size(), segmentsAt) << "the segment pool grew in the second half of the run";
}

TEST_F(LevelManagerTest, TheSameSeedLaysTheSameTrackAtAnyFrameRate) {
    // The camera moves at 12 units a second of game time; the track is read
    // once 20 s have passed.
    auto track = [&](uint32_t seed, float dt) {
        Build(seed);
        AddFlatSet();
        AddSegment(false, 7, {0, 0, 0}, {1, 1, 1}, {PieceType::clayWall});
        AddSegment(false, 9, {1, 1, 1}, {0, 0, 0}, {PieceType::fireBall, PieceType::fireBall});
        AddPiece(PieceType::fireBall);
        std::vector<std::string> out;
        while (world().time.time() < 20.0f) {
            CameraTo(world().time.time() * 12.0f);
            world().Step(dt);
        }
        for (const Ref<Segment>& s : generator->segments) {
            std::string text = std::to_string(s->SegId) + (s->transition ? "t@" : "@") +
                               std::to_string(static_cast<int>(s->transform().localPosition().z));
            for (const Ref<PieceSpawner>& point : s->SpawnPoints())
                if (const Piece* p = point->CurrentPiece()) text += " " + std::to_string(p->visualIndex);
            out.push_back(text);
        }
        return out;
    };
    const std::vector<std::string> at60 = track(3, 1.0f / 60.0f);
    EXPECT_GT(at60.size(), 20u);
    EXPECT_EQ(track(3, 1.0f / 30.0f), at60);
    EXPECT_EQ(track(3, 1.0f / 20.0f), at60);
    EXPECT_NE(track(4, 1.0f / 60.0f), at60) << "another seed, another track";
}

// Bad data stops the generator with one log line naming the problem, and
// the track is never extended.
TEST_F(LevelManagerTest, BadDataIsLoggedOnceAndTheTrackIsNotExtended) {
    struct Case {
        const char* what;
        std::function<void()> make;
        const char* message;
    };
    const Case cases[] = {
        {"no ordinary templates",
         [this] {
             AddPiece(PieceType::clayWall);
             AddSegment(true, 3);
         },
         "availableSegments is empty"},
        {"no transition templates",
         [this] {
             AddPiece(PieceType::clayWall);
             AddSegment(false, 10);
         },
         "availableTransition is empty"},
        {"a spawn point of kind none",
         [this] {
             AddPiece(PieceType::clayWall);
             AddSegment(false, 10, {0, 0, 0}, {0, 0, 0}, {PieceType::clayWall, PieceType::none});
             AddSegment(true, 3);
         },
         "availableSegments 0 ('S0'), spawn point 'Point 1': its pieceType is none"},
        {"a spawn point whose kind has no templates",
         [this] {
             AddPiece(PieceType::clayWall);
             AddSegment(false, 10);
             AddSegment(true, 3, {0, 0, 0}, {0, 0, 0}, {PieceType::fireBall});
         },
         "availableTransition 0 ('T0'), spawn point 'Point 0': takes fireBall, but the fireBall list is empty"},
        {"a segment of length 0",
         [this] {
             AddSegment(false, 10);
             AddSegment(false, 0);
             AddSegment(true, 3);
         },
         "availableSegments 1 ('S1'): length is 0; it must be above 0"},
        {"a segment of negative length",
         [this] {
             AddSegment(false, 10);
             AddSegment(true, -4);
         },
         "availableTransition 0 ('T0'): length is -4; it must be above 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Build();
        log().Clear();
        c.make();
        StepFrames(30);
        EXPECT_EQ(log().Count("LevelManager on 'Track'"), 1);
        EXPECT_TRUE(log().Contains(c.message)) << (log().Lines().empty() ? "" : log().Lines().back());
        EXPECT_TRUE(log().Contains("; the track is not extended"));
        EXPECT_TRUE(generator->stopped);
        EXPECT_TRUE(generator->segments.empty());
        EXPECT_EQ(generator->currentSpawn, 0);
    }
}

TEST_F(LevelManagerTest, APieceTemplateOutOfItsPlaceIsNamedAndMakesACopyEachPlacement) {
    Piece* wall = AddPiece(PieceType::clayWall);
    wall->visualIndex = 1;
    AddSegment(false, 10, {0, 0, 0}, {0, 0, 0}, {PieceType::clayWall});
    AddSegment(true, 3);
    EXPECT_TRUE(generator->Problems().empty());
    ASSERT_EQ(generator->PoolLeaks().size(), 1u);
    EXPECT_NE(generator->PoolLeaks()[0].find("clayWall 0 ('Piece 0') has pieceType clayWall and visualIndex 1"),
              std::string::npos)
        << generator->PoolLeaks()[0];
    Segment* s = generator->GetSegment(0, false);
    for (int i = 0; i < 3; ++i) {
        s->Spawn();
        s->DeSpawn();
    }
    EXPECT_EQ(generator->pieces.size(), 3u);
}

TEST_F(LevelManagerTest, ANewGeneratorTakesOverTheInstance) {
    EXPECT_EQ(LevelManager::Instance.Get(), generator);
    LevelManager* second = world().CreateGameObject("Second")->AddComponent<LevelManager>();
    EXPECT_EQ(LevelManager::Instance.Get(), second);
    EXPECT_FALSE(generator->gameObject().IsDestroyed());
}

}  // namespace
}  // namespace droplet::test
