// Distance-field text: the vertex colour's red channel is the gradient weight (1 at a glyph's top
// vertices, 0 at its bottom ones); the colours themselves are uniforms.
attribute vec4 Pos;
attribute vec4 SrcColour;
attribute vec2 TexCoordIn;
uniform mat4 ModelViewProj;
varying float GradientWeight;
varying vec2 TexCoordOut;

void main(void)
{
    GradientWeight = SrcColour.r;
    TexCoordOut = TexCoordIn;
    gl_Position = ModelViewProj * Pos;
}
