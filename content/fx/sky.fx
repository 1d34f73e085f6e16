// The sky dome: the sky image wrapped around the horizon (g_skyUFix times),
// billowy clouds drifting over it with g_noiseOffsetX / g_noiseOffsetY and
// thinned by a slower noise field, then brightness and contrast (0 and 1
// leave the sky as it is).

uniform mat4 g_worldViewProjection;
uniform float g_skyUFix = 1.1;
uniform float g_brightness = 0.0;
uniform float g_contrast = 1.0;
uniform float g_noiseOffsetX = 0.0;
uniform float g_noiseOffsetY = 0.0;
uniform sampler2D g_inputSkyTexture {
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = Linear;
    AddressU = Wrap;
    AddressV = Clamp;
};
uniform sampler2D g_inputCloudsTexture {
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = Linear;
};
uniform sampler2D g_inputNoiseTexture {
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = Linear;
};

vertex VS_Sky {
    out vec2 v_uv;
    void main()
    {
        v_uv = in_texcoord0;
        gl_Position = g_worldViewProjection * vec4(in_position, 1.0);
    }
}

fragment PS_SkyWithClouds {
    in vec2 v_uv;
    void main()
    {
        vec3 sky = texture(g_inputSkyTexture, vec2(v_uv.x * g_skyUFix, v_uv.y)).rgb;

        // Two octaves of the cloud noise, the finer one drifting slower, so
        // the clouds change shape as they move.
        vec2 cloudUv = vec2(v_uv.x * 4.0 + g_noiseOffsetX, v_uv.y * 2.0 + g_noiseOffsetY);
        float coarse = texture(g_inputCloudsTexture, cloudUv).r;
        float fine = texture(g_inputCloudsTexture, cloudUv * 2.03 + vec2(0.37, -0.5 * g_noiseOffsetY)).r;
        float patches = texture(g_inputNoiseTexture, vec2(v_uv.x * 2.0, v_uv.y + 0.25 * g_noiseOffsetY)).g;
        float density = smoothstep(0.42, 0.85, 0.65 * coarse + 0.35 * fine + 0.35 * (patches - 0.5));
        // Thickest in the band around the horizon (v = 0.5).
        float band = 1.0 - abs(v_uv.y - 0.5) * 2.0;
        density *= mix(0.45, 1.0, band);

        vec3 lit = vec3(0.96, 0.94, 0.90);
        vec3 shade = vec3(0.56, 0.57, 0.63);
        vec3 cloud = mix(lit, shade, clamp(fine * 0.8 + (1.0 - coarse) * 0.3, 0.0, 1.0));
        vec3 color = mix(sky, cloud, density);

        color = (color - 0.5) * g_contrast + 0.5 + g_brightness;
        fragColor = vec4(clamp(color, 0.0, 1.0), 1.0);
    }
}

technique SkyWithClouds {
    pass P0 {
        vertex = VS_Sky;
        fragment = PS_SkyWithClouds;
        AlphaBlendEnable = false;
        ZEnable = false;
        ZWriteEnable = false;
    }
}
