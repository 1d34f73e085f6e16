// Brush strokes as paint. The painters write one quad per sample of a
// stroke: corner (-1..1) in in_position, the sample's view-space position in
// in_normal, its colour in in_diffuse, uv in in_texcoord0, half-size and
// phase in in_texcoord1. The vertex stage places a dab there, stretched and
// turned by the phase; the fragment stage shapes it into a bristly, unevenly
// soaked mark with the brush bound to stage 0 by the canvas.
//
// Each technique writes for the blend its layer is drawn with:
//   PaintStrokeGround  SrcColor / SrcAlpha     rgb = sqrt(paint x cover), a = 1 - cover
//   PaintStrokeBombs   SrcColor / InvSrcAlpha  rgb = sqrt(paint x cover), a = cover
//   PaintStrokePics,
//   PaintStrokeBlood   SrcAlpha / InvSrcAlpha  rgb = paint, a = cover
// so that every layer lays paint over what is below by its coverage.

uniform mat4 g_mWorldViewProjection;
uniform mat4 g_mIdentity;
uniform sampler2D Brush : stage(0);

glsl common {
    // Cheap hashes and value noise; the phase of a dab seeds its look.
    float hash11(float p)
    {
        p = fract(p * 0.1031);
        p *= p + 33.33;
        p *= p + p;
        return fract(p);
    }

    float noise1(float x)
    {
        float i = floor(x);
        float f = fract(x);
        float u = f * f * (3.0 - 2.0 * f);
        return mix(hash11(i), hash11(i + 1.0), u);
    }

    float noise2(vec2 p)
    {
        vec2 i = floor(p);
        vec2 f = fract(p);
        vec2 u = f * f * (3.0 - 2.0 * f);
        float a = hash11(i.x + i.y * 57.0);
        float b = hash11(i.x + 1.0 + i.y * 57.0);
        float c = hash11(i.x + (i.y + 1.0) * 57.0);
        float d = hash11(i.x + 1.0 + (i.y + 1.0) * 57.0);
        return mix(mix(a, b, u.x), mix(c, d, u.x), u.y);
    }

    float dabSeed(float phase)
    {
        return hash11(floor(phase * 17.0) + 0.5);
    }

#ifdef FX_VERTEX
    out vec2 v_uv;
    out vec2 v_local;
    out vec4 v_color;
    out float v_phase;

    // A dab of half-size in_texcoord1.x at the view-space sample position,
    // stretched along its own x axis and turned by the phase: turn x phase
    // spins it along the stroke, wobble sways it around the horizontal.
    void placeDab(vec2 stretch, float turn, float wobble)
    {
        float size = in_texcoord1.x;
        float phase = in_texcoord1.y;
        float angle = phase * turn + wobble * sin(phase);
        vec2 corner = in_position.xy * stretch;
        vec2 turned = vec2(corner.x * cos(angle) - corner.y * sin(angle),
                           corner.x * sin(angle) + corner.y * cos(angle));
        vec3 viewPosition = in_normal + vec3(turned * size, 0.0);
        gl_Position = g_mWorldViewProjection * vec4(viewPosition, 1.0);
        v_uv = in_texcoord0;
        v_local = in_position.xy;
        v_color = in_diffuse;
        v_phase = phase;
    }
#endif

#ifdef FX_FRAGMENT
    in vec2 v_uv;
    in vec2 v_local;
    in vec4 v_color;
    in float v_phase;

    // How much paint a dab leaves at this point: an ellipse with a ragged,
    // soft rim, thinned by the brush's own alpha.
    float dabCover(float seed, float softness, float raggedness)
    {
        vec2 p = v_local * vec2(1.0, 1.2);
        float angle = atan(p.y, p.x);
        float rim = 0.92 - raggedness * (0.55 * noise1(angle * 2.2 + seed * 40.0)
                                         + 0.45 * noise1(angle * 6.0 + seed * 90.0));
        float r = length(p);
        float cover = 1.0 - smoothstep(rim - softness, rim, r);
        vec4 brush = texture(Brush, v_uv);
        return cover * brush.a;
    }

    // Bristle streaks along the dab: dense paint in some hairs, dry gaps in
    // others, drying out towards the trailing end.
    float bristles(float seed, float strength)
    {
        float across = v_local.y;
        float hairs = 0.6 * noise1(across * 9.0 + seed * 31.0) + 0.4 * noise1(across * 23.0 + seed * 7.0);
        float streak = mix(1.0, 0.25 + 1.1 * hairs, strength);
        float dry = smoothstep(-1.2, 0.6, v_local.x + (hairs - 0.5) * 1.2);
        vec4 brush = texture(Brush, v_uv);
        float brushLight = dot(brush.rgb, vec3(0.333));
        return streak * mix(1.0, dry, 0.5 * strength) * mix(1.0, brushLight, 0.4);
    }

    // A slow drift of hue along the stroke, driven by the phase.
    vec3 paintDrift(vec3 paint, float amount)
    {
        vec3 drift = vec3(sin(v_phase * 1.31), sin(v_phase * 1.73 + 2.0), sin(v_phase * 2.11 + 4.0));
        return clamp(paint * (1.0 + amount * drift), 0.0, 1.0);
    }

    // Pigment pools a little where the paint is thick.
    vec3 pigment(vec3 paint, float load)
    {
        return paint * mix(0.82, 1.05, load);
    }
#endif
}

vertex VS_Ground {
    // Landscape strokes: long horizontal dabs swaying a little, as a
    // painter lays in fields.
    void main() { placeDab(vec2(1.6, 0.6), 0.0, 0.45); }
}

fragment PS_Ground {
    // Broad, earthy, layered: wide dabs with a soft ragged rim, strong
    // canvas-dry streaks, colours drifting along the field rows.
    void main()
    {
        float seed = dabSeed(v_phase);
        float cover = dabCover(seed, 0.1, 0.25) * v_color.a;
        float load = bristles(seed, 0.9);
        // Each dab a touch lighter or darker than its neighbours, so single
        // strokes of the brush stay visible in the field.
        float value = 0.7 + 0.6 * hash11(seed * 113.0 + 7.0);
        vec3 paint = pigment(paintDrift(v_color.rgb * value, 0.1), load);
        cover = clamp(cover * (0.3 + 0.8 * load), 0.0, 1.0) * 0.92;
        fragColor = vec4(sqrt(paint * cover), 1.0 - cover);
    }
}

vertex VS_Bombs {
    void main() { placeDab(vec2(1.25, 0.8), 0.6, 0.0); }
}

fragment PS_Bombs {
    // Dark and crisp: tight rims, little drying, the colour pressed down.
    void main()
    {
        float seed = dabSeed(v_phase);
        float cover = dabCover(seed, 0.08, 0.2) * v_color.a;
        float load = bristles(seed, 0.35);
        vec3 paint = pigment(paintDrift(v_color.rgb * 0.8, 0.06), load);
        cover = clamp(cover * mix(0.85, 1.0, load), 0.0, 1.0);
        fragColor = vec4(sqrt(paint * cover), cover);
    }
}

vertex VS_Pics {
    void main() { placeDab(vec2(1.5, 0.75), 1.0, 0.0); }
}

fragment PS_Pics {
    // Brushy and lively: strong bristles, a broken rim, a hue that wanders.
    void main()
    {
        float seed = dabSeed(v_phase);
        float cover = dabCover(seed, 0.25, 0.45) * v_color.a;
        float load = bristles(seed, 1.0);
        vec3 paint = pigment(paintDrift(v_color.rgb + vec3(0.04), 0.18), load);
        cover = clamp(cover * (0.35 + 0.75 * load), 0.0, 1.0);
        fragColor = vec4(paint, cover);
    }
}

vertex VS_Blood {
    void main() { placeDab(vec2(1.3, 0.95), 0.8, 0.0); }
}

fragment PS_Blood {
    // Saturated red and wet: the stroke's light decides how deep the red
    // is, the rim pools darker and a glossy highlight sits on each dab.
    void main()
    {
        float seed = dabSeed(v_phase);
        float cover = dabCover(seed, 0.12, 0.3) * v_color.a;
        float load = bristles(seed, 0.3);
        float light = dot(v_color.rgb, vec3(0.299, 0.587, 0.114));
        vec3 red = vec3(0.62 + 0.3 * light, 0.02 + 0.05 * light, 0.05 + 0.04 * light);
        float r = length(v_local * vec2(1.0, 1.2));
        red *= mix(1.0, 0.55, smoothstep(0.45, 0.9, r));
        vec2 toGloss = v_local - vec2(-0.3, 0.35);
        float gloss = pow(max(0.0, 1.0 - length(toGloss) * 1.6), 6.0) * (0.5 + 0.5 * noise1(seed * 50.0));
        vec3 paint = clamp(paintDrift(red, 0.08) + vec3(0.9, 0.75, 0.75) * gloss * 0.55, 0.0, 1.0);
        cover = clamp(cover * mix(0.9, 1.0, load) * 1.05, 0.0, 1.0);
        fragColor = vec4(paint, cover);
    }
}

technique PaintStrokeGround {
    pass P0 {
        vertex = VS_Ground;
        fragment = PS_Ground;
        CullMode = None;
        ZEnable = false;
        ZWriteEnable = false;
    }
}

technique PaintStrokeBombs {
    pass P0 {
        vertex = VS_Bombs;
        fragment = PS_Bombs;
        CullMode = None;
        ZEnable = false;
        ZWriteEnable = false;
    }
}

technique PaintStrokePics {
    pass P0 {
        vertex = VS_Pics;
        fragment = PS_Pics;
        CullMode = None;
        ZEnable = false;
        ZWriteEnable = false;
    }
}

technique PaintStrokeBlood {
    pass P0 {
        vertex = VS_Blood;
        fragment = PS_Blood;
        CullMode = None;
        ZEnable = false;
        ZWriteEnable = false;
    }
}
