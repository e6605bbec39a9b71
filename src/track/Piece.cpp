/*
 * Binds the obstacle kinds and a piece's two pool keys to the names scene files use.
 */
#include "track/Piece.h"

#include "platform/scene/Reflect.h"

namespace droplet {

void Bind(ReflectEnum<PieceType>& type) {
    DROPLET_VALUE(none);
    DROPLET_VALUE(fireBall);
    DROPLET_VALUE(clayWall);
}

void Piece::Bind(Reflect<Piece>& type) {
    type.Field("pieceType", &Piece::type);
    DROPLET_FIELD(visualIndex);
}

}  // namespace droplet
