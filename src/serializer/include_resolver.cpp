/*
 * Walks the tree recursively and replaces each xi:include with a deep copy of the included file's
 * root. The copy is inserted right after the include, and then the include is deleted. Because the
 * copy goes into the same tree and the walk restarts from the parent's first child, includes
 * inside included content are found too and resolve against the same directory. resolved_ counts
 * includes across the whole walk. After kMaxIncludes, further includes are deleted without being
 * loaded, and only the first one over the limit is reported.
 */
#include "serializer/include_resolver.h"

#include "app/messages.h"
#include "platform/file_path.h"
#include "serializer/load_document.h"

#include <tinyxml2.h>

#include <string>

namespace Serializer {
namespace {

constexpr const char* kIncludeName = "xi:include";

bool isInclude(const tinyxml2::XMLNode* node)
{
    const tinyxml2::XMLElement* element = node->ToElement();
    // The name is compared as plain text with its "xi:" prefix; no namespace is looked up.
    return element != nullptr && std::string(element->Name()) == kIncludeName;
}

class IncludeResolver {
public:
    explicit IncludeResolver(const std::string& directory) : directory_(directory) {}

    // `level` is the element level of `parent` (the root is level 1). The
    // tree never lies deeper than kMaxElementDepth, so neither does this
    // recursion.
    void walk(tinyxml2::XMLNode* parent, int level)
    {
        tinyxml2::XMLNode* child = parent->FirstChild();
        while (child != nullptr) {
            if (isInclude(child)) {
                replace(parent, child->ToElement(), level);
                // The walk restarts because the include was deleted. The copy now in its place is
                // visited, and earlier siblings, whose includes are already gone, are walked again
                // unchanged.
                child = parent->FirstChild();
                continue;
            }
            walk(child, level + 1);
            child = child->NextSibling();
        }
    }

private:
    void replace(tinyxml2::XMLNode* parent, tinyxml2::XMLElement* include, int level)
    {
        // With kMaxIncludes 256, includes 1 to 256 are loaded, the 257th is reported, and later
        // ones are only removed.
        if (++resolved_ <= kMaxIncludes)
            insertIncludedRoot(parent, include, level);
        else if (resolved_ == kMaxIncludes + 1)
            fatalError("XML", ("More than " + std::to_string(kMaxIncludes) +
                               " includes; does a file include itself? Last include: " +
                               hrefOf(include)).c_str());
        // The include is deleted in every case, failures included, so no xi:include is left to be
        // met again.
        parent->DeleteChild(include);
    }

    void insertIncludedRoot(tinyxml2::XMLNode* parent, tinyxml2::XMLElement* include, int level)
    {
        const char* href = include->Attribute("href");
        if (href == nullptr) {
            fatalError("XML", "An xi:include element has no href attribute.");
            return;
        }
        // Same whitespace mode as the main document, so included text reads the same way.
        tinyxml2::XMLDocument included(true, tinyxml2::COLLAPSE_WHITESPACE);
        const std::string file = directory_ + href;
        const LoadResult loaded = loadDocument(included, nativePath(file));
        if (!loaded.ok()) {
            report(file, loaded.description + (loaded.line > 0 ? " on line: " + std::to_string(loaded.line) : ""));
            return;
        }
        const tinyxml2::XMLElement* root = included.FirstChildElement();
        if (root == nullptr) {
            report(file, "The included file has no root element.");
            return;
        }
        // elementDepth counts the root as 1. Under a parent at level 30, a root three levels deep
        // would reach level 33.
        if (level + elementDepth(root) > kMaxElementDepth) {
            report(file, "Included there, its elements would be nested deeper than " +
                             std::to_string(kMaxElementDepth) + " levels.");
            return;
        }
        // Cloned into the parent's document, because the nodes of `included` are freed when it
        // goes out of scope.
        parent->InsertAfterChild(include, root->DeepClone(parent->GetDocument()));
    }

    static void report(const std::string& file, const std::string& what)
    {
        fatalError("XML", ("Cannot include \"" + file + "\": " + what).c_str());
    }

    static std::string hrefOf(const tinyxml2::XMLElement* include)
    {
        const char* href = include->Attribute("href");
        return href ? href : "";
    }

    // A reference to the caller's string, which outlives the resolver, since the resolver exists
    // only during resolveIncludes.
    const std::string& directory_;
    int resolved_ = 0;
};

} // namespace

std::string directoryOf(const std::string& fileName)
{
    // Both separators are accepted: "fx\\parts.xml" gives "fx", and "parts.xml" gives "".
    const std::size_t separator = fileName.find_last_of("/\\");
    return separator == std::string::npos ? std::string() : fileName.substr(0, separator);
}

void resolveIncludes(tinyxml2::XMLNode* root, const std::string& directory)
{
    if (root != nullptr)
        IncludeResolver(directory).walk(root, 1);
}

} // namespace Serializer
