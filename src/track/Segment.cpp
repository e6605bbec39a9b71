/*
 * Switches a segment and its obstacles on and off as one. Awake gathers the spawn points once, and
 * Spawn and DeSpawn then pass each placement and removal on to them.
 */
#include "track/Segment.h"

#include "platform/render/MeshRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Reflect.h"
#include "track/LevelManager.h"
#include "track/PieceSpawner.h"

namespace droplet {

void Segment::Awake() {
    std::vector<PieceSpawner*> found;
    gameObject().GetComponentsInChildren(found);
    pieces.assign(found.begin(), found.end());
    const LevelManager* generator = LevelManager::Instance.Get();
    const bool show = generator && generator->SHOW_COLLIDER;
    std::vector<MeshRenderer*> markers;
    for (PieceSpawner* point : found) point->gameObject().GetComponentsInChildren(markers);
    for (MeshRenderer* marker : markers) marker->SetEnabled(show);
}

void Segment::Spawn() {
    // Must come first: a new copy is made asleep, and this activation runs Awake, which fills the
    // list looped over below.
    gameObject().SetActive(true);
    for (const Ref<PieceSpawner>& point : pieces)
        if (PieceSpawner* p = point.Get()) p->Spawn();
}

void Segment::DeSpawn() {
    gameObject().SetActive(false);
    // Hiding the segment is not enough, because the piece pool tests each piece's own active flag
    // before reusing it.
    for (const Ref<PieceSpawner>& point : pieces)
        if (PieceSpawner* p = point.Get()) p->Despawn();
}

void Segment::Bind(Reflect<Segment>& type) {
    DROPLET_STATE(SegId);
    DROPLET_FIELD(transition);
    DROPLET_FIELD(length);
    DROPLET_FIELD(beginY1);
    DROPLET_FIELD(BeginY2);
    DROPLET_FIELD(beginY3);
    DROPLET_FIELD(endY1);
    DROPLET_FIELD(endY2);
    DROPLET_FIELD(endY3);
    DROPLET_STATE(pieces);
    DROPLET_OP(Spawn);
    DROPLET_OP(DeSpawn);
}

}  // namespace droplet
