/*
 * Holds one registered presenter function in a file-local pointer. Each registration replaces the
 * previous one, and presenting forwards the image to it or returns false when none is set.
 */
#include "platform/window_image_presenter.h"

namespace {
WindowImagePresenter g_presenter = nullptr;
}

void setWindowImagePresenter(WindowImagePresenter presenter)
{
    g_presenter = presenter;
}

bool presentWindowImage(HWND window, const std::uint32_t* pixels, int width, int height)
{
    if (g_presenter == nullptr)
        return false;
    g_presenter(window, pixels, width, height);
    return true;
}
