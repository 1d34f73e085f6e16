// The private record of an element, shared by the serializer's sources.
#pragma once

#include "serializer/element.h"

#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <string>
#include <vector>

namespace tinyxml2 {
class XMLElement;
}

namespace Serializer {

struct ElementImp {
    std::string name;
    tinyxml2::XMLNode* node = nullptr;                  // not owned
    std::vector<boost::shared_ptr<Element>> children;   // its size is the reading cursor
    Element* parent = nullptr;                          // not owned
    std::string path;
    // The last child element found by position and its index, so that
    // walking the children in order is linear (the tree does not change
    // under a reader).
    tinyxml2::XMLElement* walkElement = nullptr;
    std::size_t walkIndex = 0;
};

} // namespace Serializer
