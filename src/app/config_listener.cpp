/*
 * Unregisters the listener from the parameter file it is still registered with when the listener
 * is destroyed.
 */
#include "app/config_listener.h"

#include "app/parameter_file.h"

namespace corvel::util {

ConfigListener::~ConfigListener()
{
    if (parameterFile_ != nullptr)
        parameterFile_->removeListener(this);
}

} // namespace corvel::util
