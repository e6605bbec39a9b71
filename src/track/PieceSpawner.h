#pragma once
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"
#include "track/Piece.h"

namespace droplet {

// A spawn point inside a segment: each time its segment is placed it takes
// a piece of its kind from the generator (LevelManager::Instance), of a look
// drawn at random, and holds it as a child at the piece template's local
// placement. In scene files the kind is written "pieceType".
class PieceSpawner : public Component {
public:
    // What scene files and the driver see of it (see Reflect.h).
    static void Bind(Reflect<PieceSpawner>& type);

    // Kind of piece this point takes; fireBall or clayWall (with a non-empty
    // list in the generator) for a point that places anything.
    PieceType type = PieceType::none;

    // Draws a look of its kind, takes that piece from the generator's pool,
    // activates it and makes it a child of this point. A point whose kind
    // has no template places nothing.
    void Spawn();
    // Deactivates its current piece, unless another point has taken it since.
    void Despawn();

    Piece* CurrentPiece() const { return currentPiece.Get(); }

private:
    // The piece of the last placement; still set after the piece is freed.
    Ref<Piece> currentPiece;
};

}  // namespace droplet
