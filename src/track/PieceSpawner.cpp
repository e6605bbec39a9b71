#include "track/PieceSpawner.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/World.h"
#include "track/LevelManager.h"

namespace droplet {

void PieceSpawner::Spawn() {
    LevelManager* generator = LevelManager::Instance.Get();
    if (!generator) return;
    const std::vector<Ref<Piece>>& templates = generator->PieceTemplates(type);
    const int look = world().random.Range(0, static_cast<int>(templates.size()));
    Piece* piece = generator->getPiece(type, look);
    currentPiece = piece;
    if (!piece) return;
    // The piece sits where its template puts it, relative to this point; it
    // wakes there.
    Transform& placed = piece->transform();
    placed.SetParent(&transform(), false);
    if (const Piece* original = templates[static_cast<size_t>(look)].Get()) {
        placed.SetLocalPosition(original->transform().localPosition());
        placed.SetLocalRotation(original->transform().localRotation());
        placed.SetLocalScale(original->transform().localScale());
    }
    piece->gameObject().SetActive(true);
}

void PieceSpawner::Despawn() {
    Piece* piece = currentPiece.Get();
    // A piece freed early (put out, smashed) may be on another point by now.
    if (piece && piece->transform().parent() == &transform()) piece->gameObject().SetActive(false);
}

void PieceSpawner::Bind(Reflect<PieceSpawner>& type) {
    type.Field("pieceType", &PieceSpawner::type);
    DROPLET_STATE(currentPiece);
}

}  // namespace droplet
