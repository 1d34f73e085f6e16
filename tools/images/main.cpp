// Writes one of the show's images: tavlin_images NAME OUTPUT
// NAME is the file name the show loads (canvas3.jpg, brush4.tga, ...); the
// extension of OUTPUT picks the encoder.
#include "images.h"

#include <cstdio>
#include <exception>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>

int main(int argc, char** argv)
{
    // Exit code 2 means bad usage or an unknown name; 1 means making or saving failed.
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s NAME OUTPUT\n", argv[0]);
        return 2;
    }
    // Each name maps to a maker with the fixed size the show expects; a maker runs only after its
    // name is found.
    const std::map<std::string, std::function<Image()>> makers {
        { "canvas3.jpg", [] { return makePaper(1024); } },
        { "paint_noise.jpg", [] { return makePaintNoise(512); } },
        { "brush3b.tga", [] { return makeRoundBrush(128); } },
        { "brush4.tga", [] { return makeFlatBrush(128); } },
        { "sky2.jpg", [] { return makeSky(1024, 512); } },
        { "sky_noise.jpg", [] { return makeCloudNoise(512); } },
        { "blur_noise.jpg", [] { return makeBlurNoise(256); } },
        { "plane_b52.tga", [] { return makeBomber(512); } },
        { "map.jpg", [] { return makeMap(1024); } },
        { "clouds2.tga", [] { return makeClouds(512); } },
        { "ground1.jpg", [] { return makeGround(512); } },
        { "ground2.tga", [] { return makeGroundOverlay(512); } },
    };
    const std::string name = argv[1], output = argv[2];
    const auto maker = makers.find(name);
    if (maker == makers.end()) {
        std::fprintf(stderr, "unknown image %s\n", name.c_str());
        return 2;
    }
    try {
        // The image is made before the extension is checked, so a bad output name is reported only
        // after the full render.
        const Image image = maker->second();
        // The extension is the last four characters, compared case-sensitively. "out/ground2.tga"
        // gives ".tga", while "a.jpeg" or "x.JPG" match nothing and throw. Names shorter than four
        // characters give an empty string, which also throws.
        const std::string extension = output.size() >= 4 ? output.substr(output.size() - 4) : "";
        if (extension == ".jpg")
            saveJpg(output, image, 92);
        else if (extension == ".tga")
            saveTga(output, image);
        else if (extension == ".png")
            savePng(output, image, true);
        else
            throw std::runtime_error("unknown image type of " + output);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", name.c_str(), error.what());
        return 1;
    }
    return 0;
}
