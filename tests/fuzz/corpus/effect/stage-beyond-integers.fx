uniform sampler2D s : stage(1e300);
technique T { pass { } }
