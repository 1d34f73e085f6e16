/*
 * Serialises strokes into the XML text the header describes, with one "p" element per point and
 * every number printed with four decimals. In ink mode each point's colour is written as opaque
 * black wrapped in a nested "color" element; otherwise each point's own ARGB value is written
 * directly inside "c".
 */
#include "stroke_file_text.h"

#include <cstdio>

namespace {

void appendValue(std::string& out, const char* name, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "<%s>%4.4f</%s>", name, value, name);
    out += text;
}

} // namespace

std::string strokeFileText(const std::vector<FileStroke>& strokes, bool ink)
{
    std::string out = "<?xml version=\"1.0\" ?>\n<strokes>\n";
    for (const FileStroke& stroke : strokes) {
        out += "    <stroke>\n";
        for (const FilePoint& p : stroke) {
            out += "        <p>";
            appendValue(out, "x", p.x);
            appendValue(out, "y", p.y);
            appendValue(out, "z", p.z);
            char colour[48];
            if (ink)
                std::snprintf(colour, sizeof colour, "<c><color>#%08X</color></c>", 0xFF000000u);
            else
                std::snprintf(colour, sizeof colour, "<c>#%08X</c>", static_cast<unsigned>(p.colour));
            out += colour;
            appendValue(out, "s", p.size);
            appendValue(out, "t", p.time);
            out += "</p>\n";
        }
        out += "    </stroke>\n";
    }
    out += "</strokes>\n";
    return out;
}
