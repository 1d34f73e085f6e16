// Effect files (.fx): parameters, code blocks, techniques and passes.
#include "fuzz/fuzz_target.h"
#include "platform/fx_parser.h"

TAVLIN_FUZZ_TARGET(effect)
{
    FxFile effect;
    std::string errors;
    parseEffectFile(input, "fuzz.fx", effect, errors);
}
