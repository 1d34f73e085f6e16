// Loading and saving stroke-sized XML documents through the serializer,
// against the same work done on the bare parser as the baseline.
#include "serializer/document_reader.h"
#include "serializer/document_writer.h"

#include <benchmark/benchmark.h>
#include <tinyxml2.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// A stroke file of one stroke with `points` points of x, y, z, s, t and c.
std::string strokeFile(int points)
{
    // Writes a document strokes > stroke > p with children x, y, z, s and t set to i * 0.25 and a
    // colour c that grows by one per point; the name carries the process id and the point count,
    // so the two sizes and parallel runs get separate files.
    static std::string name;
    name = "/tmp/tavlin-bench-strokes-" + std::to_string(::getpid()) + "-" + std::to_string(points) + ".xml";
    Serializer::DocumentFileWriter writer(name);
    Serializer::ElementWriter* stroke = writer.createChild("strokes")->createChild("stroke");
    for (int i = 0; i < points; ++i) {
        Serializer::ElementWriter* point = stroke->createChild("p");
        for (const char* field : {"x", "y", "z", "s", "t"})
            point->createChild(field)->writeDouble(i * 0.25);
        point->createChild("c")->writeColor(0xFF102030u + static_cast<unsigned>(i));
    }
    return name;
}

double numberIn(const tinyxml2::XMLNode* node)
{
    // A missing element, an empty one, or one whose first child is not text counts as 0; otherwise
    // strtod reads the text.
    const tinyxml2::XMLNode* text = node ? node->FirstChild() : nullptr;
    return text && text->ToText() ? std::strtod(text->Value(), nullptr) : 0.0;
}

// The baseline: walking the parsed tree with the parser's own calls.
void BM_ReadPointsBareParser(benchmark::State& state)
{
    const std::string file = strokeFile(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // The document is built and loaded inside the loop, so parsing the file is part of each
        // timed iteration.
        tinyxml2::XMLDocument document(true, tinyxml2::COLLAPSE_WHITESPACE);
        document.LoadFile(file.c_str());
        double sum = 0;
        // The root is taken without a name check, and no pointer here is tested for null; the file
        // comes from strokeFile.
        const tinyxml2::XMLElement* stroke = document.FirstChildElement()->FirstChildElement("stroke");
        for (const tinyxml2::XMLElement* p = stroke->FirstChildElement(); p; p = p->NextSiblingElement()) {
            // Only the five numbers are summed and c is skipped, matching the serializer walk.
            for (const char* field : {"x", "y", "z", "s", "t"})
                sum += numberIn(p->FirstChildElement(field));
        }
        benchmark::DoNotOptimize(sum);
    }
    std::remove(file.c_str());
    // Items are points, so both readers report points per second.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The same walk through the serializer's readers, as stroke files are read.
void BM_ReadPointsSerializer(benchmark::State& state)
{
    const std::string file = strokeFile(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // A new reader on each iteration opens and parses the file again, as the baseline's
        // document does.
        Serializer::DocumentFileReader reader(file);
        double sum = 0;
        Serializer::ElementReader* stroke = reader.child("strokes")->child("stroke");
        while (Serializer::ElementReader* p = stroke->nextChild()) {
            for (const char* field : {"x", "y", "z", "s", "t"}) {
                double value = 0;
                // A missing field leaves the value at 0, as numberIn does for the baseline.
                if (Serializer::ElementReader* element = p->child(field))
                    element->readDouble(&value);
                sum += value;
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    std::remove(file.c_str());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_WritePointsSerializer(benchmark::State& state)
{
    // One file per process, rewritten by each iteration and removed after the loop.
    const std::string file = "/tmp/tavlin-bench-write-" + std::to_string(::getpid()) + ".xml";
    for (auto _ : state) {
        Serializer::DocumentFileWriter writer(file);
        Serializer::ElementWriter* stroke = writer.createChild("strokes")->createChild("stroke");
        for (int i = 0; i < state.range(0); ++i) {
            Serializer::ElementWriter* point = stroke->createChild("p");
            for (const char* field : {"x", "y", "z", "s", "t"})
                point->createChild(field)->writeDouble(i * 0.25);
            point->createChild("c")->writeColor(0xFF102030u);
        }
    }
    std::remove(file.c_str());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Each benchmark runs at 1000 and at 10000 points.
BENCHMARK(BM_ReadPointsBareParser)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadPointsSerializer)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WritePointsSerializer)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
