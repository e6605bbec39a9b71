/*
 * Draws prepared batches through OpenGL ES 3: instanced meshes, a sky, and streamed triangles for
 * particles, text and UI. The draw calls return at once until Init has succeeded. A frame is
 * BeginFrame, then BeginCamera and its draws for each camera, then EndFrame; the camera and
 * lighting copied in BeginCamera feed the draws after it. SetInstances fills the matrix buffer
 * that DrawMeshes reads by offset, so it must run before them. Meshes and named textures are
 * uploaded on first use, and the active program and last material are remembered to skip repeated
 * state changes.
 */
#include "platform/render/GlRenderDevice.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstring>

#include <glm/gtc/type_ptr.hpp>

#include "platform/core/Log.h"
#include "platform/render/ShaderSources.h"
#include "platform/render/TextureLibrary.h"

namespace droplet {

namespace {
// Both values belong to an extension, so the core ES 3 header does not define them.
constexpr GLenum TEXTURE_MAX_ANISOTROPY = 0x84FE;
constexpr GLenum MAX_TEXTURE_MAX_ANISOTROPY = 0x84FF;
// EndFrame looks only every 120 frames, so a copy goes after 601 to 720 idle frames.
constexpr int MESH_IDLE_FRAMES = 600;  // GPU copies of meshes unused this long are freed

[[maybe_unused]] std::string HexCode(unsigned v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%04x", v);
    return buf;
}

// Returns 0 on failure, which GL never hands out as a shader name, so Build can test the result
// directly.
unsigned Compile(GLenum type, const char* source, const char* label) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char info[2048] = {};
        glGetShaderInfoLog(s, sizeof info - 1, nullptr, info);
        Log::Write(std::string("GlRenderDevice: the ") + label + (type == GL_VERTEX_SHADER ? " vertex" : " fragment") +
                   " shader does not compile: " + info);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

void Vec3Uniform(int loc, const Vec3& v) {
    // A location of -1 means the linked program has no such active uniform. Skipping it lets one
    // setup routine serve programs with different uniforms.
    if (loc >= 0) glUniform3f(loc, v.x, v.y, v.z);
}
void ColorUniform3(int loc, const Color& c) {
    if (loc >= 0) glUniform3f(loc, c.r, c.g, c.b);
}
}  // namespace

int GlRenderDevice::Program::Uniform(const char* name) {
    auto it = uniforms.find(name);
    if (it != uniforms.end()) return it->second;
    int loc = glGetUniformLocation(id, name);
    // A missing uniform is cached as -1 too, so the driver is asked once per name and program.
    uniforms[name] = loc;
    return loc;
}

GlRenderDevice::GlRenderDevice() = default;

// Issues GL deletes, so the context that made these objects has to be current.
GlRenderDevice::~GlRenderDevice() {
    for (auto& [id, m] : meshes) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    // Unknown names all map to whiteTexture, so it is skipped here and deleted once below.
    for (auto& [name, t] : textures)
        if (t != whiteTexture) glDeleteTextures(1, &t);
    for (GLuint t : {whiteTexture, greyTexture, atlasTexture})
        if (t) glDeleteTextures(1, &t);
    for (Program* p : {&lit, &unlit, &jelly, &sky, &sprite})
        if (p->id) glDeleteProgram(p->id);
    for (GLuint b : {instanceBuffer, dynamicVbo, dynamicIbo})
        if (b) glDeleteBuffers(1, &b);
    for (GLuint v : {dynamicVao, emptyVao})
        if (v) glDeleteVertexArrays(1, &v);
    ReleaseSampledTarget();
}

// Compiles and links one program and leaves it in use. After a failed link p.id stays set, and the
// destructor deletes it.
bool GlRenderDevice::Build(Program& p, const char* vertex, const char* fragment, const char* label) {
    GLuint vs = Compile(GL_VERTEX_SHADER, vertex, label);
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, label);
    if (!vs || !fs) return false;
    p.id = glCreateProgram();
    glAttachShader(p.id, vs);
    glAttachShader(p.id, fs);
    glLinkProgram(p.id);
    // GL only marks an attached shader for deletion and frees it together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char info[2048] = {};
        glGetProgramInfoLog(p.id, sizeof info - 1, nullptr, info);
        Log::Write(std::string("GlRenderDevice: the ") + label + " program does not link: " + info);
        return false;
    }
    // Samplers: main texture on unit 0, detail on unit 1.
    glUseProgram(p.id);
    // Sampler units are stored in the program, so setting them once lasts. glUniform1i acts on the
    // program in use, hence the glUseProgram before it.
    if (int loc = p.Uniform("u_mainTex"); loc >= 0) glUniform1i(loc, 0);
    if (int loc = p.Uniform("u_detailTex"); loc >= 0) glUniform1i(loc, 1);
    if (int loc = p.Uniform("u_tex"); loc >= 0) glUniform1i(loc, 0);
    return true;
}

bool GlRenderDevice::Init() {
    // The chain stops at the first program that fails. Jelly shares the lit fragment shader, which
    // is why SetMaterial gives both the same surface uniforms.
    ready = Build(lit, ShaderSources::MeshVertex(), ShaderSources::LitFragment(), "lit") &&
            Build(unlit, ShaderSources::MeshVertex(), ShaderSources::UnlitFragment(), "unlit") &&
            Build(jelly, ShaderSources::JellyVertex(), ShaderSources::LitFragment(), "jelly") &&
            Build(sky, ShaderSources::SkyVertex(), ShaderSources::SkyFragment(), "sky") &&
            Build(sprite, ShaderSources::SpriteVertex(), ShaderSources::SpriteFragment(), "sprite");
    if (!ready) return false;

    const char* ext = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    // Mesa's llvmpipe (the software renderer of machines without a GPU)
    // can stall for minutes in its anisotropic sampling on some views, so
    // textures filter plainly there.
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    bool software = renderer && std::strstr(renderer, "llvmpipe");
    GLint most = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    // Caps the requested sample count in BindSampledTarget.
    maxSamples = static_cast<int>(most);
    // Asked before the first upload, because UploadTexture reads maxAnisotropy while it sets up
    // filtering.
    if (ext && std::strstr(ext, "texture_filter_anisotropic") && !software)
        glGetFloatv(MAX_TEXTURE_MAX_ANISOTROPY, &maxAnisotropy);

    TextureImage white;
    white.width = white.height = 1;
    white.rgba = {255, 255, 255, 255};
    white.smooth = false;
    whiteTexture = UploadTexture(white);
    TextureImage grey = white;
    grey.rgba = {128, 128, 128, 255};
    greyTexture = UploadTexture(grey);

    glGenBuffers(1, &instanceBuffer);
    // ES 3 draws from a vertex array even when no attribute is read; the sky uses this empty one.
    glGenVertexArrays(1, &emptyVao);
    glGenVertexArrays(1, &dynamicVao);
    glGenBuffers(1, &dynamicVbo);
    glGenBuffers(1, &dynamicIbo);
    // The vertex array records the index buffer and, for each attribute, the buffer bound when its
    // pointer is set. DrawDynamic therefore only has to bind the array and refill the two buffers.
    glBindVertexArray(dynamicVao);
    glBindBuffer(GL_ARRAY_BUFFER, dynamicVbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, dynamicIbo);
    const auto stride = static_cast<GLsizei>(sizeof(DynamicVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(DynamicVertex, position)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(DynamicVertex, uv)));
    glEnableVertexAttribArray(7);
    // GL_TRUE normalizes the colour bytes, so 255 reaches the shader as 1.0.
    glVertexAttribPointer(7, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(DynamicVertex, color)));
    glBindVertexArray(0);
    return true;
}

// GL reads width * height * 4 bytes from the image, so rgba must hold at least that many. The new
// texture stays bound to the active unit, which callers have to allow for.
unsigned GlRenderDevice::UploadTexture(const TextureImage& image) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    GLint wrap = image.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    if (image.smooth) {
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // Anisotropy is capped at 8: a driver that offers 16 gets 8, one that offers 4 gets 4.
        if (maxAnisotropy > 1.0f && image.repeat)
            glTexParameterf(GL_TEXTURE_2D, TEXTURE_MAX_ANISOTROPY, maxAnisotropy < 8.0f ? maxAnisotropy : 8.0f);
    } else {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    return t;
}

// Each name is uploaded once, so an image that changes in the library later is not picked up under
// the same name.
unsigned GlRenderDevice::Texture(const std::string& name) {
    auto it = textures.find(name);
    if (it != textures.end()) return it->second;
    auto image = TextureLibrary::Get(name);  // logs an unknown name once
    GLuint t = image ? UploadTexture(*image) : whiteTexture;
    textures[name] = t;  // an unknown name stays white
    return t;
}

void GlRenderDevice::SetUiAtlas(const TextureImage& atlas) {
    if (!ready) return;
    if (atlasTexture) glDeleteTextures(1, &atlasTexture);
    atlasTexture = UploadTexture(atlas);
}

// A count of 1 or less means off and is stored as 0. The change takes effect at the next
// BeginFrame.
void GlRenderDevice::SetSamples(int samples) { wantedSamples = samples > 1 ? samples : 0; }

// Tests each name on its own, so it also clears a half-made target. The zeroed fields make
// BindSampledTarget build a new one.
void GlRenderDevice::ReleaseSampledTarget() {
    if (sampledFbo) glDeleteFramebuffers(1, &sampledFbo);
    for (GLuint r : {sampledColor, sampledDepth})
        if (r) glDeleteRenderbuffers(1, &r);
    sampledFbo = sampledColor = sampledDepth = 0;
    sampledWidth = sampledHeight = sampledCount = 0;
}

// Binds the multisampled target for a frame of width x height, made or
// remade when the size or the samples changed; false (the window's buffer
// bound) when the driver cannot make one.
bool GlRenderDevice::BindSampledTarget(int width, int height) {
    // A request for 8 on a driver that allows 4 gives 4. A result below 2 counts as a failure,
    // which BeginFrame logs.
    const int samples = std::min(wantedSamples, maxSamples);
    if (samples < 2) return false;
    if (!sampledFbo || width != sampledWidth || height != sampledHeight || samples != sampledCount) {
        ReleaseSampledTarget();
        glGenFramebuffers(1, &sampledFbo);
        glGenRenderbuffers(1, &sampledColor);
        glGenRenderbuffers(1, &sampledDepth);
        glBindRenderbuffer(GL_RENDERBUFFER, sampledColor);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, sampledDepth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, sampledFbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sampledColor);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sampledDepth);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            ReleaseSampledTarget();
            return false;
        }
        // Recorded only once the target is complete, so a failed attempt cannot match a later
        // frame's size.
        sampledWidth = width;
        sampledHeight = height;
        sampledCount = samples;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, sampledFbo);
    return true;
}

// Resolves the multisampled frame into the window's buffer, which stays
// bound (the screenshot reads it). The first resolve is checked once.
void GlRenderDevice::ResolveSampledTarget() {
    // Errors of the frame so far are not the resolve's (and are counted
    // where they are checked).
    GLenum before = GL_NO_ERROR;
    // glGetError also clears what it returns, so an older error does not get blamed on the blit.
    if (!sampledChecked) before = glGetError();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, sampledFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // A multisample resolve in ES 3 needs identical source and destination rectangles. Only colour
    // is copied; depth has done its work by now.
    glBlitFramebuffer(0, 0, sampledWidth, sampledHeight, 0, 0, sampledWidth, sampledHeight, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (sampledChecked) return;
    sampledChecked = true;
    // Reading the earlier error removed it from what EndFrame's loop will find, so it is counted
    // here.
    if (before != GL_NO_ERROR) ++errors;
    if (GLenum e = glGetError(); e != GL_NO_ERROR) {
        Log::Write("GlRenderDevice: the driver cannot resolve a multisampled frame (GL error " + HexCode(e) +
                   "); frames draw without multisampling");
        // BeginFrame tests this flag and draws straight into the window's buffer from the next
        // frame on.
        sampledFailed = true;
        ReleaseSampledTarget();
    }
}

// Picks the frame's target and sets the baseline state. DrawSky and DrawDynamic change parts of
// that state and put them back, because DrawMeshes sets only blending and depth writes itself.
void GlRenderDevice::BeginFrame(int width, int height) {
    ++frameIndex;
    intoSampled = false;
    if (wantedSamples > 1 && !sampledFailed && ready) {
        intoSampled = BindSampledTarget(width, height);
        if (!intoSampled) {
            Log::Write("GlRenderDevice: the driver cannot make a multisampled target of " + std::to_string(width) +
                       " x " + std::to_string(height) + "; frames draw without multisampling");
            // With this set, later frames skip both the attempt and its log line.
            sampledFailed = true;
        }
    }
    if (!intoSampled) {
        if (sampledFbo) ReleaseSampledTarget();  // multisampling went off
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    glViewport(0, 0, width, height);
    glEnable(GL_DEPTH_TEST);
    // GL_LEQUAL lets a fragment at the cleared depth of 1.0 pass, which GL_LESS would reject.
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);  // meshes wind clockwise seen from the front (left-handed world)
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

void GlRenderDevice::BeginCamera(const CameraFrame& camera, const SceneLighting& lighting) {
    cam = camera;
    light = lighting;
    Color c = camera.clearToColor ? camera.background : lighting.fogColor;
    // glClear obeys the depth mask, so with writes off the depth buffer would keep its old
    // contents.
    glDepthMask(GL_TRUE);
    glClearColor(c.r, c.g, c.b, 1.0f);
    glClearDepthf(1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!ready) return;
    // Only the mesh programs are set up here; DrawSky and DrawDynamic send their matrices with
    // each draw.
    for (Program* p : {&lit, &unlit, &jelly}) {
        glUseProgram(p->id);
        SetCameraUniforms(*p);
    }
    // The loop above called glUseProgram behind UseProgram's back, so the remembered program and
    // material no longer hold and are forgotten.
    active = nullptr;
    lastMaterial = 0;
}

void GlRenderDevice::SetCameraUniforms(Program& p) {
    if (int loc = p.Uniform("u_viewProj"); loc >= 0) glUniformMatrix4fv(loc, 1, GL_FALSE, glm::value_ptr(cam.viewProjection));
    Vec3Uniform(p.Uniform("u_cameraPos"), cam.position);
    Vec3Uniform(p.Uniform("u_lightDir"), light.direction);
    ColorUniform3(p.Uniform("u_lightColor"), light.color);
    ColorUniform3(p.Uniform("u_ambient"), light.ambient);
    ColorUniform3(p.Uniform("u_fogColor"), light.fogColor);
    // One vector carries the fog's start, its end and an on/off flag.
    Vec3Uniform(p.Uniform("u_fog"), Vec3(light.fogStart, light.fogEnd, light.fog ? 1.0f : 0.0f));
}

// Replaces the instance matrices from offset 0, so the `first` values given to DrawMeshes always
// refer to the latest call.
void GlRenderDevice::SetInstances(const std::vector<Mat4>& models) {
    if (!ready || models.empty()) return;
    size_t bytes = models.size() * sizeof(Mat4);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    if (bytes > instanceCapacity) {
        // Reserving double keeps slowly growing scenes from reallocating each time: 100 matrices
        // take 6400 bytes and reserve 12800, enough for 200.
        instanceCapacity = bytes * 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity), nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), models.data());
}

// Returns the GPU copy for the mesh's id, made on first use. Vertices changed under the same id
// are not sent again. The caller stamps lastUsed.
GlRenderDevice::GpuMesh& GlRenderDevice::Upload(const Mesh& mesh) {
    auto it = meshes.find(mesh.id());
    if (it != meshes.end()) return it->second;
    GpuMesh g;
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(Vertex)), mesh.vertices.data(),
                 GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, uv)));
    // A matrix attribute takes four vec4 locations, here 3 to 6, and divisor 1 advances them per
    // instance instead of per vertex. Their pointers are set in DrawMeshes, since the offset
    // differs by batch.
    for (GLuint k = 0; k < 4; ++k) {
        glEnableVertexAttribArray(3 + k);
        glVertexAttribDivisor(3 + k, 1);
    }
    // The index buffer binding belongs to the bound vertex array, so it has to happen before the
    // array is unbound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    g.indexCount = static_cast<int>(mesh.indices.size());
    return meshes[mesh.id()] = g;
}

void GlRenderDevice::UseProgram(Program& p) {
    if (active == &p) return;
    glUseProgram(p.id);
    active = &p;
    // Uniforms belong to a program, so the same material must be sent again after a switch.
    lastMaterial = 0;
}

// Expects p to be the program in use. A material drawn twice in a row is sent once, so edits
// between the two draws wait until another material, a program switch or the next BeginCamera
// intervenes.
void GlRenderDevice::SetMaterial(Program& p, const Material& m) {
    if (lastMaterial == m.id()) return;
    lastMaterial = m.id();
    Color c = m.GetColor("_Color");
    if (int loc = p.Uniform("u_color"); loc >= 0) glUniform4f(loc, c.r, c.g, c.b, c.a);
    auto st = [&](const char* property) {
        Vec2 s = m.GetTextureScale(property), o = m.GetTextureOffset(property);
        // Scale goes into xy and offset into zw.
        return Vec4(s, o);
    };
    Vec4 mainST = st("_MainTex"), detailST = st("_DetailAlbedoMap");
    if (int loc = p.Uniform("u_mainST"); loc >= 0) glUniform4f(loc, mainST.x, mainST.y, mainST.z, mainST.w);
    if (int loc = p.Uniform("u_detailST"); loc >= 0) glUniform4f(loc, detailST.x, detailST.y, detailST.z, detailST.w);
    // The unit is chosen before Texture() runs, because a first use uploads there and binds the
    // new texture to whichever unit is active.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m.HasTexture("_MainTex") ? Texture(m.GetTexture("_MainTex")) : whiteTexture);
    if (&p == &jelly) {
        // Until an impact is set, the model origin is far away: no tap.
        Vec3Uniform(p.Uniform("u_modelOrigin"), Vec3(m.GetVector("_ModelOrigin", Vec4(0, 1e4f, 0, 0))));
        Vec3Uniform(p.Uniform("u_impactOrigin"), Vec3(m.GetVector("_ImpactOrigin")));
        if (int loc = p.Uniform("u_controlTime"); loc >= 0) glUniform1f(loc, m.GetFloat("_ControlTime"));
        if (int loc = p.Uniform("u_wobble"); loc >= 0) glUniform1f(loc, m.GetFloat("_Wobble", 0.08f));
    }
    if (&p == &lit || &p == &jelly) {
        bool detail = m.HasTexture("_DetailAlbedoMap");
        // Unit 1 must be active before the detail texture is looked up, or an upload would replace
        // the main texture on unit 0.
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, detail ? Texture(m.GetTexture("_DetailAlbedoMap")) : greyTexture);
        glActiveTexture(GL_TEXTURE0);
        // Without a detail map the strength is 0, whatever the material says, and the grey texture
        // just fills the unit.
        if (int loc = p.Uniform("u_detailStrength"); loc >= 0)
            glUniform1f(loc, detail ? m.GetFloat("_DetailStrength", 1.0f) : 0.0f);
        if (int loc = p.Uniform("u_specular"); loc >= 0) glUniform1f(loc, m.GetFloat("_Specular", 0.2f));
        if (int loc = p.Uniform("u_shininess"); loc >= 0) glUniform1f(loc, m.GetFloat("_Shininess", 24.0f));
        if (int loc = p.Uniform("u_rim"); loc >= 0) glUniform1f(loc, m.GetFloat("_Rim", 0.0f));
        ColorUniform3(p.Uniform("u_emission"), m.GetColor("_EmissionColor", Color{0, 0, 0, 1}));
    }
}

// Draws `count` instances whose matrices start at index `first` of the last SetInstances call.
void GlRenderDevice::DrawMeshes(const Mesh& mesh, const Material& material, int first, int count) {
    if (!ready || count <= 0) return;
    bool blended = material.shader == Shader::Transparent;
    // Transparent materials use the lit program as well; only the blending and depth state below
    // differ.
    Program& p = material.shader == Shader::Unlit ? unlit : material.shader == Shader::Jelly ? jelly : lit;
    UseProgram(p);
    SetMaterial(p, material);
    if (blended) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Blended surfaces are still depth tested but write no depth, so they do not hide what is
        // drawn after them.
        glDepthMask(GL_FALSE);
    } else {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }
    GpuMesh& g = Upload(mesh);
    g.lastUsed = frameIndex;
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    // ES 3.0 has no base-instance draw, so the start goes into the attribute pointers: first = 10
    // gives base 640 and columns at 640, 656, 672 and 688.
    auto base = static_cast<size_t>(first) * sizeof(Mat4);
    for (GLuint k = 0; k < 4; ++k)
        glVertexAttribPointer(3 + k, 4, GL_FLOAT, GL_FALSE, sizeof(Mat4), reinterpret_cast<void*>(base + k * sizeof(Vec4)));
    glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr, count);
    glBindVertexArray(0);
}

// Draws a single triangle without vertex buffers. GL ignores uniforms at location -1, so the
// direct glUniform calls need no check.
void GlRenderDevice::DrawSky(const Material& m) {
    if (!ready) return;
    UseProgram(sky);
    // The inverse takes clip space back to world space, the opposite of what the meshes' matrix
    // does.
    Mat4 inverse = glm::inverse(cam.viewProjection);
    glUniformMatrix4fv(sky.Uniform("u_invViewProj"), 1, GL_FALSE, glm::value_ptr(inverse));
    Vec3Uniform(sky.Uniform("u_cameraPos"), cam.position);
    // The sign is flipped against the u_lightDir that the mesh programs receive.
    Vec3Uniform(sky.Uniform("u_sunDir"), -light.direction);
    ColorUniform3(sky.Uniform("u_skyColor"), m.GetColor("_SkyColor", Color{0.25f, 0.52f, 0.90f, 1}));
    ColorUniform3(sky.Uniform("u_horizonColor"), m.GetColor("_HorizonColor", Color{0.74f, 0.86f, 0.96f, 1}));
    ColorUniform3(sky.Uniform("u_groundColor"), m.GetColor("_GroundColor", Color{0.42f, 0.45f, 0.48f, 1}));
    ColorUniform3(sky.Uniform("u_sunColor"), m.GetColor("_SunColor", Color{1.0f, 0.92f, 0.75f, 1}));
    ColorUniform3(sky.Uniform("u_cloudColor"), m.GetColor("_CloudColor", Color{1, 1, 1, 1}));
    glUniform1f(sky.Uniform("u_sunSize"), glm::radians(m.GetFloat("_SunSize", 2.5f)));
    glUniform1f(sky.Uniform("u_cloudCover"), m.GetFloat("_CloudCover", 0.45f));
    glUniform1f(sky.Uniform("u_cloudScale"), m.GetFloat("_CloudScale", 1.2f));
    glUniform1f(sky.Uniform("u_rotation"), glm::radians(m.GetFloat("_Rotation", 0.0f)));
    glDisable(GL_BLEND);
    // The sky leaves the depth buffer as it found it, and with culling off the triangle's winding
    // does not matter.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
}

void GlRenderDevice::DrawDynamic(DynamicKind kind, const std::string& texture, const Mat4& viewProjection,
                                 const std::vector<DynamicVertex>& vertices, const std::vector<uint32_t>& indices) {
    if (!ready || indices.empty()) return;
    UseProgram(sprite);
    glUniformMatrix4fv(sprite.Uniform("u_viewProj"), 1, GL_FALSE, glm::value_ptr(viewProjection));
    glActiveTexture(GL_TEXTURE0);
    // UI and world text sample the shared atlas, so their texture name is ignored; white stands in
    // until SetUiAtlas has been called.
    bool atlas = kind == DynamicKind::Ui || kind == DynamicKind::WorldText;
    glBindTexture(GL_TEXTURE_2D, atlas ? (atlasTexture ? atlasTexture : whiteTexture) : Texture(texture));
    glEnable(GL_BLEND);
    // Additive particles sum their light, so their order does not matter. The other kinds blend
    // alpha separately to keep an opaque frame opaque: source alpha 0.5 over 1 gives 0.5 + 0.5 =
    // 1, where the colour factors would give 0.75.
    if (kind == DynamicKind::ParticlesAdditive)
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    else
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    // The UI ignores depth and covers the scene; particles and world text can be hidden by nearer
    // meshes.
    if (kind == DynamicKind::Ui)
        glDisable(GL_DEPTH_TEST);
    else
        glEnable(GL_DEPTH_TEST);
    glBindVertexArray(dynamicVao);
    glBindBuffer(GL_ARRAY_BUFFER, dynamicVbo);
    // Giving the buffer new storage on every call lets the driver keep the old data for draws
    // still in flight instead of waiting for them.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(DynamicVertex)), vertices.data(),
                 GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                 GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
    glEnable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void GlRenderDevice::ReleaseUnusedMeshes() {
    for (auto it = meshes.begin(); it != meshes.end();) {
        if (frameIndex - it->second.lastUsed > MESH_IDLE_FRAMES) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ibo);
            // erase returns the next entry, so the loop must not advance again on this path.
            it = meshes.erase(it);
        } else {
            ++it;
        }
    }
}

void GlRenderDevice::EndFrame() {
    // The resolve comes before the error loop and any ReadPixels, which needs the finished frame
    // in the window's buffer.
    if (intoSampled) ResolveSampledTarget();
    intoSampled = false;
    if (frameIndex % 120 == 0) ReleaseUnusedMeshes();
#ifndef NDEBUG
    for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
        ++errors;
        // The count goes on past 20, but the log does not, so an error repeated each frame cannot
        // flood it.
        if (errors <= 20) Log::Write("GL error " + HexCode(e) + " in frame " + std::to_string(frameIndex));
    }
#endif
}

// Reads the framebuffer bound at the time, which is the window's after EndFrame. Returns false for
// an empty size or when a GL error is pending, even one raised earlier.
bool GlRenderDevice::ReadPixels(int width, int height, std::vector<uint8_t>& rgba) const {
    if (width <= 0 || height <= 0) return false;
    std::vector<uint8_t> raw(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    rgba.resize(raw.size());
    size_t row = static_cast<size_t>(width) * 4;
    // GL delivers the bottom row first and the result starts at the top: with height 3, row 0 goes
    // to row 2.
    for (int y = 0; y < height; ++y)
        std::memcpy(&rgba[static_cast<size_t>(height - 1 - y) * row], &raw[static_cast<size_t>(y) * row], row);
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;  // the frame is opaque
    return glGetError() == GL_NO_ERROR;
}

}  // namespace droplet
