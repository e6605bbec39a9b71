#pragma once
#include "platform/scene/Component.h"

namespace droplet {

template <class E>
class ReflectEnum;

// Kind of obstacle a spawn point takes and a piece is. There is no value 0.
enum class PieceType : int {
    none = -1,
    fireBall = 1,
    clayWall = 2,
};

// Names the values of PieceType for scene files ("none", "fireBall", "clayWall").
void Bind(ReflectEnum<PieceType>& type);

// An obstacle piece: on each piece template of the generator's lists and on
// its copies, which the generator pools by (type, visualIndex). In scene
// files the kind is written "pieceType", since "type" names the component.
class Piece : public Component {
public:
    // What scene files and the driver see of it (see Reflect.h).
    static void Bind(Reflect<Piece>& type);

    // Kind of obstacle.
    PieceType type = PieceType::none;
    // Which look of that kind: the template's position in the generator's
    // list for its kind. A template whose value differs from its position
    // is never matched in the pool, so each placement makes a new copy.
    int visualIndex = 0;
};

}  // namespace droplet
