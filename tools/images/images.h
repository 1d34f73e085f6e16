// The show's still images, each made by one function from fixed seeds.
#pragma once

#include "image.h"

Image makePaper(int size);           // data/canvas3.jpg
Image makePaintNoise(int size);      // data/paint_noise.jpg
Image makeRoundBrush(int size);      // data/brush3b.tga
Image makeFlatBrush(int size);       // data/brush4.tga
Image makeSky(int width, int height); // data/sky2.jpg
Image makeCloudNoise(int size);      // data/sky_noise.jpg
Image makeBlurNoise(int size);       // data/blur_noise.jpg
Image makeBomber(int size);          // data/plane_b52.tga
Image makeMap(int size);             // data/map.jpg
Image makeClouds(int size);          // data/clouds2.tga
Image makeGround(int size);          // data/ground1.jpg
Image makeGroundOverlay(int size);   // data/ground2.tga
