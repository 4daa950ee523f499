// As colourize_single, with a colour of its own: an affordable card in the deck editor.
uniform sampler2D Texture;
uniform vec4 gradientColour;
varying vec4 DstColour;
varying vec2 TexCoordOut;

void main(void)
{
    vec4 colour = DstColour * texture2D(Texture, TexCoordOut);
    float brightness = dot(colour.rgb, vec3(0.299, 0.587, 0.114));
    gl_FragColor = vec4(gradientColour.rgb * brightness, colour.a * gradientColour.a);
}
