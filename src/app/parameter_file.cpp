/*
 * Loads a document file, pushes its root to registered listeners, and looks up numbers by dotted
 * paths. Each listener's parameterFile_ back-pointer is kept in step with listeners_ by add,
 * remove and the destructor, so a listener belongs to at most one file. load replaces the document
 * only after a root is found, then notifies from a snapshot of listeners_.
 */
#include "app/parameter_file.h"

#include "corvel/directx/exception.h"
#include "platform/float_range.h"
#include "serializer/document_reader.h"

#include <algorithm>

ParameterFile::ParameterFile() = default;

ParameterFile::ParameterFile(std::string fileName) : fileName_(std::move(fileName)) {}

ParameterFile::~ParameterFile()
{
    // Listeners may outlive the file; clearing their back-pointer keeps a later add or remove from
    // reaching this destroyed object.
    for (corvel::util::ConfigListener* listener : listeners_)
        listener->parameterFile_ = nullptr;
}

void ParameterFile::addListener(corvel::util::ConfigListener* listener)
{
    if (listener == nullptr || listener->parameterFile_ == this)
        return;
    if (listener->parameterFile_ != nullptr)
        listener->parameterFile_->removeListener(listener);
    listeners_.push_back(listener);
    listener->parameterFile_ = this;
}

void ParameterFile::removeListener(corvel::util::ConfigListener* listener)
{
    if (listener == nullptr || listener->parameterFile_ != this)
        return;
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
    listener->parameterFile_ = nullptr;
}

void ParameterFile::load()
{
    // The new reader stays local until its root is found, so a throw from either step leaves
    // document_ and root_ as they were.
    auto document = std::make_unique<Serializer::DocumentFileReader>(fileName_);
    Serializer::ElementReader* root = document->nextChild();
    if (root == nullptr)
        throw corvel::Exception("Config.xml has no root.");
    document_ = std::move(document);
    root_ = root;

    // A listener may unregister or destroy others (or itself) while being
    // told: only those still registered are called, and a load started from
    // inside a listener supersedes this one.
    const std::vector<corvel::util::ConfigListener*> toTell = listeners_;
    for (corvel::util::ConfigListener* listener : toTell) {
        const bool registered = std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end();
        if (registered && root_ == root)
            listener->configChanged(root);
    }
}

Serializer::ElementReader* ParameterFile::find(Serializer::ElementReader* element, const std::string& path)
{
    if (path.empty())
        return element;
    std::size_t start = 0;
    for (;;) {
        // When no dot remains, find returns npos and min turns it into the path's end. For
        // "pics.cont": "pics" ends at 4, then "cont" runs from 5 to 9 and is returned.
        const std::size_t dot = std::min(path.find('.', start), path.size());
        const std::string component = path.substr(start, dot - start);
        // A null starting element fails on the first component with the same exception.
        element = element ? element->child(component.c_str()) : nullptr;
        if (element == nullptr)
            throw corvel::Exception("Node not found: " + component);
        if (dot == path.size())
            return element;
        start = dot + 1;
    }
}

float ParameterFile::getFloat(Serializer::ElementReader* element, const std::string& path)
{
    double value = 0.0;
    Serializer::ElementReader* found = find(element, path);
    if (found == nullptr || !found->readDouble(&value))
        throw corvel::Exception("Node has no value: " + path);
    // Values that fitsFloat rejects throw, with the number in the message.
    if (!fitsFloat(value))
        throw corvel::Exception("Node has no usable value: " + path + " (" + std::to_string(value) + ")");
    return static_cast<float>(value);
}
