/*
 * Assembles the text of the shader programs from shared pieces: a version line, the mesh inputs, a
 * fog function and a mesh vertex template. Each getter builds its string on the first call in a
 * function-local static and returns a pointer into it, so callers never free it and later calls
 * cost nothing. A vertex and a fragment source meet only through the names and types of their in
 * and out variables, so a change to one side must be made on the other.
 */
#include "platform/render/ShaderSources.h"

#include <string>

namespace droplet {

namespace {

// How every program starts.
constexpr const char* PREAMBLE = "#version 300 es\nprecision highp float;\n";

// What the mesh vertex program hands to the mesh fragment programs.
constexpr const char* MESH_INPUTS = R"(in vec3 v_worldPos;
in vec3 v_normal;
in vec2 v_uv;
in vec2 v_detailUv;
)";

// Linear distance fog of the lit and unlit meshes: none while u_fog.z is
// off, full from u_fog.y (end) on, blending in from u_fog.x (start).
constexpr const char* FOG = R"(uniform vec3 u_fogColor;
uniform vec3 u_fog;  // start, end, on
vec3 Fogged(vec3 color, float dist) {
    if (u_fog.z <= 0.5) return color;
    float f = clamp((u_fog.y - dist) / max(u_fog.y - u_fog.x, 1e-3), 0.0, 1.0);
    return mix(u_fogColor, color, f);
}
)";

}  // namespace

namespace {

// The mesh vertex program; `displace` (may be empty) moves `world` and
// `normal` in world space before they are handed on.
std::string MeshVertexWith(const char* declarations, const char* displace) {
    // The preamble comes first because GLSL wants #version ahead of everything else.
    // `declarations` lands at global scope; `displace` lands inside main, after `world` and
    // `normal` exist and before they are read, so a move reaches lighting, fog and gl_Position
    // alike. The normal is left unnormalised: under scale (2, 1, 1), (0.6, 0.8, 0) becomes (0.3,
    // 0.8, 0), and the lit fragment program normalises it. The 1e-8 floor avoids dividing by zero
    // on an axis scaled to nothing.
    return std::string(PREAMBLE) + R"(layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_model0;
layout(location = 4) in vec4 a_model1;
layout(location = 5) in vec4 a_model2;
layout(location = 6) in vec4 a_model3;
uniform mat4 u_viewProj;
uniform vec4 u_mainST;
uniform vec4 u_detailST;
out vec3 v_worldPos;
out vec3 v_normal;
out vec2 v_uv;
out vec2 v_detailUv;
)" + declarations + R"(void main() {
    mat4 model = mat4(a_model0, a_model1, a_model2, a_model3);
    vec4 world = model * vec4(a_position, 1.0);
    mat3 m = mat3(model);
    // Rotation and scale only: dividing by the squared scale keeps normals
    // perpendicular under uneven scale.
    vec3 scale2 = max(vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2])), vec3(1e-8));
    vec3 normal = m * (a_normal / scale2);
)" + displace + R"(    v_normal = normal;
    v_worldPos = world.xyz;
    v_uv = a_uv * u_mainST.xy + u_mainST.zw;
    v_detailUv = a_uv * u_detailST.xy + u_detailST.zw;
    gl_Position = u_viewProj * world;
}
)";
}

// Jelly: a ripple runs out from the impact over the surface, pushing each
// vertex along its normal. Its height is the tap's (u_wobble) while the
// impact lies near the model origin, as a tap puts it, and a gentle beat
// otherwise that swells at each whole unit of the control time (once a
// second, as the clock runs) and calms in between. The normal leans with
// the ripple's slope so the light moves with it.
constexpr const char* JELLY_DECLARATIONS = R"(uniform vec3 u_modelOrigin;
uniform vec3 u_impactOrigin;
uniform float u_controlTime;
uniform float u_wobble;
)";
// `tap` is 1 up to 1.5 units between impact and model origin and 0 from 3 on. The beat's fourth
// power makes it 1 at both ends of a unit of time and 0 halfway, so fract's wrap causes no jump.
// Crests travel outward at 11/7, about 1.6 units per unit of time, and fade to about a ninth at
// distance 2. `slope` is the ripple's derivative along d with the fade held constant; `along`
// keeps only the part of `away` in the surface, and the 1e-3 floor covers a vertex at the impact
// itself.
constexpr const char* JELLY_DISPLACE = R"(    vec3 n = normalize(normal);
    vec3 away = world.xyz - u_impactOrigin;
    float d = length(away);
    float tap = 1.0 - smoothstep(1.5, 3.0, distance(u_impactOrigin, u_modelOrigin));
    float beat = cos(3.14159265 * fract(u_controlTime));
    float height = mix(0.35 * beat * beat * beat * beat, 1.0, tap) * u_wobble;
    float phase = d * 7.0 - u_controlTime * 11.0;
    float fade = exp(-1.1 * d);
    world.xyz += n * (sin(phase) * fade * height);
    vec3 along = away - n * dot(away, n);
    float slope = cos(phase) * 7.0 * fade * height;
    normal = normalize(n - slope * along / max(d, 1e-3));
)";

}  // namespace

const char* ShaderSources::MeshVertex() {
    static const std::string source = MeshVertexWith("", "");
    return source.c_str();
}

// Writes the same outputs as MeshVertex, so it links with either mesh fragment program.
const char* ShaderSources::JellyVertex() {
    static const std::string source = MeshVertexWith(JELLY_DECLARATIONS, JELLY_DISPLACE);
    return source.c_str();
}

// u_lightDir points the way the light travels and is used without normalising, so it must have
// unit length. Highlight, emission and rim are added after the albedo product and keep their own
// colour; fog comes last and leaves alpha alone.
const char* ShaderSources::LitFragment() {
    // A detail texel of 0.5 doubles to 1 and changes nothing; darker ones darken, brighter ones
    // lighten. Ambient is scaled by 1.10 on faces pointing up, 0.925 sideways and 0.75 down. Faces
    // turned from the light get no highlight, even where the half vector would give one.
    static const std::string source = std::string(PREAMBLE) + MESH_INPUTS + FOG + R"(uniform sampler2D u_mainTex;
uniform sampler2D u_detailTex;
uniform vec4 u_color;
uniform float u_detailStrength;
uniform float u_specular;
uniform float u_shininess;
uniform vec3 u_emission;
uniform float u_rim;
uniform vec3 u_lightDir;
uniform vec3 u_lightColor;
uniform vec3 u_ambient;
uniform vec3 u_cameraPos;
out vec4 fragColor;
void main() {
    vec4 albedo = u_color * texture(u_mainTex, v_uv);
    vec3 detail = texture(u_detailTex, v_detailUv).rgb * 2.0;
    albedo.rgb *= mix(vec3(1.0), detail, u_detailStrength);
    vec3 n = normalize(v_normal);
    vec3 toLight = -u_lightDir;
    vec3 toEye = u_cameraPos - v_worldPos;
    float dist = length(toEye);
    vec3 v = toEye / max(dist, 1e-4);
    float ndl = max(dot(n, toLight), 0.0);
    // Sky above, bounce below: a little more ambient on upward faces.
    vec3 ambient = u_ambient * (0.75 + 0.35 * (n.y * 0.5 + 0.5));
    vec3 h = normalize(toLight + v);
    float highlight = ndl > 0.0 ? pow(max(dot(n, h), 0.0), u_shininess) * u_specular : 0.0;
    float rim = pow(1.0 - max(dot(n, v), 0.0), 3.0) * u_rim;
    vec3 color = albedo.rgb * (ambient + u_lightColor * ndl) + u_lightColor * highlight + u_emission
               + rim * (u_ambient + u_lightColor) * 0.5;
    fragColor = vec4(Fogged(color, dist), albedo.a);
}
)";
    return source.c_str();
}

// Texture times colour, then fog by distance to the camera: with start 10 and end 50, a point 30
// away is half fog colour.
const char* ShaderSources::UnlitFragment() {
    static const std::string source = std::string(PREAMBLE) + MESH_INPUTS + FOG + R"(uniform sampler2D u_mainTex;
uniform vec4 u_color;
uniform vec3 u_cameraPos;
out vec4 fragColor;
void main() {
    vec4 color = u_color * texture(u_mainTex, v_uv);
    fragColor = vec4(Fogged(color.rgb, length(u_cameraPos - v_worldPos)), color.a);
}
)";
    return source.c_str();
}

// Needs a draw of three vertices starting at 0, since corners come from gl_VertexID. With z equal
// to w the depth is exactly 1, so over a buffer cleared to 1 the depth test must accept equal
// values.
const char* ShaderSources::SkyVertex() {
    static const std::string source = std::string(PREAMBLE) + R"(out vec2 v_ndc;
void main() {
    // One triangle that covers the screen: (-1,-1), (3,-1), (-1,3).
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    v_ndc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";
    return source.c_str();
}

// Each pixel's far-plane point is unprojected, divided by w and taken relative to the camera to
// give the view direction. u_rotation turns only the clouds; the gradient and the sun use the
// unrotated direction.
const char* ShaderSources::SkyFragment() {
    // Five octaves of noise sum to at most about 0.97, so cover 0, whose threshold starts at 1,
    // shows no cloud; cover 0.5 blends in from 0.5 to 0.8. Adding 0.12 to y keeps the cloud plane
    // finite at the horizon, where the clouds also fade out. The sun's disc is full within 0.8 of
    // u_sunSize and gone at u_sunSize.
    static const std::string source = std::string(PREAMBLE) + R"(in vec2 v_ndc;
uniform mat4 u_invViewProj;
uniform vec3 u_cameraPos;
uniform vec3 u_sunDir;  // towards the sun
uniform vec3 u_skyColor;
uniform vec3 u_horizonColor;
uniform vec3 u_groundColor;
uniform vec3 u_sunColor;
uniform vec3 u_cloudColor;
uniform float u_sunSize;  // radians
uniform float u_cloudCover;
uniform float u_cloudScale;
uniform float u_rotation;  // radians
out vec4 fragColor;
float Hash(vec2 p) {
    p = fract(p * vec2(0.1031, 0.1030));
    p += dot(p, p.yx + 33.33);
    return fract((p.x + p.y) * p.x);
}
float Noise(vec2 p) {
    vec2 i = floor(p);
    vec2 f = fract(p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    return mix(mix(Hash(i), Hash(i + vec2(1.0, 0.0)), u.x), mix(Hash(i + vec2(0.0, 1.0)), Hash(i + vec2(1.0, 1.0)), u.x), u.y);
}
float Clouds(vec2 p) {
    float sum = 0.0;
    float amp = 0.5;
    for (int k = 0; k < 5; ++k) {
        sum += Noise(p) * amp;
        p = p * 2.03 + vec2(1.7, 9.2);
        amp *= 0.5;
    }
    return sum;
}
void main() {
    vec4 far = u_invViewProj * vec4(v_ndc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - u_cameraPos);
    float c = cos(u_rotation);
    float s = sin(u_rotation);
    vec3 r = vec3(c * dir.x - s * dir.z, dir.y, s * dir.x + c * dir.z);
    float y = dir.y;
    vec3 color = y >= 0.0 ? mix(u_horizonColor, u_skyColor, pow(clamp(y, 0.0, 1.0), 0.55))
                          : mix(u_horizonColor, u_groundColor, pow(clamp(-y * 4.0, 0.0, 1.0), 0.6));
    if (y > 0.0) {
        vec2 uv = r.xz / (y + 0.12) * u_cloudScale;
        float n = Clouds(uv);
        float cover = smoothstep(1.0 - u_cloudCover, 1.15 - u_cloudCover * 0.7, n) * smoothstep(0.0, 0.18, y);
        float shade = 0.82 + 0.18 * smoothstep(0.3, 0.8, Clouds(uv * 1.7 + 3.1));
        color = mix(color, u_cloudColor * shade, cover * 0.92);
    }
    float d = dot(dir, u_sunDir);
    float disc = smoothstep(cos(u_sunSize), cos(u_sunSize * 0.8), d);
    color += u_sunColor * (disc + pow(max(d, 0.0), 180.0) * 0.6 + pow(max(d, 0.0), 12.0) * 0.12);
    fragColor = vec4(color, 1.0);
}
)";
    return source.c_str();
}

// There is no model matrix: positions must already be in the space u_viewProj takes, which lets
// many quads share one draw.
const char* ShaderSources::SpriteVertex() {
    static const std::string source = std::string(PREAMBLE) + R"(layout(location = 0) in vec3 a_position;
layout(location = 2) in vec2 a_uv;
layout(location = 7) in vec4 a_color;
uniform mat4 u_viewProj;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = u_viewProj * vec4(a_position, 1.0);
}
)";
    return source.c_str();
}

// No lighting, fog or discard; how alpha shows depends on the blend state of the draw.
const char* ShaderSources::SpriteFragment() {
    static const std::string source = std::string(PREAMBLE) + R"(in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_tex;
out vec4 fragColor;
void main() {
    fragColor = texture(u_tex, v_uv) * v_color;
}
)";
    return source.c_str();
}

}  // namespace droplet
