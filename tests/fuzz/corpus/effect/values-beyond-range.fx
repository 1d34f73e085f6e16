uniform float f = 1e39;
uniform vec2 v = vec2(1, -1e40);
technique T { pass { AlphaRef = 0x100000000; FogStart = 1e50; } }
