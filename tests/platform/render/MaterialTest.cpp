// Materials: named properties, sharing between renderers of equal data, and
// the per-renderer copy that material() makes on first use.
#include <algorithm>
#include <string>

#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneLoader.h"
#include "platform/render/RenderFixture.h"

namespace droplet::test {
namespace {

class MaterialTest : public RenderFixture {};

TEST_F(MaterialTest, PropertiesReadBackAndTexturesDefaultToNoOffsetUnitScale) {
    Material m(Shader::Lit);
    // An unset property gives back the caller's fallback, so reading it does not require a check
    // first.
    EXPECT_FLOAT_EQ(m.GetFloat("_Specular", 0.25f), 0.25f);
    EXPECT_FALSE(m.HasTexture("_MainTex"));
    EXPECT_EQ(m.GetTextureScale("_MainTex"), Vec2(1, 1));
    EXPECT_EQ(m.GetTextureOffset("_MainTex"), Vec2(0, 0));

    m.SetFloat("_Specular", 0.7f);
    m.SetFloat("_Specular", 0.8f);  // replaces, does not add
    m.SetColor("_Color", Color{0.1f, 0.2f, 0.3f, 0.4f});
    m.SetVector("_Wind", Vec4(1, 2, 3, 4));
    m.SetTexture("_MainTex", "checker");
    m.SetTextureOffset("_MainTex", Vec2(0.5f, 0.25f));
    m.SetTextureScale("_DetailAlbedoMap", Vec2(4, 4));
    EXPECT_FLOAT_EQ(m.GetFloat("_Specular"), 0.8f);
    // color() is a short name for the _Color property, as the mainTexture methods below are for
    // _MainTex; values set by name show up through them.
    EXPECT_EQ(m.color(), (Color{0.1f, 0.2f, 0.3f, 0.4f}));
    EXPECT_EQ(m.GetVector("_Wind"), Vec4(1, 2, 3, 4));
    EXPECT_EQ(m.mainTexture(), "checker");
    EXPECT_EQ(m.mainTextureOffset(), Vec2(0.5f, 0.25f));
    // Offset and scale are independent: setting the offset leaves the scale at its default of one.
    EXPECT_EQ(m.mainTextureScale(), Vec2(1, 1));
    EXPECT_FALSE(m.HasTexture("_DetailAlbedoMap")) << "a scale alone names no texture";
    EXPECT_EQ(m.GetTextureScale("_DetailAlbedoMap"), Vec2(4, 4));

    // A copy takes over the properties but gets an id of its own, so the two can be told apart
    // even while their values are equal.
    Material copy(m);
    EXPECT_NE(copy.id(), m.id());
    EXPECT_EQ(copy.mainTextureOffset(), m.mainTextureOffset());
}

TEST_F(MaterialTest, EqualDataSharesOneMaterialUntilARendererAsksForItsOwn) {
    MeshRenderer* a = AddRenderer("a", Vec3(0), "box", Color{1, 0, 0, 1});
    MeshRenderer* b = AddRenderer("b", Vec3(0), "box", Color{1, 0, 0, 1});
    MeshRenderer* other = AddRenderer("other", Vec3(0), "box", Color{0, 1, 0, 1});
    // Addresses are compared, not values: equal mesh and colour data must lead to the very same
    // Material object, and a different colour to another one.
    EXPECT_EQ(&a->sharedMaterial(), &b->sharedMaterial());
    EXPECT_NE(&a->sharedMaterial(), &other->sharedMaterial());
    EXPECT_FALSE(a->hasOwnMaterial());

    // material() copies once; the copy is the renderer's from then on.
    Material* shared = &b->sharedMaterial();
    // Keep to sharedMaterial() when only reading. Calling material() gives the renderer its own
    // copy, and from then on sharedMaterial() returns that copy too, so the renderer no longer
    // follows changes to the shared one.
    Material& own = a->material();
    EXPECT_TRUE(a->hasOwnMaterial());
    EXPECT_NE(&own, shared);
    EXPECT_EQ(&a->material(), &own);
    EXPECT_EQ(&a->sharedMaterial(), &own);
    EXPECT_EQ(own.color(), (Color{1, 0, 0, 1}));

    own.SetMainTextureOffset(Vec2(0.3f, 0));
    own.SetColor(Color{0, 0, 1, 1});
    // b still shows the red and the zero offset it started with, so the copy shares no property
    // storage with the material it came from.
    EXPECT_EQ(b->sharedMaterial().color(), (Color{1, 0, 0, 1}));
    EXPECT_EQ(b->sharedMaterial().mainTextureOffset(), Vec2(0, 0));

    // Changing the shared material changes every renderer that shares it.
    MeshRenderer* c = AddRenderer("c", Vec3(0), "box", Color{1, 0, 0, 1});
    // c was added after a took its copy and still joined b's material, so equal data keeps finding
    // the shared object. An edit here therefore reaches renderers created later as well.
    b->sharedMaterial().SetFloat("_Specular", 0.9f);
    EXPECT_FLOAT_EQ(c->sharedMaterial().GetFloat("_Specular"), 0.9f);
    // The fallback of -1 comes back because the property was set on the shared material after a
    // had split off.
    EXPECT_FLOAT_EQ(own.GetFloat("_Specular", -1.0f), -1.0f);
}

TEST_F(MaterialTest, TintGoesThroughTheRenderersOwnCopy) {
    MeshRenderer* a = AddRenderer("a", Vec3(0));
    MeshRenderer* b = AddRenderer("b", Vec3(0));
    Tintable& tint = *a;
    tint.SetTint(Color{0.5f, 0.5f, 0.5f, 0.5f});
    EXPECT_EQ(tint.GetTint(), (Color{0.5f, 0.5f, 0.5f, 0.5f}));
    EXPECT_TRUE(a->hasOwnMaterial());
    // b was added without a colour and keeps the default. Had the tint been written to the shared
    // material, b would have changed as well.
    EXPECT_EQ(b->sharedMaterial().color(), Color{});
}

TEST_F(MaterialTest, SetSharedMaterialPutsOneMaterialOnManyRenderers) {
    auto glass = std::make_shared<Material>(Shader::Transparent);
    MeshRenderer* a = AddRenderer("a", Vec3(0));
    MeshRenderer* b = AddRenderer("b", Vec3(0), "box", Color{0, 1, 0, 1});
    // Gives a its own copy first, so that the next call has one to replace and hasOwnMaterial()
    // has to go from true to false.
    a->material();  // an own copy is dropped by SetSharedMaterial
    a->SetSharedMaterial(glass);
    b->SetSharedMaterial(glass);
    EXPECT_FALSE(a->hasOwnMaterial());
    EXPECT_EQ(&a->sharedMaterial(), glass.get());
    EXPECT_EQ(&b->sharedMaterial(), glass.get());
    // Null does not leave the renderer without a material. It drops glass and falls back to the
    // material described by the renderer's own data, which is Lit here.
    a->SetSharedMaterial(nullptr);
    EXPECT_EQ(a->sharedMaterial().shader, Shader::Lit) << "back to the material data";
}

TEST_F(MaterialTest, SceneFilesDescribeMaterialsAndNameBadFields) {
    // The short fields map to named properties: color to _Color, texture to _MainTex,
    // detailTexture to _DetailAlbedoMap. Other properties go in the lists by type, where a texture
    // can carry its own scale.
    const char* good = R"({"objects": [{"name": "crate", "components": [{"type": "MeshRenderer", "mesh": "box",
        "material": {"shader": "Transparent", "color": [1, 0.5, 0, 0.5], "texture": "stripes",
                     "textureScale": [2, 3], "textureOffset": [0.5, 0], "detailTexture": "noise",
                     "floats": [{"name": "_Specular", "value": 0.6}],
                     "colors": [{"name": "_EmissionColor", "value": [0.1, 0, 0, 1]}],
                     "vectors": [{"name": "_Wind", "value": [1, 0, 0, 0]}],
                     "textures": [{"name": "_Mask", "texture": "circle", "scale": [2, 2]}]}}]}]})";
    Scene& scene = world().CreateScene("good", -1);
    std::vector<std::string> errors;
    // The message is evaluated only when the assertion fails, so errors[0] is not read from an
    // empty list after a good load.
    ASSERT_TRUE(SceneLoader::LoadText(world(), scene, "", "good.json", good, errors)) << errors[0];
    world().ActivateScene(scene);
    auto* r = world().Find("crate")->GetComponent<MeshRenderer>();
    Material& m = r->sharedMaterial();
    EXPECT_EQ(m.shader, Shader::Transparent);
    EXPECT_EQ(m.color(), (Color{1, 0.5f, 0, 0.5f}));
    EXPECT_EQ(m.mainTexture(), "stripes");
    EXPECT_EQ(m.mainTextureScale(), Vec2(2, 3));
    EXPECT_EQ(m.mainTextureOffset(), Vec2(0.5f, 0));
    EXPECT_EQ(m.GetTexture("_DetailAlbedoMap"), "noise");
    EXPECT_FLOAT_EQ(m.GetFloat("_Specular"), 0.6f);
    EXPECT_EQ(m.GetColor("_EmissionColor"), (Color{0.1f, 0, 0, 1}));
    EXPECT_EQ(m.GetVector("_Wind"), Vec4(1, 0, 0, 0));
    EXPECT_EQ(m.GetTexture("_Mask"), "circle");
    EXPECT_EQ(m.GetTextureScale("_Mask"), Vec2(2, 2));

    // Two separate mistakes, a shader value that does not exist and a misspelt field name, so that
    // the test can tell whether loading stops at the first.
    const char* bad = R"({"objects": [{"name": "x", "components": [{"type": "MeshRenderer",
        "material": {"shader": "Shiny", "colour": [1, 1, 1, 1]}}]}]})";
    Scene& broken = world().CreateScene("bad", -1);
    errors.clear();
    EXPECT_FALSE(SceneLoader::LoadText(world(), broken, "", "bad.json", bad, errors));
    // A scene whose load failed is discarded instead of activated, so none of its objects take
    // part in the world.
    world().DiscardScene(broken);
    ASSERT_EQ(errors.size(), 2u);
    // Both parts must occur in one and the same message. Finding the path in one error and the
    // reason in another would not show that the right field was blamed.
    auto reported = [&](const std::string& a, const std::string& b) {
        return std::any_of(errors.begin(), errors.end(), [&](const std::string& e) {
            return e.find(a) != std::string::npos && e.find(b) != std::string::npos;
        });
    };
    EXPECT_TRUE(reported("bad.json: /objects/0/components/0/material/shader", "'Shiny'"));
    EXPECT_TRUE(reported("/material/colour", "unknown field 'colour' of Material"));
}

}  // namespace
}  // namespace droplet::test
