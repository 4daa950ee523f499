// Distance-field text with an outline: as sdf_font, with a band of OutlineColour outside the edge.
// OutlineWidth is in texture pixels; the fonts' distance fields spread 8 pixels each way of the
// edge over the alpha range, so one pixel is 1/16 of it.
uniform sampler2D Texture;
uniform vec4 ColourTop;
uniform vec4 ColourBottom;
uniform float GradMarginTop;
uniform float GradMarginBottom;
uniform float OutlineWidth;
uniform vec4 OutlineColour;
varying float GradientWeight;
varying vec2 TexCoordOut;

void main(void)
{
    float span = max(1.0 - GradMarginTop - GradMarginBottom, 0.0001);
    float weight = clamp((GradientWeight - GradMarginBottom) / span, 0.0, 1.0);
    vec4 fill = mix(ColourBottom, ColourTop, weight);

    float distance = texture2D(Texture, TexCoordOut).a;
    float blur = max(fwidth(distance) * 0.5, 0.0001);
    float outlineEdge = clamp(0.5 - OutlineWidth / 16.0, blur, 0.5);
    float inside = smoothstep(0.5 - blur, 0.5 + blur, distance);
    float outlined = smoothstep(outlineEdge - blur, outlineEdge + blur, distance);

    vec4 colour = mix(OutlineColour, fill, inside);
    gl_FragColor = vec4(colour.rgb, colour.a * outlined);
}
