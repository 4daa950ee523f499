#pragma once

// The shaders the render layer registers from source at start-up. Plain GLSL of OpenGL 2.x.
inline constexpr const char* c_sDefaultVertShader =
    "attribute vec4 Pos; attribute vec4 SrcColour; varying vec4 DstColour; uniform mat4 ModelViewProj; "
    "attribute vec2 TexCoordIn; varying vec2 TexCoordOut; void main(void) { DstColour = SrcColour; "
    "gl_Position = ModelViewProj * Pos; TexCoordOut = TexCoordIn; }";

inline constexpr const char* c_sDefaultFragShader =
    "varying vec4 DstColour; varying vec2 TexCoordOut; uniform sampler2D Texture; void main(void) { "
    "gl_FragColor = DstColour * texture2D(Texture, TexCoordOut); }";

inline constexpr const char* c_sDefaultPreMultiplyAlphaVertShader =
    "attribute vec4 Pos; attribute vec4 SrcColour; varying vec4 DstColour; uniform mat4 ModelViewProj; "
    "attribute vec2 TexCoordIn; varying vec2 TexCoordOut; void main(void) { DstColour = SrcColour; "
    "DstColour.rgb *= SrcColour.a; gl_Position = ModelViewProj * Pos; TexCoordOut = TexCoordIn; }";

inline constexpr const char* c_sDefaultPreMultiplyAlphaFragShader = c_sDefaultFragShader;

inline constexpr const char* c_sColouredVertShader =
    "attribute vec4 Pos; attribute vec4 SrcColour; varying vec4 DstColour; uniform mat4 ModelViewProj; "
    "void main(void) { DstColour = SrcColour; gl_Position = ModelViewProj * Pos; }";

inline constexpr const char* c_sColouredFragShader =
    "varying vec4 DstColour; void main(void) { gl_FragColor = DstColour; }";

inline constexpr const char* c_sOverdrawVertShader = c_sColouredVertShader;

inline constexpr const char* c_sOverdrawFragShader =
    "varying vec4 DstColour; void main(void) { gl_FragColor = vec4(0.1,1.0,0.0,0.1); }";
