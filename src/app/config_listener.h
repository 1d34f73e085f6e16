// An observer of the parameter file: told the new root element after every
// load. A listener is unregistered from its parameter file when either of
// them is destroyed, so no load ever reaches a destroyed listener.
#pragma once

class ParameterFile;

namespace Serializer {
class ElementReader;
}

namespace corvel::util {

class ConfigListener {
public:
    virtual ~ConfigListener();
    // `root` is valid only during the call: the next load replaces it.
    virtual void configChanged(Serializer::ElementReader* root) = 0;

    // The parameter file this listener is registered with, or null.
    ParameterFile* registeredWith() const { return parameterFile_; }

protected:
    ConfigListener() = default;
    ConfigListener(const ConfigListener&) = delete;
    ConfigListener& operator=(const ConfigListener&) = delete;

private:
    friend class ::ParameterFile;
    ParameterFile* parameterFile_ = nullptr;
};

} // namespace corvel::util
