// XML documents with includes: the input is up to four files, the main
// document and the files it may include as "/a.xml", "/b.xml" and
// "/c.xml", separated by lines "##". Every element is then walked with the
// readers and its text read as a number and a colour.
#include "fuzz/fuzz_target.h"
#include "serializer/document_reader.h"
#include "serializer/exception.h"

namespace {

void visit(Serializer::ElementReader* element)
{
    while (Serializer::ElementReader* child = element->nextChild()) {
        double number = 0.0;
        std::uint32_t color = 0;
        child->readDouble(&number);
        child->readColor(&color);
        visit(child);
    }
    element->child("x");
}

} // namespace

TAVLIN_FUZZ_TARGET(xml)
{
    static const char* const kFiles[] = {"xml/main.xml", "xml/a.xml", "xml/b.xml", "xml/c.xml"};
    const std::vector<std::string_view> parts = tavlin::fuzz::splitInput(input, "\n##\n", 4);
    std::string main;
    for (std::size_t i = 0; i < 4; ++i) {
        const std::string path = tavlin::fuzz::writeTemporaryFile(kFiles[i], i < parts.size() ? parts[i] : "");
        if (i == 0)
            main = path;
    }
    try {
        Serializer::DocumentFileReader reader(main);
        visit(&reader);
    } catch (const Serializer::Exception&) {
    }
}
