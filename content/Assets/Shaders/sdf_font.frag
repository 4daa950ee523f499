// Distance-field text: the glyph's edge is where the field crosses one half; the colour runs
// from ColourTop to ColourBottom inside the gradient margins.
uniform sampler2D Texture;
uniform vec4 ColourTop;
uniform vec4 ColourBottom;
uniform float GradMarginTop;
uniform float GradMarginBottom;
varying vec4 DstColour;
varying vec2 TexCoordOut;

void main(void)
{
    float distance = texture2D(Texture, TexCoordOut).a;
    float width = max(fwidth(distance), 0.0001);
    float alpha = smoothstep(0.5 - width, 0.5 + width, distance);
    float span = max(1.0 - GradMarginTop - GradMarginBottom, 0.0001);
    float weight = clamp((1.0 - DstColour.r - GradMarginTop) / span, 0.0, 1.0);
    vec4 colour = mix(ColourTop, ColourBottom, weight);
    gl_FragColor = vec4(colour.rgb, colour.a * alpha);
}
