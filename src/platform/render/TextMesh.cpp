/*
 * Hands each of the label's data members to reflection; a new member needs its own line here.
 */
#include "platform/render/TextMesh.h"

#include "platform/scene/Reflect.h"

namespace droplet {

void TextMesh::Bind(Reflect<TextMesh>& type) {
    DROPLET_FIELD(text);
    DROPLET_FIELD(characterSize);
    DROPLET_FIELD(color);
    DROPLET_FIELD(alignment);
    DROPLET_FIELD(outlineColor);
    DROPLET_FIELD(outlineWidth);
    DROPLET_FIELD(boldness);
}

}  // namespace droplet
