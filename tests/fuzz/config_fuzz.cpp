// The configuration file, read as at start-up, and every setting taken.
#include "app/config.h"
#include "fuzz/fuzz_target.h"
#include "serializer/document_reader.h"
#include "serializer/exception.h"

TAVLIN_FUZZ_TARGET(config)
{
    const std::string path = tavlin::fuzz::writeTemporaryFile("bv_config.xml", input);
    // A Serializer::Exception from opening or reading ends the input before any setting is
    // queried.
    try {
        Serializer::DocumentFileReader reader(path);
        Config::instance().read(&reader);
    } catch (const Serializer::Exception&) {
        return;
    }
    const Config& config = Config::instance();
    // Each key is looked up whether the input held it or not; the results are unused.
    for (const char* key : {"windowed", "offline", "force_mouse_button"})
        config.isTrue(key);
    for (const char* key : {"force_res_x", "force_res_y", "resScale", "offlineStep"})
        config.getInt(key);
}
