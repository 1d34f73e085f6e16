// The parameter file ("fx/parts.xml"), loaded as the demo loads it, with a
// listener reading every block the way the parts read theirs.
#include "app/config_listener.h"
#include "app/parameter_file.h"
#include "corvel/directx/exception.h"
#include "demo/paint_parameters.h"
#include "fuzz/fuzz_target.h"
#include "serializer/exception.h"

namespace {

class EveryBlock : public corvel::util::ConfigListener {
public:
    void configChanged(Serializer::ElementReader* root) override
    {
        for (const char* block : {"intro", "top", "bombs", "pics"}) {
            try {
                readPaintParameters(ParameterFile::find(root, block));
                ParameterFile::getFloat(root, std::string(block) + ".cont");
                ParameterFile::getFloat(root, std::string(block) + ".bri");
            } catch (const corvel::Exception&) {
            }
        }
    }
};

} // namespace

TAVLIN_FUZZ_TARGET(parameter_file)
{
    const std::string path = tavlin::fuzz::writeTemporaryFile("fx/parts.xml", input);
    ParameterFile parameters(path);
    EveryBlock listener;
    parameters.addListener(&listener);
    try {
        parameters.load();
    } catch (const corvel::Exception&) {
    } catch (const Serializer::Exception&) {
    }
}
