// The default textured draw with a "saturation" from 0 (grey) to 1 (full colour).
uniform sampler2D Texture;
uniform float saturation;
varying vec4 DstColour;
varying vec2 TexCoordOut;

void main(void)
{
    vec4 colour = DstColour * texture2D(Texture, TexCoordOut);
    float grey = dot(colour.rgb, vec3(0.299, 0.587, 0.114));
    gl_FragColor = vec4(mix(vec3(grey), colour.rgb, saturation), colour.a);
}
