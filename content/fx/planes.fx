// The bomber sprite: the plane image on a quad, its alpha scaled by g_blend.
// The part draws it with blend Zero / InvSrcAlpha, so each plane darkens
// what lies below it by its opacity; under an ordinary alpha blend the
// plane's own colours show.

uniform mat4 g_worldViewProjection;
uniform float g_blend = 1.0;
// Multiplies the opacity; the view from above sets it from its parameter
// block (its planes are small on screen) and puts it back to 1 after.
uniform float g_opacityScale = 1.0;
uniform sampler2D g_inputPlaneTexture {
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = Linear;
    AddressU = Clamp;
    AddressV = Clamp;
};

vertex VS_Plane {
    out vec2 v_uv;
    out vec4 v_color;
    void main()
    {
        v_uv = in_texcoord0;
        v_color = in_diffuse;
        gl_Position = g_worldViewProjection * vec4(in_position, 1.0);
    }
}

fragment PS_Plane {
    in vec2 v_uv;
    in vec4 v_color;
    void main()
    {
        vec4 plane = texture(g_inputPlaneTexture, v_uv) * v_color;
        fragColor = vec4(plane.rgb, clamp(plane.a * g_blend * g_opacityScale, 0.0, 1.0));
    }
}

technique Plane {
    pass P0 {
        vertex = VS_Plane;
        fragment = PS_Plane;
    }
}
