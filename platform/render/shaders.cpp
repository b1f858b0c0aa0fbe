/*
 * GLSL source for three programs, each a vertex and fragment pair: lit meshes, the sky and
 * particle billboards. A pair is tied together by the names of its in and out variables, and
 * attribute locations are fixed in the text, so vertex layouts must agree with them. The mesh and
 * sky programs sample the same sky texture by screen height, which is what lets distant meshes
 * melt into the backdrop without an edge.
 */
#include "platform/render/detail/shaders.h"

namespace puff::detail::shaders {

// World position is passed on because the fragment stage needs it for fog distance and for flat
// normals built from screen derivatives. There, uShading 2 skips lighting, 1 takes the face normal
// turned to the camera, and other values use the interpolated normal. A surface at right angles to
// the light gets w = 0.5, so a quarter of uLightColor plus ambient. With uFog = (10, 0.1, 0.8, 1),
// a pixel 15 units away is mixed 0.5 * 0.8 = 0.4 towards the sky.
const char* const meshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat3 uNormalMat;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = uNormalMat * aNormal;
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProj * w;
}
)";

// Soft light: half-Lambert squared over a generous ambient, so no side goes dark. Far pixels
// fade towards the sky colour right behind them.
const char* const meshFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
uniform vec4 uColor;
uniform sampler2D uTex;
uniform sampler2D uFillTex;
uniform sampler2D uSky;
uniform vec4 uFillColor;
uniform float uFillAmount;
uniform int uShading;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCamPos;
uniform vec4 uFog;
uniform vec2 uViewport;
out vec4 fragColor;
void main() {
    vec2 uv = vec2(vUv.x, 1.0 - vUv.y);
    vec4 base = uColor * vColor * texture(uTex, uv);
    vec3 fill = uFillColor.rgb * texture(uFillTex, uv).rgb;
    base.rgb = mix(base.rgb, fill, uFillAmount);
    vec3 rgb = base.rgb;
    if (uShading != 2) {
        vec3 n;
        if (uShading == 1) {
            n = normalize(cross(dFdx(vWorld), dFdy(vWorld)));
            if (dot(n, uCamPos - vWorld) < 0.0) n = -n;
        } else {
            n = normalize(vNormal);
        }
        float w = dot(n, uToLight) * 0.5 + 0.5;
        rgb = base.rgb * (uAmbient + uLightColor * (w * w));
    }
    if (uFog.w > 0.5) {
        float f = clamp((length(vWorld - uCamPos) - uFog.x) * uFog.y, 0.0, 1.0) * uFog.z;
        vec3 sky = texture(uSky, vec2(0.5, gl_FragCoord.y / uViewport.y)).rgb;
        rgb = mix(rgb, sky, f);
    }
    fragColor = vec4(rgb, base.a);
}
)";

// One oversized triangle, (-1,-1), (3,-1), (-1,3), covers the whole screen without any vertex
// attributes. Its depth is exactly the far plane, so a strict less-than test against a depth
// buffer cleared to 1 would reject it.
const char* const skyVertex = R"(#version 330 core
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// A touch of noise keeps the 8-bit gradient from banding across a tall screen.
const char* const skyFragment = R"(#version 330 core
uniform sampler2D uSky;
uniform vec2 uViewport;
out vec4 fragColor;
void main() {
    vec3 c = texture(uSky, vec2(0.5, gl_FragCoord.y / uViewport.y)).rgb;
    float n = fract(sin(dot(gl_FragCoord.xy, vec2(12.9898, 78.233))) * 43758.5453);
    fragColor = vec4(c + (n - 0.5) / 255.0, 1.0);
}
)";

// The corner offset is added after the view transform, so the quad always faces the camera. Corner
// (-0.5, 0.5) maps to texture coordinate (0, 0), which puts the first image row on top.
const char* const particleVertex = R"(#version 330 core
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aPosSize;
layout(location = 2) in vec4 aColor;
uniform mat4 uView;
uniform mat4 uProj;
out vec2 vUv;
out vec4 vColor;
void main() {
    vec4 v = uView * vec4(aPosSize.xyz, 1.0);
    v.xy += aCorner * aPosSize.w;
    gl_Position = uProj * v;
    vUv = vec2(aCorner.x + 0.5, 0.5 - aCorner.y);
    vColor = aColor;
}
)";

// The cutoff lies just above 1/255, so nearly invisible pixels touch neither colour nor depth.
const char* const particleFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
    fragColor = texture(uTex, vUv) * vColor;
    if (fragColor.a < 0.004) discard;
}
)";

}  // namespace puff::detail::shaders
