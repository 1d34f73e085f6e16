// The private record of an element, shared by the serializer's sources.
#pragma once

#include "serializer/element.h"

#include <boost/shared_ptr.hpp>

#include <string>
#include <vector>

namespace Serializer {

struct ElementImp {
    std::string name;
    TiXmlNode* node = nullptr;                          // not owned
    std::vector<boost::shared_ptr<Element>> children;   // its size is the reading cursor
    Element* parent = nullptr;                          // not owned
    std::string path;
};

} // namespace Serializer
