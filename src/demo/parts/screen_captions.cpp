#include "demo/parts/screen_captions.h"

#include "serializer/document_reader.h"
#include "serializer/exception.h"

namespace {

// A lasting empty string, so at() can return a reference for indices that have no caption.
const std::string kNoCaption;

std::string problemWith(const char* fileName, const std::string& what)
{
    return std::string("\"") + fileName + "\": " + what;
}

} // namespace

std::string ScreenCaptions::load(const char* fileName)
{
    // Cleared first, so every early return leaves no captions.
    captions_.clear();
    std::vector<std::string> read;
    try {
        Serializer::DocumentFileReader document(fileName);
        Serializer::ElementReader* screens = document.child("screens");
        if (screens == nullptr)
            return problemWith(fileName, "no \"screens\" element.");
        while (Serializer::ElementReader* screen = screens->nextChild()) {
            // Entries are numbered from 0 by how many were accepted before this one.
            const std::string entry = "entry " + std::to_string(read.size());
            if (screen->name() != "screen")
                return problemWith(fileName, entry + " is a \"" + screen->name() + "\", not a \"screen\".");
            // This asks the screen for a child, so any nested element rejects the entry, and only
            // plain text passes.
            if (screen->nextChild() != nullptr)
                return problemWith(fileName, entry + " holds an element instead of plain text.");
            std::string caption = screen->text();
            // The limit counts the string's chars: 40 passes, 41 is rejected.
            if (caption.size() > kLongestCaption)
                return problemWith(fileName, entry + " is longer than " + std::to_string(kLongestCaption)
                                                 + " characters.");
            read.push_back(std::move(caption));
        }
    } catch (const Serializer::Exception& error) {
        return problemWith(fileName, error.message());
    }
    // This is reached only when every entry passed, so a file is taken whole or not at all.
    captions_ = std::move(read);
    return {};
}

const std::string& ScreenCaptions::at(int index) const
{
    // A negative index is tested before the unsigned cast, where it would otherwise wrap to a huge
    // value.
    if (index < 0 || static_cast<std::size_t>(index) >= captions_.size())
        return kNoCaption;
    return captions_[static_cast<std::size_t>(index)];
}
