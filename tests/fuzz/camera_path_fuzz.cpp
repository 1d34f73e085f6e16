// Camera-path files: loaded, sampled over the show and written back.
#include "demo/camera/camera_path.h"
#include "fuzz/fuzz_target.h"
#include "serializer/document_writer.h"
#include "serializer/exception.h"

TAVLIN_FUZZ_TARGET(camera_path)
{
    const std::string path = tavlin::fuzz::writeTemporaryFile("cam1.xml", input);
    CameraPath camera;
    try {
        // An input that makes load throw Serializer::Exception ends here; any other exception
        // leaves the target.
        camera.load(path.c_str());
    } catch (const Serializer::Exception&) {
        return;
    }
    // Samples from 1 s before the start to 179 s, 25 times in all.
    for (double time = -1000.0; time <= 180000.0; time += 7500.0)
        camera.sample(time);
    // The empty file is written first, so the writer has a fresh path in the temporary folder.
    Serializer::DocumentFileWriter writer(tavlin::fuzz::writeTemporaryFile("cam2.xml", ""));
    camera.write(&writer);
}
