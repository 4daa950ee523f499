// Distance-field text with an outline: the outline lies OutlineWidth (in field units) outside
// the glyph's edge; the fill runs from ColourTop to ColourBottom inside the gradient margins.
uniform sampler2D Texture;
uniform vec4 ColourTop;
uniform vec4 ColourBottom;
uniform float GradMarginTop;
uniform float GradMarginBottom;
uniform vec4 OutlineColour;
uniform float OutlineWidth;
varying vec4 DstColour;
varying vec2 TexCoordOut;

void main(void)
{
    float distance = texture2D(Texture, TexCoordOut).a;
    float width = max(fwidth(distance), 0.0001);
    float fill = smoothstep(0.5 - width, 0.5 + width, distance);
    float edge = clamp(0.5 - OutlineWidth, 0.0, 0.5);
    float outline = smoothstep(edge - width, edge + width, distance);
    float span = max(1.0 - GradMarginTop - GradMarginBottom, 0.0001);
    float weight = clamp((1.0 - DstColour.r - GradMarginTop) / span, 0.0, 1.0);
    vec4 colour = mix(ColourTop, ColourBottom, weight);
    vec4 result = mix(OutlineColour, colour, fill);
    gl_FragColor = vec4(result.rgb, result.a * outline);
}
