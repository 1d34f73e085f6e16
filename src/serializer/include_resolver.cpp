#include "serializer/include_resolver.h"

#include "app/messages.h"
#include "platform/file_path.h"
#include "serializer/load_document.h"

#include <tinyxml.h>

#include <string>

namespace Serializer {
namespace {

constexpr const char* kIncludeName = "xi:include";

bool isInclude(const TiXmlNode* node)
{
    const TiXmlElement* element = node->ToElement();
    return element != nullptr && element->ValueStr() == kIncludeName;
}

class IncludeResolver {
public:
    explicit IncludeResolver(const std::string& directory) : directory_(directory) {}

    void walk(TiXmlNode* parent)
    {
        TiXmlNode* child = parent->FirstChild();
        while (child != nullptr) {
            if (isInclude(child)) {
                replace(parent, child->ToElement());
                child = parent->FirstChild();
                continue;
            }
            walk(child);
            child = child->NextSibling();
        }
    }

private:
    void replace(TiXmlNode* parent, TiXmlElement* include)
    {
        if (++resolved_ <= kMaxIncludes)
            insertIncludedRoot(parent, include);
        else if (resolved_ == kMaxIncludes + 1)
            fatalError("XML", ("More than " + std::to_string(kMaxIncludes) +
                               " includes; does a file include itself? Last include: " +
                               hrefOf(include)).c_str());
        parent->RemoveChild(include);
    }

    void insertIncludedRoot(TiXmlNode* parent, TiXmlElement* include)
    {
        const char* href = include->Attribute("href");
        if (href == nullptr) {
            fatalError("XML", "An xi:include element has no href attribute.");
            return;
        }
        TiXmlDocument included;
        if (!loadDocument(included, nativePath(directory_ + href))) {
            fatalError(included.ErrorDesc(), href);
            return;
        }
        const TiXmlElement* root = included.FirstChildElement();
        if (root == nullptr) {
            fatalError("XML", (std::string("Included file has no root element: ") + href).c_str());
            return;
        }
        parent->InsertAfterChild(include, *root);
    }

    static std::string hrefOf(const TiXmlElement* include)
    {
        const char* href = include->Attribute("href");
        return href ? href : "";
    }

    const std::string& directory_;
    int resolved_ = 0;
};

} // namespace

std::string directoryOf(const std::string& fileName)
{
    const std::size_t separator = fileName.find_last_of("/\\");
    return separator == std::string::npos ? std::string() : fileName.substr(0, separator);
}

void resolveIncludes(TiXmlNode* root, const std::string& directory)
{
    if (root != nullptr)
        IncludeResolver(directory).walk(root);
}

} // namespace Serializer
