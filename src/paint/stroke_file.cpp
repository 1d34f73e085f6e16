/*
 * Writes strokes to and reads them from the Serializer element tree, where each point becomes a
 * "p" element with one child per field. loadStrokeFile adds one player entry to the list for each
 * "stroke" element under a "strokes" root, each with a fresh 64-point stroke that uses the given
 * brush. A position, size or time that is missing, or a position or size that does not fit a
 * float, reads as 0.
 */
#include "paint/stroke_file.h"

#include "app/debug_log.h"
#include "platform/float_range.h"
#include "serializer/document_reader.h"
#include "serializer/element_reader.h"
#include "serializer/element_writer.h"

namespace {

constexpr int kFileStrokeCapacity = 64;

void writeNumber(Serializer::ElementWriter* point, const char* name, double value)
{
    point->createChild(name)->writeDouble(value);
}

double readNumber(Serializer::ElementReader* point, const char* name, double fallback)
{
    // The fallback is returned when the named child is missing.
    double value = fallback;
    if (Serializer::ElementReader* element = point->child(name))
        element->readDouble(&value);
    return value;
}

// A position or size: a number beyond the float range, or not a number,
// counts as one that does not parse.
float readFloat(Serializer::ElementReader* point, const char* name)
{
    const double value = readNumber(point, name, 0.0);
    // For example, 1e300 does not fit a float and reads as 0.
    return fitsFloat(value) ? static_cast<float>(value) : 0.0f;
}

} // namespace

void Stroke::write(Serializer::ElementWriter* writer)
{
    for (const StrokePoint& p : points_) {
        Serializer::ElementWriter* point = writer->createChild("p");
        writeNumber(point, "x", p.x);
        writeNumber(point, "y", p.y);
        writeNumber(point, "z", p.z);
        point->createChild("c")->writeColor(p.color);
        writeNumber(point, "s", p.size);
        writeNumber(point, "t", p.time);
    }
}

void Stroke::read(Serializer::ElementReader* reader)
{
    clearPoints();
    while (Serializer::ElementReader* element = reader->nextChild()) {
        // Children with other names are skipped, so extra data beside the points does no harm.
        if (element->name() != "p")
            continue;
        StrokePoint p;
        p.x = readFloat(element, "x");
        p.y = readFloat(element, "y");
        p.z = readFloat(element, "z");
        if (Serializer::ElementReader* c = element->child("c")) {
            // Starting from the point's default means a "c" element that does not parse leaves the
            // StrokePoint default colour.
            std::uint32_t color = p.color;
            if (c->readColor(&color))
                p.color = color;
        }
        p.size = readFloat(element, "s");
        p.time = readNumber(element, "t", 0.0);
        // Going through addPoint sets baseColor and marks the bounds dirty. Because the ring keeps
        // its capacity, a file with more than 64 points keeps only the last 64.
        addPoint(p);
    }
}

void loadStrokeFile(const char* path, corvel::directx::VornTexture* brushTexture, StrokeList& out)
{
    Serializer::DocumentFileReader document(path);
    Serializer::ElementReader* strokes = document.child("strokes");
    if (!strokes)
        return;
    while (Serializer::ElementReader* element = strokes->nextChild()) {
        if (element->name() != "stroke")
            continue;
        PlayerEntry entry;
        // Every "stroke" element gets an entry, even one with no points.
        entry.source.reset(new Stroke(kFileStrokeCapacity));
        entry.source->attributes->brushTexture = brushTexture;
        out.push_back(entry);
        out.back().source->read(element);
    }
    // The count is the size of the whole list, including entries that were already in it before
    // this call.
    debugLog("File:%s read. %i strokes.\n", path ? path : "", static_cast<int>(out.size()));
}
