// The frame's way from scene to paint on paper, in three passes.
//
// Blur     the 16-cell history strip folded into one picture: the newest
//          cell at full weight, older cells fading by g_blurFactor (motion
//          leaves soft trails), then contrast, saturation and brightness.
// LodBlur  the blur smeared into paint: the noise texture's flat cells pick
//          a mip level and a shift for each patch, so regions dissolve into
//          brush-sized dabs; randomNoise moves the dabs a few texels every
//          frame so the paint lives.
// Paint    the paint laid on the paper: pigment strength, relief lit from
//          the upper left, the paper's tooth through it, all scaled by the
//          background tint (black hides the picture, white shows it as it
//          is, brighter than white flashes).
//
// Parameters a director tunes (fx/parts.xml): g_blurFactor (trail length,
// 0 none ... 1 long), g_blurContrast (1 as is), g_paintColorSaturation
// (0 grey, 1 as is, above 1 vivid), g_paintBrightness (1 as is),
// g_paintColorFactor (2 as is, lower thin wash, higher dense pigment),
// g_bumpColorFactor (0 flat, 0.3 visible relief, 1 heavy impasto).

uniform float g_flip = 1.0;

// Blur
uniform float g_paintBrightness = 1.0;
uniform float g_paintColorSaturation = 1.5;
uniform float g_blurContrast = 1.4;
uniform float g_blurFactor = 0.1;
uniform int g_stripeSubTextures = 16;
uniform float g_stripeSubTextureWidth = 0.0625;
uniform float g_stripeSubTextureX = 0.0;
uniform int g_currentSubTexture = 0;

// LodBlur
uniform float randomNoise = 0.0;

// Paint
uniform mat4 g_mWorldViewProjection;
uniform float g_fTime = 0.0;
uniform vec4 g_bgColor = vec4(1.0, 1.0, 1.0, 1.0);
uniform float g_canvasBrightness = 1.0;
uniform float g_paintColorFactor = 2.0;
uniform float g_bumpColorFactor = 0.3;

uniform sampler2D InputTexture {
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = Linear;
    AddressU = Clamp;
    AddressV = Clamp;
};
uniform sampler2D NoiseTexture {
    MinFilter = Point;
    MagFilter = Point;
    AddressU = Wrap;
    AddressV = Wrap;
};
// A colour ramp over the paint's lightness; white (no texture) is neutral.
uniform sampler2D GradientTexture {
    MinFilter = Linear;
    MagFilter = Linear;
    AddressU = Clamp;
    AddressV = Clamp;
};
// The composition reads the paint and the paper from the device's stages.
uniform sampler2D PaintLayer : stage(0);
uniform sampler2D Paper : stage(1);

glsl common {
    const vec3 kLuma = vec3(0.299, 0.587, 0.114);

    float lightness(vec3 c) { return dot(c, kLuma); }
}

fragment PS_Blur {
    // ff_texcoord0 comes from the fixed-function vertex stage.
    // Weight of a cell `age` frames old: the newest counts fully, older
    // ones fade out over about a third of the strip.
    float cellWeight(int age)
    {
        if (age == 0)
            return 1.0;
        return g_blurFactor * exp(-float(age) / 6.0);
    }

    void main()
    {
        float cells = float(g_stripeSubTextures);
        // Position inside the cell, kept half a texel off its borders so
        // that neighbouring cells never bleed in.
        float halfTexel = 0.5 / (float(textureSize(InputTexture, 0).x) * g_stripeSubTextureWidth);
        float x = clamp((ff_texcoord0.x - g_stripeSubTextureX) / g_stripeSubTextureWidth, halfTexel, 1.0 - halfTexel);
        float y = ff_texcoord0.y;

        vec3 sum = vec3(0.0);
        float total = 0.0;
        for (int age = 0; age < g_stripeSubTextures; ++age) {
            int cell = (g_currentSubTexture - age + 2 * g_stripeSubTextures) % g_stripeSubTextures;
            float weight = cellWeight(age);
            vec2 uv = vec2((float(cell) + x) / cells, y);
            sum += texture(InputTexture, uv).rgb * weight;
            total += weight;
        }
        vec3 c = sum / total;

        c = (c - 0.5) * g_blurContrast + 0.5;
        c = mix(vec3(lightness(c)), c, g_paintColorSaturation);
        c *= g_paintBrightness;
        fragColor = vec4(clamp(c, 0.0, 1.0), 1.0);
    }
}

fragment PS_LodBlur {
    void main()
    {
        vec2 uv = ff_texcoord0;
        // The screen quad arrives upside down with respect to the pictures.
        if (g_flip < 0.0)
            uv.y = 1.0 - uv.y;

        // The noise's cells, moved by whole noise texels each frame (up to
        // ten either way): large cells (red) pick the blur level, medium and
        // small ones (green, blue) shift the picture inside each dab.
        vec2 noiseTexel = 1.0 / vec2(textureSize(NoiseTexture, 0));
        vec2 noiseUv = uv * 1.5 + floor(vec2(randomNoise, -0.6 * randomNoise)) * noiseTexel;
        vec4 cells = texture(NoiseTexture, noiseUv);
        float level = 0.8 + 3.2 * cells.r;
        vec2 shift = (vec2(cells.g, cells.b) - 0.5) * 0.025;

        vec3 dab = textureLod(InputTexture, uv + shift, level).rgb;
        vec3 detail = textureLod(InputTexture, uv + shift * 0.3, 0.5).rgb;
        vec3 c = mix(dab, detail, 0.3 * (1.0 - cells.b));

        // Where one dab meets the next the paint pools a little darker.
        vec4 right = texture(NoiseTexture, noiseUv + vec2(noiseTexel.x, 0.0));
        vec4 below = texture(NoiseTexture, noiseUv + vec2(0.0, noiseTexel.y));
        float edge = clamp((abs(right.g - cells.g) + abs(below.g - cells.g)) * 4.0, 0.0, 1.0);
        c *= 1.0 - 0.07 * edge;

        c *= texture(GradientTexture, vec2(lightness(c), 0.5)).rgb;
        fragColor = vec4(clamp(c, 0.0, 1.0), 1.0);
    }
}

vertex VS_Paint {
    out vec2 v_uv;
    void main()
    {
        v_uv = in_texcoord0;
        gl_Position = g_mWorldViewProjection * vec4(in_position, 1.0);
    }
}

fragment PS_Paint {
    in vec2 v_uv;

    float heightAt(vec2 uv) { return 1.0 - lightness(texture(PaintLayer, uv).rgb); }

    void main()
    {
        vec2 texel = 1.0 / vec2(textureSize(PaintLayer, 0));
        vec3 paint = texture(PaintLayer, v_uv).rgb;

        // Pigment: on white paper paint darkens; the factor sets how dense.
        vec3 pigment = clamp(1.0 - (1.0 - paint) * (g_paintColorFactor * 0.5), 0.0, 1.0);

        // Relief of the paint, lit from the upper left (g_flip says which
        // way is up in the texture).
        vec2 light = normalize(vec2(-1.0, g_flip));
        vec2 step = texel * 1.5;
        float dx = heightAt(v_uv + vec2(step.x, 0.0)) - heightAt(v_uv - vec2(step.x, 0.0));
        float dy = heightAt(v_uv + vec2(0.0, step.y)) - heightAt(v_uv - vec2(0.0, step.y));
        float relief = -dot(vec2(dx, dy), light) * 6.0;
        float thickness = 1.0 - lightness(pigment);
        float shade = 1.0 + g_bumpColorFactor * relief * (0.35 + thickness);

        // The paper: its tooth shows through thin paint and under it; the
        // sheet is lifted towards white so that bare paper reads as white.
        vec3 paper = (1.0 - (1.0 - texture(Paper, v_uv).rgb) * 0.65) * g_canvasBrightness;
        float tooth = lightness(paper);
        vec3 onPaper = pigment * paper * mix(1.0, 0.9 + 0.1 * tooth, thickness);

        vec3 c = clamp(onPaper * shade, 0.0, 1.0) * g_bgColor.rgb;
        fragColor = vec4(c, 1.0);
    }
}

technique Blur {
    pass P0 {
        fragment = PS_Blur;
        AlphaBlendEnable = false;
        CullMode = None;
        ZEnable = false;
        ZWriteEnable = false;
    }
}

technique LodBlur {
    pass P0 {
        fragment = PS_LodBlur;
        AlphaBlendEnable = false;
        CullMode = None;
        ZEnable = false;
        ZWriteEnable = false;
    }
}

technique Paint {
    pass P0 {
        vertex = VS_Paint;
        fragment = PS_Paint;
        AlphaBlendEnable = false;
        CullMode = None;
        ZEnable = false;
        ZWriteEnable = false;
    }
}
