// The interface of every object that is stored as XML: it writes itself
// under a writer element and reads itself back from a reader element.
#pragma once

namespace Serializer {

class ElementWriter;
class ElementReader;

class Serializable {
public:
    virtual ~Serializable() = default;
    virtual void write(ElementWriter* writer) = 0;
    virtual void read(ElementReader* reader) = 0;
};

} // namespace Serializer
