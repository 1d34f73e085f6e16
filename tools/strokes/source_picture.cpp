/*
 * Rasterises an SVG file with librsvg onto a Cairo ARGB32 surface of the requested height, then
 * unpacks the premultiplied pixels into a SourcePicture that holds straight RGB and a separate
 * coverage channel. overBackground composites such a picture over a solid colour and converts it
 * to 8-bit BGR for OpenCV. writePng encodes an OpenCV image to PNG in memory and hands the bytes
 * to writeFileAtomically. In a picture, colour stays white wherever alpha is zero, so anything
 * that ignores alpha sees a white ground.
 */
#include "source_picture.h"

#include "output_file.h"

#include <cairo.h>
#include <librsvg/rsvg.h>
#include <opencv2/imgcodecs.hpp>

#include <cmath>
#include <memory>
#include <stdexcept>

namespace {

// Deleters that let unique_ptr release the rsvg handle, the Cairo surface and the Cairo context
// when the function returns or throws.
struct GObjectRelease {
    void operator()(gpointer object) const { g_object_unref(object); }
};
struct SurfaceRelease {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextRelease {
    void operator()(cairo_t* context) const { cairo_destroy(context); }
};

} // namespace

SourcePicture rasteriseSvg(const std::string& path, int height)
{
    GError* error = nullptr;
    std::unique_ptr<RsvgHandle, GObjectRelease> handle(rsvg_handle_new_from_file(path.c_str(), &error));
    if (!handle) {
        // The message is copied into a std::string before g_error_free, because the GError owns
        // that text.
        const std::string why = error ? error->message : "unknown error";
        if (error)
            g_error_free(error);
        throw std::runtime_error(path + ": cannot be read as SVG: " + why);
    }
    gdouble svgWidth = 0, svgHeight = 0;
    // The document's own pixel size is used first; when it reports none, or a non-positive side,
    // the logical box of the whole drawing (null element id) is used instead.
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle.get(), &svgWidth, &svgHeight) || svgWidth <= 0
        || svgHeight <= 0) {
        RsvgRectangle ink {}, logical {};
        if (!rsvg_handle_get_geometry_for_element(handle.get(), nullptr, &ink, &logical, nullptr))
            throw std::runtime_error(path + ": the drawing has no size");
        svgWidth = logical.width;
        svgHeight = logical.height;
    }
    // Width keeps the drawing's aspect at the requested height, rounded and at least 1; for
    // example, a 300×200 drawing at height 100 gives lround(150) = 150.
    const int width = std::max(1, static_cast<int>(std::lround(height * svgWidth / svgHeight)));
    std::unique_ptr<cairo_surface_t, SurfaceRelease> surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    std::unique_ptr<cairo_t, ContextRelease> context(cairo_create(surface.get()));
    // The whole document is scaled into the full surface, so the only aspect change comes from
    // rounding the width.
    const RsvgRectangle viewport { 0, 0, static_cast<double>(width), static_cast<double>(height) };
    if (!rsvg_handle_render_document(handle.get(), context.get(), &viewport, &error)) {
        const std::string why = error ? error->message : "unknown error";
        if (error)
            g_error_free(error);
        throw std::runtime_error(path + ": cannot be drawn: " + why);
    }
    // The flush makes Cairo finish its drawing into image memory before that memory is read
    // directly.
    cairo_surface_flush(surface.get());

    SourcePicture picture;
    // Both buffers start white and fully transparent; pixels with zero alpha keep the white
    // because their colour cannot be unpremultiplied.
    picture.colour = cv::Mat(height, width, CV_32FC3, cv::Scalar(1, 1, 1));
    picture.alpha = cv::Mat(height, width, CV_32FC1, cv::Scalar(0));
    const unsigned char* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    for (int y = 0; y < height; ++y) {
        // Rows are stride bytes apart, which can be more than width*4; each pixel is one
        // native-endian 32-bit word with alpha in the top byte, as Cairo's ARGB32 format defines.
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < width; ++x) {
            const std::uint32_t argb = row[x];
            const float a = static_cast<float>((argb >> 24) & 0xFF) / 255.0f;
            picture.alpha.at<float>(y, x) = a;
            if (a > 0) {
                // Cairo stores premultiplied colour.
                const float r = static_cast<float>((argb >> 16) & 0xFF) / 255.0f / a;
                const float g = static_cast<float>((argb >> 8) & 0xFF) / 255.0f / a;
                const float b = static_cast<float>(argb & 0xFF) / 255.0f / a;
                // Dividing by alpha undoes premultiplication, but 8-bit rounding can push a
                // channel slightly above 1, so each channel is clamped; for example, alpha 0x40
                // (0.251) with red 0x41 gives about 1.016, which is stored as 1.
                picture.colour.at<cv::Vec3f>(y, x) = { std::min(r, 1.0f), std::min(g, 1.0f), std::min(b, 1.0f) };
            }
        }
    }
    return picture;
}

cv::Mat overBackground(const SourcePicture& picture, const cv::Vec3f& backgroundRgb)
{
    cv::Mat out(picture.height(), picture.width(), CV_8UC3);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const float a = picture.alpha.at<float>(y, x);
            // Straight-alpha "over" compositing: the colour is weighted by alpha and the
            // background by the rest; for example, red (1,0,0) at alpha 0.5 over white gives
            // (1,0.5,0.5).
            const cv::Vec3f c = picture.colour.at<cv::Vec3f>(y, x) * a + backgroundRgb * (1.0f - a);
            // OpenCV expects BGR, so the channels are written in reverse order; saturate_cast
            // rounds the value and clamps it to 0..255.
            out.at<cv::Vec3b>(y, x) = { cv::saturate_cast<unsigned char>(c[2] * 255.0f),
                                        cv::saturate_cast<unsigned char>(c[1] * 255.0f),
                                        cv::saturate_cast<unsigned char>(c[0] * 255.0f) };
        }
    return out;
}

void writePng(const std::string& path, const cv::Mat& image)
{
    std::vector<unsigned char> bytes;
    // Encoding happens in memory first, so a failed encode writes nothing to disk.
    if (!cv::imencode(".png", image, bytes))
        throw std::runtime_error(path + ": cannot be encoded as PNG");
    writeFileAtomically(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}
