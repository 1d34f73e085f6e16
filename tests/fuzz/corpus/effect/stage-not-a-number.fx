uniform sampler2D s : stage(nan);
technique T { pass { } }
