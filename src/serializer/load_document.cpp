/*
 * Reads a file's bytes within the size limit, then checks the size and the tag count before
 * parsing. It parses with tinyxml2 and then applies its own nesting limit. Each failure comes back
 * as a description for the user and a line number (0 when unknown), and the document is cleared so
 * callers never see a partial tree. elementDepth is also what the include resolver uses to measure
 * an included root before inserting it.
 */
#include "serializer/load_document.h"

#include "platform/file_bytes.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace Serializer {
namespace {

using tinyxml2::XMLError;

std::string depthDescription()
{
    return "Elements are nested deeper than " + std::to_string(kMaxElementDepth) + " levels.";
}

std::string sizeDescription()
{
    return "The file is larger than " + sizeInWords(kMaxXmlFileBytes) + ".";
}

std::string capitalised(std::string text)
{
    // Only an ASCII lowercase first letter is changed: "abc" gives "Abc".
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z')
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text;
}

// The parser's error in words a user of the files understands.
std::string describe(XMLError error)
{
    // Error codes not listed here get the general text.
    switch (error) {
    case tinyxml2::XML_ERROR_PARSING_ELEMENT: return "Error parsing Element.";
    case tinyxml2::XML_ERROR_PARSING_ATTRIBUTE: return "Error reading Attributes.";
    case tinyxml2::XML_ERROR_PARSING_TEXT: return "Error reading Element value.";
    case tinyxml2::XML_ERROR_PARSING_CDATA: return "Error reading CDATA.";
    case tinyxml2::XML_ERROR_PARSING_COMMENT: return "Error parsing Comment.";
    case tinyxml2::XML_ERROR_PARSING_DECLARATION: return "Error parsing Declaration.";
    case tinyxml2::XML_ERROR_PARSING_UNKNOWN: return "Error parsing Unknown.";
    case tinyxml2::XML_ERROR_EMPTY_DOCUMENT: return "Document empty.";
    case tinyxml2::XML_ERROR_MISMATCHED_ELEMENT: return "Error reading end tag.";
    case tinyxml2::XML_ELEMENT_DEPTH_EXCEEDED: return depthDescription();
    default: return "Error parsing the document.";
    }
}

// The parser's note on the error (the element concerned), if it gave one:
// the text after "Line number=<n>: " of its error string.
std::string detailOf(const tinyxml2::XMLDocument& document)
{
    // If the error string holds "Line number=7: Text", the result is " (Text)". With no marker, or
    // nothing after ": ", it is empty.
    const char* text = document.ErrorStr();
    const char* marker = text ? std::strstr(text, "Line number=") : nullptr;
    const char* detail = marker ? std::strstr(marker, ": ") : nullptr;
    return detail != nullptr && detail[2] != '\0' ? std::string(" (") + (detail + 2) + ")" : std::string();
}

std::size_t tagCount(std::string_view bytes)
{
    // Every "<" counts, comments and declarations included, so this is a cheap upper bound on tags
    // taken before the parser builds any nodes.
    return static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '<'));
}

// The line of the first element that lies deeper than the limit.
int lineOfFirstTooDeep(const tinyxml2::XMLNode* top)
{
    // An explicit stack of element and level pairs, so the walk uses no call stack however deep
    // the tree is. Top-level elements are at level 1.
    std::vector<std::pair<const tinyxml2::XMLElement*, int>> pending;
    for (const tinyxml2::XMLElement* e = top->FirstChildElement(); e != nullptr; e = e->NextSiblingElement())
        pending.emplace_back(e, 1);
    while (!pending.empty()) {
        const auto [element, level] = pending.back();
        pending.pop_back();
        if (level > kMaxElementDepth)
            return element->GetLineNum();
        for (const tinyxml2::XMLElement* e = element->FirstChildElement(); e != nullptr; e = e->NextSiblingElement())
            pending.emplace_back(e, level + 1);
    }
    // 0 when no element goes past the limit.
    return 0;
}

} // namespace

int elementDepth(const tinyxml2::XMLNode* node)
{
    if (node == nullptr)
        return 0;
    // The document node is not an element, so it counts 0; an element counts itself. For
    // <a><b/></a>, both the document and a give 2.
    int deepest = node->ToElement() != nullptr ? 1 : 0;
    const int base = deepest;
    std::vector<std::pair<const tinyxml2::XMLElement*, int>> pending;
    for (const tinyxml2::XMLElement* e = node->FirstChildElement(); e != nullptr; e = e->NextSiblingElement())
        pending.emplace_back(e, base + 1);
    while (!pending.empty()) {
        const auto [element, level] = pending.back();
        pending.pop_back();
        deepest = std::max(deepest, level);
        for (const tinyxml2::XMLElement* e = element->FirstChildElement(); e != nullptr; e = e->NextSiblingElement())
            pending.emplace_back(e, level + 1);
    }
    return deepest;
}

LoadResult parseDocument(tinyxml2::XMLDocument& document, std::string_view bytes)
{
    document.Clear();
    // The size is checked here too, because bytes can come in without going through loadDocument.
    if (bytes.size() > kMaxXmlFileBytes)
        return {sizeDescription(), 0};
    if (tagCount(bytes) > kMaxXmlTags)
        return {"The file holds more than " + std::to_string(kMaxXmlTags) + " tags.", 0};
    // The parser wants at least one byte; an empty file is an empty document.
    const XMLError error = bytes.empty() ? tinyxml2::XML_ERROR_EMPTY_DOCUMENT
                                         : document.Parse(bytes.data(), bytes.size());
    if (error != tinyxml2::XML_SUCCESS) {
        // An empty input never reaches the parser, so it has no line of its own.
        const int line = bytes.empty() ? 0 : document.ErrorLineNum();
        // The depth text is already complete, so the parser's note is not added to it.
        const std::string detail = error == tinyxml2::XML_ELEMENT_DEPTH_EXCEEDED ? std::string() : detailOf(document);
        // Cleared so that no part of a failed parse stays in the document.
        document.Clear();
        return {describe(error) + detail, line};
    }
    // The parser refuses nesting near 100 levels itself, before its own
    // recursion goes deeper; the limit stated for our files is this one.
    if (elementDepth(&document) > kMaxElementDepth) {
        // The line is found before Clear, while the elements still exist.
        const int line = lineOfFirstTooDeep(&document);
        document.Clear();
        return {depthDescription(), line};
    }
    return {};
}

LoadResult loadDocument(tinyxml2::XMLDocument& document, const std::string& path)
{
    document.Clear();
    // The size limit is passed to the reading as well, so a file that is too large fails there
    // with readFileBytes' own error.
    const FileBytes file = readFileBytes(path, kMaxXmlFileBytes);
    if (!file.ok())
        return {capitalised(file.error) + ".", 0};
    return parseDocument(document, file.bytes);
}

} // namespace Serializer
