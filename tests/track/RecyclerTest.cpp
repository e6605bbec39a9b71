/*
 * Checks two components that keep a row of track pieces going by moving the rearmost ones to the
 * front as the player advances. Each test builds a row of named children, places the player on z,
 * steps frames and compares the row with expected text. That text lists children in sibling order,
 * so a moved piece must become the last child as well as land at the right z. The ground moves one
 * chunk a frame, the scenery two pieces.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "support/HeadlessWorld.h"
#include "track/EnvironmentSpawner.h"
#include "track/SceneGroundManager.h"

namespace droplet::test {
namespace {

// A row of pieces under a parent, and a player object that the test places.
class RecyclerTest : public HeadlessWorld {
protected:
    // The tag matters more than the name here: both recyclers report a missing player as "no
    // object tagged Player", so a player made without it would stop every move.
    RecyclerTest() {
        player = world().CreateGameObject("Player");
        player->tag = "Player";
    }

    // Children named prefix + index at local z = index * spacing.
    void AddRow(GameObject* parent, const std::string& prefix, int count, float spacing, Vec3 offset = {0, 0, 0}) {
        for (int i = 0; i < count; ++i) {
            GameObject* piece = world().CreateGameObject(prefix + std::to_string(i), &parent->transform());
            piece->transform().SetLocalPosition(offset + Vec3(0, 0, static_cast<float>(i) * spacing));
        }
    }
    // "name@localZ" for each child, in child order.
    static std::vector<std::string> Row(const GameObject* parent) {
        // The cast drops the fraction, so a piece at 100.5 would also read as "@100"; the rows use
        // whole-number spacings to keep the text exact.
        std::vector<std::string> out;
        for (const Transform* t : parent->transform().children())
            out.push_back(t->gameObject().name + "@" + std::to_string(static_cast<int>(t->localPosition().z)));
        return out;
    }
    void PlacePlayer(float z) { player->transform().SetPosition({0, 0, z}); }

    // Without a container the five chunks hang under the Ground object itself and
    // groundChuncksContainer stays null. With one, the caller has to fill it first, as no row is
    // added here.
    SceneGroundManager* MakeGround(GameObject* container = nullptr) {
        GameObject* o = world().CreateGameObject("Ground");
        o->tag = "ground";
        auto* g = o->AddComponent<SceneGroundManager>();
        g->groundChuncksContainer = container;
        if (!container) AddRow(o, "c", 5, 100.0f);
        return g;
    }
    // Callers pass pieces * spacing as totalLength, for example 5 * 40 = 200, so a piece moved
    // from 0 lands at 200, one spacing after the last at 160. IsScrolling is left alone; a test
    // that expects moves must switch it on.
    EnvironmentSpawner* MakeScenery(int pieces, float spacing, float totalLength) {
        GameObject* o = world().CreateGameObject("Scenery");
        AddRow(o, "s", pieces, spacing);
        auto* s = o->AddComponent<EnvironmentSpawner>();
        s->totalLength = totalLength;
        return s;
    }

    GameObject* player;
};

TEST_F(RecyclerTest, GroundMovesTheRearmostChunkOnlyWhenItIsStrictlyFurtherBehindThanDistanceToChange) {
    // The container sits at world z = 10, so the test is on world z while the
    // move is on local z.
    struct Case {
        float playerZ;
        std::vector<std::string> row;
    };
    // Chunk 0 is at world z 10, so these players are 99, 100 and 100.5 past it, and only the last
    // exceeds 100. The moved chunk lands at local 500, one spacing after 400; a move worked out in
    // world z would be off by the container's 10.
    const Case cases[] = {
        {109.0f, {"c0@0", "c1@100", "c2@200", "c3@300", "c4@400"}},
        {110.0f, {"c0@0", "c1@100", "c2@200", "c3@300", "c4@400"}},  // exactly distanceToChange behind: stays
        {110.5f, {"c1@100", "c2@200", "c3@300", "c4@400", "c0@500"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.playerZ);
        // Each case starts from a fresh world, so the player has to be made and tagged again and
        // the member pointed at it before PlacePlayer uses it.
        ResetWorld();
        player = world().CreateGameObject("Player");
        player->tag = "Player";
        GameObject* container = world().CreateGameObject("Chunks");
        container->transform().SetPosition({0, 0, 10});
        AddRow(container, "c", 5, 100.0f, {2, -1, 0});
        MakeGround(container);
        PlacePlayer(c.playerZ);
        StepFrames(1);
        EXPECT_EQ(Row(container), c.row);
        // Local x and y of a moved chunk are kept.
        for (const Transform* t : container->transform().children()) {
            EXPECT_FLOAT_EQ(t->localPosition().x, 2.0f);
            EXPECT_FLOAT_EQ(t->localPosition().y, -1.0f);
        }
    }
}

TEST_F(RecyclerTest, GroundRecyclesOneChunkPerFrameRearmostFirstWhenThePlayerOutrunsSeveral) {
    SceneGroundManager* ground = MakeGround();
    GameObject& row = ground->gameObject();
    PlacePlayer(350.0f);  // chunks at 0, 100 and 200 lie more than 100 behind

    // The row is compared after every single frame, because a check after three frames could not
    // tell one move per frame from three at once.
    StepFrames(1);
    EXPECT_EQ(Row(&row), (std::vector<std::string>{"c1@100", "c2@200", "c3@300", "c4@400", "c0@500"}));
    StepFrames(1);
    EXPECT_EQ(Row(&row), (std::vector<std::string>{"c2@200", "c3@300", "c4@400", "c0@500", "c1@600"}));
    StepFrames(1);
    EXPECT_EQ(Row(&row), (std::vector<std::string>{"c3@300", "c4@400", "c0@500", "c1@600", "c2@700"}));
    // The row has settled: c3 at 300 is only 50 behind the player, so further frames must change
    // nothing.
    StepFrames(5);
    EXPECT_EQ(Row(&row), (std::vector<std::string>{"c3@300", "c4@400", "c0@500", "c1@600", "c2@700"}));
    // Its own object is held at the scrolling position.
    EXPECT_EQ(row.transform().position(), Vec3(0.0f, 0.6f, 0.0f));
}

TEST_F(RecyclerTest, GroundHeldPositionFollowsFirstLevesl) {
    SceneGroundManager* ground = MakeGround();
    ground->firstLevesl = true;
    // With the player at 0 no chunk is due to move, which leaves the held x of -0.4 as the only
    // effect under test.
    PlacePlayer(0.0f);
    StepFrames(1);
    EXPECT_EQ(ground->transform().position(), Vec3(-0.4f, 0.6f, 0.0f));
}

TEST_F(RecyclerTest, GroundDoesNothingAtAllWhileIsScrollingIsOff) {
    SceneGroundManager* ground = MakeGround();
    GameObject& row = ground->gameObject();
    // A position unlike the held one, so that the check below also proves the object is not being
    // pulled back while scrolling is off.
    row.transform().SetPosition({5, 5, 5});
    ground->isScrolling = false;
    PlacePlayer(1000.0f);
    StepFrames(10);
    EXPECT_EQ(Row(&row), (std::vector<std::string>{"c0@0", "c1@100", "c2@200", "c3@300", "c4@400"}));
    EXPECT_EQ(row.transform().position(), Vec3(5, 5, 5));

    ground->isScrolling = true;
    StepFrames(1);
    EXPECT_EQ(Row(&row), (std::vector<std::string>{"c1@100", "c2@200", "c3@300", "c4@400", "c0@500"}));
    EXPECT_EQ(row.transform().position(), Vec3(0.0f, 0.6f, 0.0f));
}

TEST_F(RecyclerTest, SceneryMovesTwoPiecesTogetherEvenWhenOnlyTheRearmostIsBehind) {
    // Five pieces (an odd row) 40 apart; the row is 200 long.
    EnvironmentSpawner* scenery = MakeScenery(5, 40.0f, 200.0f);
    GameObject& row = scenery->gameObject();
    scenery->IsScrolling = true;

    PlacePlayer(20.0f);  // piece 0 at exactly 20 behind: stays
    StepFrames(1);
    EXPECT_EQ(Row(&row), (std::vector<std::string>{"s0@0", "s1@40", "s2@80", "s3@120", "s4@160"}));

    // The pair goes forward by the row length: s0 from 0 to 200 and s1 from 40 to 240, although s1
    // is still 19.5 ahead of the player.
    PlacePlayer(20.5f);  // piece 0 is behind, piece 1 is not: both move
    StepFrames(1);
    EXPECT_EQ(Row(&row), (std::vector<std::string>{"s2@80", "s3@120", "s4@160", "s0@200", "s1@240"}));
    StepFrames(3);
    EXPECT_EQ(Row(&row), (std::vector<std::string>{"s2@80", "s3@120", "s4@160", "s0@200", "s1@240"}));

    // The limit is now z 180.5. The first frame takes s2 and s3 to 280 and 320; the second takes
    // s4 to 360 and, as its partner, s0 from 200 to 400, though s0 is only 0.5 behind. Then s1 at
    // 240 is rearmost and ahead of the player, so the third frame moves nothing.
    PlacePlayer(200.5f);  // pieces up to 160 are behind: two per frame, rearmost first
    StepFrames(1);
    EXPECT_EQ(Row(&row), (std::vector<std::string>{"s4@160", "s0@200", "s1@240", "s2@280", "s3@320"}));
    StepFrames(1);
    EXPECT_EQ(Row(&row), (std::vector<std::string>{"s1@240", "s2@280", "s3@320", "s4@360", "s0@400"}));
    StepFrames(1);
    EXPECT_EQ(Row(&row), (std::vector<std::string>{"s1@240", "s2@280", "s3@320", "s4@360", "s0@400"}));
}

// The scenery recycles once its rearmost piece is strictly more than 20
// behind the player.
TEST_F(RecyclerTest, SceneryRecyclesOnlyPiecesMoreThanTwentyBehind) {
    struct Case {
        float playerZ;
        bool moves;
    };
    // The values close in on the limit from both sides, with exactly 20 counted as staying. Piece
    // 0 starts at z 0, so playerZ is also its distance behind.
    for (const Case& c : {Case{19.9f, false}, Case{20.0f, false}, Case{20.05f, true}, Case{20.2f, true}}) {
        SCOPED_TRACE(c.playerZ);
        ResetWorld();
        player = world().CreateGameObject("Player");
        player->tag = "Player";
        EnvironmentSpawner* scenery = MakeScenery(4, 40.0f, 160.0f);
        scenery->IsScrolling = true;
        PlacePlayer(c.playerZ);
        StepFrames(1);
        const std::vector<std::string> still{"s0@0", "s1@40", "s2@80", "s3@120"};
        const std::vector<std::string> moved{"s2@80", "s3@120", "s0@160", "s1@200"};
        EXPECT_EQ(Row(&scenery->gameObject()), c.moves ? moved : still);
    }
}

TEST_F(RecyclerTest, SceneryWaitsForIsScrollingWhileTheGroundRecyclesFromTheFirstFrame) {
    SceneGroundManager* ground = MakeGround();
    EnvironmentSpawner* scenery = MakeScenery(4, 40.0f, 160.0f);
    PlacePlayer(1000.0f);

    StepFrames(5);
    EXPECT_EQ(Row(&scenery->gameObject()), (std::vector<std::string>{"s0@0", "s1@40", "s2@80", "s3@120"}));
    // Five frames at one chunk each take every chunk forward by 500, so the child order is back
    // where it began.
    EXPECT_EQ(Row(&ground->gameObject()), (std::vector<std::string>{"c0@500", "c1@600", "c2@700", "c3@800", "c4@900"}));

    scenery->IsScrolling = true;
    StepFrames(1);
    EXPECT_EQ(Row(&scenery->gameObject()), (std::vector<std::string>{"s2@80", "s3@120", "s0@160", "s1@200"}));

    // Switched off again, it stops at once.
    scenery->IsScrolling = false;
    // The rearmost piece, s2 at 80, is 920 behind the player, so only the switch can be holding
    // it.
    StepFrames(5);
    EXPECT_EQ(Row(&scenery->gameObject()), (std::vector<std::string>{"s2@80", "s3@120", "s0@160", "s1@200"}));
}

TEST_F(RecyclerTest, WithoutAPlayerBothRecyclersSayItOnceAndMoveNothing) {
    // The player goes before any frame runs, and the member pointer is dead from here on, so this
    // test must not call PlacePlayer.
    world().DestroyImmediate(player);
    SceneGroundManager* ground = MakeGround();
    EnvironmentSpawner* scenery = MakeScenery(2, 40.0f, 80.0f);
    // Switched on so that the scenery's stillness comes from the missing player and not from the
    // switch.
    scenery->IsScrolling = true;
    StepFrames(5);
    // Five frames have run, so a count of 1 shows that the message is not repeated each frame.
    EXPECT_EQ(log().Count("SceneGroundManager on 'Ground': no object tagged Player"), 1);
    EXPECT_EQ(log().Count("EnvironmentSpawner on 'Scenery': no object tagged Player"), 1);
    EXPECT_EQ(Row(&ground->gameObject()), (std::vector<std::string>{"c0@0", "c1@100", "c2@200", "c3@300", "c4@400"}));
    EXPECT_EQ(Row(&scenery->gameObject()), (std::vector<std::string>{"s0@0", "s1@40"}));
}

}  // namespace
}  // namespace droplet::test
