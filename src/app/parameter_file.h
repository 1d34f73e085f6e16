// The tunable look parameters of the demo parts ("fx\\parts.xml"): loaded
// once at start and again on demand, each load pushing the new root element
// to every registered listener in registration order. Values are found by
// dotted paths below an element ("pics.cont").
//
// Lookups go through the readers' child cursor: an element returned by `find`
// stays valid until another lookup on the same parent has to start over from
// the first child (or the next load); take values right after finding them.
#pragma once

#include "app/config_listener.h"

#include <memory>
#include <string>
#include <vector>

namespace Serializer {
class DocumentFileReader;
class ElementReader;
} // namespace Serializer

class ParameterFile {
public:
    ParameterFile();
    explicit ParameterFile(std::string fileName);
    // Unregisters every listener still registered.
    ~ParameterFile();
    ParameterFile(const ParameterFile&) = delete;
    ParameterFile& operator=(const ParameterFile&) = delete;

    void setFileName(std::string fileName) { fileName_ = std::move(fileName); }
    const std::string& fileName() const { return fileName_; }

    // Appends a listener (one already registered here is not added twice; one
    // registered with another parameter file moves here).
    void addListener(corvel::util::ConfigListener* listener);
    void removeListener(corvel::util::ConfigListener* listener);
    std::size_t listenerCount() const { return listeners_.size(); }

    // Reads the file and calls configChanged(root) on every listener. A file
    // that cannot be read throws Serializer::Exception; one without a root
    // element throws corvel::Exception("Config.xml has no root."). On either,
    // the previous document stays loaded and no listener is called.
    void load();
    // The root element of the last load; null before the first.
    Serializer::ElementReader* root() const { return root_; }

    // The element at a dotted path below `element` (itself for ""); throws
    // corvel::Exception("Node not found: <component>") for a missing one.
    static Serializer::ElementReader* find(Serializer::ElementReader* element, const std::string& path);
    // The number in the text of the element at the path; an element without
    // text throws corvel::Exception("Node has no value: <path>").
    static float getFloat(Serializer::ElementReader* element, const std::string& path);

private:
    std::string fileName_;
    std::unique_ptr<Serializer::DocumentFileReader> document_;
    Serializer::ElementReader* root_ = nullptr;
    std::vector<corvel::util::ConfigListener*> listeners_;
};
