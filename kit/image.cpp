// Screens, pictures and rectangles.
#include <algorithm>
#include <cstring>
#include <new>

#include "image_file.h"
#include "kit.h"
#include "kit_internal.h"
#include "kit_state.h"

namespace kitimpl {

namespace {

// Handles are indexes into g_kit.images, and all of them are refused once the kit is not running.
bool ValidHandle(ImageHandle image)
{
    return g_kit.running && image >= 0 && image < int(g_kit.images.size());
}

// pix points into the pixels buffer as a premultiplied ARGB image with a stride of width*4, so
// that buffer must not be reallocated while pix lives. On failure the image is not added and -1 is
// returned; otherwise the handle is its index.
ImageHandle AddImage(Image&& image)
{
    image.pix = pixman_image_create_bits(PIXMAN_a8r8g8b8, image.width, image.height,
                                         image.pixels.data(), image.width * 4);
    if (!image.pix) return -1;
    g_kit.images.push_back(std::move(image));
    return ImageHandle(g_kit.images.size() - 1);
}

}  // namespace

// An allocation failure gives false instead of an exception. With x8r8g8b8, pixman ignores the top
// byte, so the surface counts as opaque.
bool MakeSurface(Surface* surface, int width, int height)
{
    try {
        surface->pixels.assign(size_t(width) * size_t(height), 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    surface->pix = pixman_image_create_bits(PIXMAN_x8r8g8b8, width, height,
                                            surface->pixels.data(), width * 4);
    return surface->pix != nullptr;
}

void FreeSurface(Surface* surface)
{
    if (surface->pix) pixman_image_unref(surface->pix);
    surface->pix = nullptr;
    // Assigning an empty vector releases the memory, which clear would keep; calling this twice is
    // harmless.
    surface->pixels = std::vector<uint32_t>();
}

void ReleaseImages()
{
    for (Image& image : g_kit.images) {
        if (image.pix) pixman_image_unref(image.pix);
    }
    // All handles become invalid, and the next image added gets handle 0 again.
    g_kit.images = std::vector<Image>();
}

}  // namespace kitimpl

using namespace kitimpl;

ImageHandle LoadImageFile(const char* path, int /*flag*/)
{
    if (!g_kit.running) return -1;
    Image image;
    if (!DecodeFile(path, &image)) return -1;
    ImageHandle handle = AddImage(std::move(image));
    if (handle >= 0) Log("Loaded %s as %d\n", ShownPath(path).c_str(), handle);
    return handle;
}

int LoadImageSheet(const char* path, int cellCount, int cellsPerRow, int rows, int cellWidth,
                   int cellHeight, ImageHandle* handles, int /*flag*/)
{
    if (!g_kit.running || !handles) return -1;
    // The grid must have room for every cell; products are taken in 64 bits so that large counts
    // cannot overflow.
    if (cellCount <= 0 || cellsPerRow <= 0 || rows <= 0 || cellWidth <= 0 || cellHeight <= 0 ||
        int64_t(cellCount) > int64_t(cellsPerRow) * rows) {
        Log("Bad cell layout for %s\n", ShownPath(path).c_str());
        return -1;
    }
    Image sheet;
    if (!DecodeFile(path, &sheet)) return -1;
    // Example: 10 cells at 4 per row use 3 rows and 4 columns, so the sheet must be at least 4
    // cell widths by 3 cell heights.
    int64_t usedRows = (int64_t(cellCount) + cellsPerRow - 1) / cellsPerRow;
    int usedColumns = std::min(cellCount, cellsPerRow);
    if (int64_t(usedColumns) * cellWidth > sheet.width || usedRows * cellHeight > sheet.height) {
        Log("Cells of %d x %d do not fit in %s (%d x %d)\n", cellWidth, cellHeight, ShownPath(path).c_str(),
            sheet.width, sheet.height);
        return -1;
    }
    std::vector<Image> cells(static_cast<size_t>(cellCount));
    for (int i = 0; i < cellCount; ++i) {
        Image& cell = cells[size_t(i)];
        // Example: with 4 per row, cell 5 lies in column 1 of row 1.
        int left = (i % cellsPerRow) * cellWidth, top = (i / cellsPerRow) * cellHeight;
        cell.width = cellWidth;
        cell.height = cellHeight;
        cell.pixels.resize(size_t(cellWidth) * size_t(cellHeight));
        cell.opaque = true;
        for (int y = 0; y < cellHeight; ++y) {
            const uint32_t* src = &sheet.pixels[size_t(top + y) * sheet.width + left];
            uint32_t* dst = &cell.pixels[size_t(y) * cellWidth];
            std::memcpy(dst, src, size_t(cellWidth) * 4);
            // The cell stays opaque only if every pixel has alpha 255, which lets DrawImageAt copy
            // it instead of blending.
            for (int x = 0; x < cellWidth; ++x) cell.opaque &= (dst[x] >> 24) == 255;
        }
    }
    // Handles are handed out only after every cell is added. A failure unrefs the cells this call
    // added and shrinks the list back, leaving earlier handles and the caller's array as they
    // were.
    g_kit.images.reserve(g_kit.images.size() + cells.size());
    size_t first = g_kit.images.size();
    for (Image& cell : cells) {
        if (AddImage(std::move(cell)) < 0) {
            for (size_t k = first; k < g_kit.images.size(); ++k) pixman_image_unref(g_kit.images[k].pix);
            g_kit.images.resize(first);
            Log("Cannot make the cells of %s\n", ShownPath(path).c_str());
            return -1;
        }
    }
    for (int i = 0; i < cellCount; ++i) handles[i] = ImageHandle(first + size_t(i));
    Log("Loaded %s as %d cells from %d\n", ShownPath(path).c_str(), cellCount, int(first));
    return 0;
}

int DrawImageAt(int x, int y, ImageHandle handle, int transparent)
{
    if (!ValidHandle(handle)) return -1;
    const Image& image = g_kit.images[size_t(handle)];
    Surface& target = Target();
    // Clipped to the screen in 64 bits so that x+width cannot overflow. Example: x=-3 and width 10
    // on a 320-wide screen cover columns 0 up to 7, read from the image's column 3 on.
    int left = std::max(x, 0), top = std::max(y, 0);
    int right = int(std::min<int64_t>(int64_t(x) + image.width, g_kit.width));
    int bottom = int(std::min<int64_t>(int64_t(y) + image.height, g_kit.height));
    if (left >= right || top >= bottom) return 0;
    // Blends only when asked to and when the image has some pixel that is not fully opaque.
    // Otherwise rows are copied, and the alpha byte lands in the target's ignored top byte.
    if (transparent && !image.opaque) {
        pixman_image_composite32(PIXMAN_OP_OVER, image.pix, nullptr, target.pix, left - x,
                                 top - y, 0, 0, left, top, right - left, bottom - top);
        return 0;
    }
    size_t bytes = size_t(right - left) * 4;
    for (int row = top; row < bottom; ++row) {
        std::memcpy(&target.pixels[size_t(row) * g_kit.width + left],
                    &image.pixels[size_t(row - y) * image.width + (left - x)], bytes);
    }
    return 0;
}

// Fills the current draw target with 0, which is black, and returns -1 when the kit is not
// running.
int ClearDrawTarget()
{
    if (!g_kit.running) return -1;
    Surface& target = Target();
    std::memset(target.pixels.data(), 0, target.pixels.size() * 4);
    return 0;
}

ColorValue ComposeColor(int red, int green, int blue)
{
    // Each channel is clamped to 0..255, so (300, -5, 128) gives 0xFF0080.
    auto clamp = [](int v) { return std::min(std::max(v, 0), 255); };
    return ColorValue((clamp(red) << 16) | (clamp(green) << 8) | clamp(blue));
}

int DrawRectangle(int x1, int y1, int x2, int y2, ColorValue color, int filled)
{
    if (!g_kit.running) return -1;
    // Covered: from the first corner's column and row up to, not including,
    // the second corner's, on whichever side the second corner lies.
    int64_t left = x1 <= x2 ? x1 : int64_t(x2) + 1, right = x1 <= x2 ? x2 : int64_t(x1) + 1;
    int64_t top = y1 <= y2 ? y1 : int64_t(y2) + 1, bottom = y1 <= y2 ? y2 : int64_t(y1) + 1;
    // Example: x1=5 and x2=2 give left 3 and right 6, which covers columns 3 to 5. Equal corners
    // on either axis draw nothing.
    if (left == right || top == bottom) return 0;
    Surface& target = Target();
    uint32_t value = uint32_t(color) & 0xFFFFFFu;
    // Clips each piece to the screen before filling its rows.
    auto fill = [&](int64_t l, int64_t t, int64_t r, int64_t b) {
        l = std::max<int64_t>(l, 0);
        t = std::max<int64_t>(t, 0);
        r = std::min<int64_t>(r, g_kit.width);
        b = std::min<int64_t>(b, g_kit.height);
        if (l >= r || t >= b) return;
        for (int64_t yy = t; yy < b; ++yy) {
            uint32_t* row = &target.pixels[size_t(yy) * g_kit.width];
            std::fill(row + l, row + r, value);
        }
    };
    if (filled) {
        fill(left, top, right, bottom);
    } else {
        // The outline is four one-pixel edges inside the covered area: the top row, the bottom
        // row, the left column and the right column.
        fill(left, top, right, top + 1);
        fill(left, bottom - 1, right, bottom);
        fill(left, top, left + 1, bottom);
        fill(right - 1, top, right, bottom);
    }
    return 0;
}
