// Distance-field text: the texture's alpha is the distance to the glyph's edge, 0.5 on the edge.
// The fill blends from ColourBottom to ColourTop; the margins keep that share of the glyph's height
// at each end in the plain colour.
uniform sampler2D Texture;
uniform vec4 ColourTop;
uniform vec4 ColourBottom;
uniform float GradMarginTop;
uniform float GradMarginBottom;
varying float GradientWeight;
varying vec2 TexCoordOut;

void main(void)
{
    float span = max(1.0 - GradMarginTop - GradMarginBottom, 0.0001);
    float weight = clamp((GradientWeight - GradMarginBottom) / span, 0.0, 1.0);
    vec4 fill = mix(ColourBottom, ColourTop, weight);

    float distance = texture2D(Texture, TexCoordOut).a;
    // Half a screen pixel of blur either side of the edge, whatever the text's scale.
    float blur = max(fwidth(distance) * 0.5, 0.0001);
    float coverage = smoothstep(0.5 - blur, 0.5 + blur, distance);
    gl_FragColor = vec4(fill.rgb, fill.a * coverage);
}
