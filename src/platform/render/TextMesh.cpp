#include "platform/render/TextMesh.h"

#include "platform/render/RenderList.h"

namespace droplet {

void TextMesh::OnEnable() { RenderList<TextMesh>::Add(this); }
void TextMesh::OnDisable() { RenderList<TextMesh>::Remove(this); }

}  // namespace droplet
