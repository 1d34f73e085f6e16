/*
 * Parses the line-based layout text into a Layout and answers camera and view queries on it.
 * readLayout drops '#' comments, hands each line to a LineReader that splits it into
 * whitespace-separated words and throws errors prefixed with file and line, and dispatches on the
 * first word. A picture line and the indented lines after it go through readPictureField into that
 * picture. cameraAt interpolates camera keys, which the parser keeps in strictly increasing time
 * order, and viewOf resolves a picture's view by name or as the camera at "@T"; after parsing,
 * every picture is checked for a source and a resolvable view.
 */
#include "layout.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

// Reads the words of one line in order; every parse error goes through fail, so a message always
// carries "file:line: ".
class LineReader {
public:
    LineReader(const std::string& file, int line, const std::string& text) : file_(file), line_(line), in_(text) {}

    [[noreturn]] void fail(const std::string& what) const
    {
        throw std::runtime_error(file_ + ":" + std::to_string(line_) + ": " + what);
    }

    bool next(std::string& word)
    {
        return static_cast<bool>(in_ >> word);
    }

    std::string word(const char* what)
    {
        std::string w;
        if (!next(w))
            fail(std::string("missing ") + what);
        return w;
    }

    double number(const char* what)
    {
        const std::string w = word(what);
        char* end = nullptr;
        const double value = std::strtod(w.c_str(), &end);
        // Refuses a word with no number at its start or with anything after the number, so "1.5x"
        // fails while "2e3" reads as 2000.
        if (end == w.c_str() || *end != '\0')
            fail(std::string("not a number for ") + what + ": " + w);
        return value;
    }

    std::int64_t integer(const char* what)
    {
        const double value = number(what);
        // A value that changes when cut to a whole number is refused, so "3.0" gives 3 and "3.5"
        // fails.
        if (value != static_cast<double>(static_cast<std::int64_t>(value)))
            fail(std::string("not a whole number for ") + what);
        return static_cast<std::int64_t>(value);
    }

    void expect(const char* keyword)
    {
        const std::string w = word(keyword);
        if (w != keyword)
            fail(std::string("expected \"") + keyword + "\", found \"" + w + "\"");
    }

    Vec3f vector(const char* what)
    {
        Vec3f v;
        v.x = number(what);
        v.y = number(what);
        v.z = number(what);
        return v;
    }

    std::uint32_t colour()
    {
        const std::string w = word("colour");
        char* end = nullptr;
        const unsigned long value = std::strtoul(w.c_str(), &end, 16);
        // Needs exactly eight characters that strtoul takes wholly as hex, e.g. FF336699 is alpha
        // FF, red 33, green 66, blue 99.
        if (w.size() != 8 || *end != '\0')
            fail("colour must be eight hexadecimal digits AARRGGBB: " + w);
        return static_cast<std::uint32_t>(value);
    }

private:
    std::string file_;
    int line_;
    std::istringstream in_;
};

// Reads one key's values from the rest of the line into p and checks their range; a repeated key
// overwrites the earlier values.
void readPictureField(LineReader& in, const std::string& key, PictureSpec& p)
{
    if (key == "source") {
        p.source = in.word("source");
    } else if (key == "view") {
        p.viewName = in.word("view");
    } else if (key == "box") {
        p.boxX = in.number("box");
        p.boxY = in.number("box");
        p.boxHeight = in.number("box");
        if (p.boxHeight <= 0)
            in.fail("box height must be above 0");
    } else if (key == "surface") {
        const std::string kind = in.word("surface");
        if (kind == "ground") {
            p.surface = SurfaceKind::Ground;
        } else if (kind == "facing") {
            p.surface = SurfaceKind::Facing;
            p.facingDistance = in.number("facing distance");
            if (p.facingDistance <= 0.1)
                in.fail("facing distance must be beyond the near plane");
        } else if (kind == "rect") {
            p.surface = SurfaceKind::Rect;
            p.rectX0 = in.number("rect");
            p.rectZ0 = in.number("rect");
            p.rectX1 = in.number("rect");
            p.rectZ1 = in.number("rect");
        } else {
            in.fail("unknown surface " + kind);
        }
    } else if (key == "strokes") {
        p.maxStrokes = static_cast<int>(in.integer("strokes"));
        if (p.maxStrokes < 1 || p.maxStrokes > 1000)
            in.fail("strokes must be 1 to 1000");
    } else if (key == "paint") {
        const std::string paint = in.word("paint");
        if (paint != "colour" && paint != "ink")
            in.fail("paint is colour or ink");
        p.ink = paint == "ink";
    } else if (key == "window") {
        std::string first = in.word("window");
        if (first == "stored") {
            p.storedTimes = true;
            first = in.word("window");
        }
        // After an optional "stored" word the start is read with strtoll, e.g. "window stored 500
        // 2000" plays the file's own times over 500 to 2000 ms.
        p.windowStart = std::strtoll(first.c_str(), nullptr, 10);
        p.windowEnd = in.integer("window end");
        if (p.windowEnd <= p.windowStart)
            in.fail("window must end after it starts");
    } else if (key == "scale") {
        p.scaleX = in.number("scale");
        p.scaleY = in.number("scale");
        p.scaleZ = in.number("scale");
        p.scaleSize = in.number("scale");
        if (p.scaleX == 0 || p.scaleY == 0 || p.scaleZ == 0 || p.scaleSize == 0)
            in.fail("scale factors must not be 0");
    } else if (key == "scene") {
        p.scene = static_cast<int>(in.integer("scene"));
    } else if (key == "seed") {
        p.seed = static_cast<std::uint32_t>(in.integer("seed"));
    } else {
        in.fail("unknown picture field " + key);
    }
}

} // namespace

// No keys give the default pose; times before the first key or after the last hold that end key's
// pose. Between keys a and b the weight is w = (t - a.t) / (b.t - a.t), and the parser's strictly
// increasing times keep the divisor above zero, e.g. t = 1500 between keys at 1000 and 2000 gives
// w = 0.5.
CameraPose Layout::cameraAt(std::int64_t timeMs) const
{
    if (cameraKeys.empty())
        return {};
    if (timeMs <= cameraKeys.front().timeMs)
        return cameraKeys.front().pose;
    for (std::size_t i = 1; i < cameraKeys.size(); ++i) {
        const CameraKey& a = cameraKeys[i - 1];
        const CameraKey& b = cameraKeys[i];
        if (timeMs <= b.timeMs) {
            const double w = static_cast<double>(timeMs - a.timeMs) / static_cast<double>(b.timeMs - a.timeMs);
            auto mix = [w](const Vec3f& p, const Vec3f& q) {
                return Vec3f { p.x + (q.x - p.x) * w, p.y + (q.y - p.y) * w, p.z + (q.z - p.z) * w };
            };
            CameraPose pose;
            pose.eye = mix(a.pose.eye, b.pose.eye);
            pose.target = mix(a.pose.target, b.pose.target);
            pose.colour = a.pose.colour;
            // Four 8-bit passes mix blue, green, red and alpha separately, rounding to the nearest
            // value and clearing the byte before setting it, e.g. bytes 0x00 and 0xFF at w = 0.5
            // give 128.
            for (int shift = 0; shift < 32; shift += 8) {
                const double ca = (a.pose.colour >> shift) & 0xFF;
                const double cb = (b.pose.colour >> shift) & 0xFF;
                const auto c = static_cast<std::uint32_t>(ca + (cb - ca) * w + 0.5);
                pose.colour = (pose.colour & ~(0xFFu << shift)) | (c << shift);
            }
            return pose;
        }
    }
    return cameraKeys.back().pose;
}

// "@T" returns the camera at T ms; otherwise the first view with that name is used and any later
// view of the same name is never reached.
CameraPose Layout::viewOf(const PictureSpec& picture) const
{
    if (!picture.viewName.empty() && picture.viewName[0] == '@')
        return cameraAt(std::strtoll(picture.viewName.c_str() + 1, nullptr, 10));
    for (const auto& [name, pose] : views)
        if (name == picture.viewName)
            return pose;
    throw std::runtime_error("picture " + picture.name + " names an unknown view " + picture.viewName);
}

// Returns the first picture of that name and throws when there is none.
const PictureSpec& Layout::picture(const std::string& name) const
{
    for (const PictureSpec& p : pictures)
        if (p.name == name)
            return p;
    throw std::runtime_error("no picture " + name + " in the layout");
}

Layout readLayout(const std::string& path)
{
    std::ifstream file(path);
    if (!file)
        throw std::runtime_error(path + ": cannot be read");
    Layout layout;
    std::string text;
    int lineNumber = 0;
    PictureSpec* current = nullptr;
    while (std::getline(file, text)) {
        ++lineNumber;
        // The comment is cut before splitting, so '#' can never be part of a word.
        if (const auto hash = text.find('#'); hash != std::string::npos)
            text.erase(hash);
        LineReader in(path, lineNumber, text);
        std::string keyword;
        // Blank and comment-only lines are skipped before current is reset, so they do not end an
        // open picture.
        if (!in.next(keyword))
            continue;
        // A picture's fields may run on over the following indented lines.
        const bool continuation = !text.empty() && (text[0] == ' ' || text[0] == '\t');
        if (continuation) {
            if (!current)
                in.fail("indented line outside a picture");
            std::string key = keyword;
            // The keyword already read is the first key, and further keys follow on the same line.
            do
                readPictureField(in, key, *current);
            while (in.next(key));
            continue;
        }
        // Any unindented line closes the current picture, so an indented line after, e.g., a
        // screen line fails.
        current = nullptr;
        if (keyword == "screen") {
            layout.screenAspect = in.number("screen aspect");
        } else if (keyword == "projection") {
            layout.projectionAspect = in.number("projection aspect");
        } else if (keyword == "ground") {
            layout.groundHeight = in.number("ground height");
            layout.groundLift = in.number("ground lift");
        } else if (keyword == "dabscale") {
            layout.dabScale = in.number("dab scale");
        } else if (keyword == "camerastep") {
            layout.cameraStepMs = in.integer("camera step");
            layout.cameraWaypoints = static_cast<int>(in.integer("camera waypoints"));
            // At least two waypoints are required, since the path samples times from 0 upward in
            // steps.
            if (layout.cameraStepMs <= 0 || layout.cameraWaypoints < 2)
                in.fail("camera step and waypoint count must be positive");
        } else if (keyword == "camera") {
            CameraKey key;
            key.timeMs = in.integer("camera time");
            in.expect("eye");
            key.pose.eye = in.vector("eye");
            in.expect("target");
            key.pose.target = in.vector("target");
            in.expect("colour");
            key.pose.colour = in.colour();
            // Strictly increasing times keep cameraAt's interpolation weight finite and its key
            // search in order.
            if (!layout.cameraKeys.empty() && key.timeMs <= layout.cameraKeys.back().timeMs)
                in.fail("camera keys must be in increasing time order");
            layout.cameraKeys.push_back(key);
        } else if (keyword == "view") {
            CameraPose pose;
            const std::string name = in.word("view name");
            in.expect("eye");
            pose.eye = in.vector("eye");
            in.expect("target");
            pose.target = in.vector("target");
            layout.views.emplace_back(name, pose);
        } else if (keyword == "picture") {
            // current points into pictures; it is reset at the next unindented line, before any
            // later picture line can add to the vector and move its elements.
            layout.pictures.emplace_back();
            current = &layout.pictures.back();
            current->name = in.word("picture name");
            std::string key;
            while (in.next(key))
                readPictureField(in, key, *current);
        } else {
            in.fail("unknown keyword " + keyword);
        }
    }
    // Checked only after all lines are read, so a picture may name a view declared further down
    // the file.
    for (const PictureSpec& p : layout.pictures) {
        if (p.source.empty())
            throw std::runtime_error(path + ": picture " + p.name + " has no source");
        layout.viewOf(p); // throws on an unknown view
    }
    return layout;
}
