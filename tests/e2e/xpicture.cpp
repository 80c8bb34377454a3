// xpicture WINDOW PICTURE.jpg: whether an X window shows that picture at its top left, as the
// program's own decoder reads it. Prints the share of pixels that differ and exits 0 when it is
// under one in a thousand, 1 when more, 2 when the window or the picture cannot be read.
// Qt's headers first: Xlib defines macros (Status, Bool) that they refuse to follow.
#include "ui/picture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::vector<unsigned char> readFile(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Two pixels differ when a channel is off by more than rounding would explain.
bool differs(QRgb shown, QRgb expected)
{
    return std::abs(qRed(shown) - qRed(expected)) > 6 || std::abs(qGreen(shown) - qGreen(expected)) > 6 ||
           std::abs(qBlue(shown) - qBlue(expected)) > 6;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fputs("usage: xpicture WINDOW PICTURE.jpg\n", stderr);
        return 2;
    }
    QImage picture;
    try {
        picture = ui::decodeJpeg(readFile(argv[2]), argv[2]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "xpicture: %s\n", e.what());
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fputs("xpicture: cannot open the display\n", stderr);
        return 2;
    }
    const auto window = static_cast<Window>(std::strtoul(argv[1], nullptr, 0));
    XImage* shot = XGetImage(display, window, 0, 0, static_cast<unsigned>(picture.width()),
                             static_cast<unsigned>(picture.height()), AllPlanes, ZPixmap);
    if (!shot) {
        std::fputs("xpicture: cannot read the window\n", stderr);
        return 2;
    }
    long different = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const unsigned long pixel = XGetPixel(shot, x, y);
            const QRgb shown = qRgb(static_cast<int>((pixel >> 16) & 0xff), static_cast<int>((pixel >> 8) & 0xff),
                                    static_cast<int>(pixel & 0xff));
            different += differs(shown, picture.pixel(x, y)) ? 1 : 0;
        }
    }
    XDestroyImage(shot);
    XCloseDisplay(display);
    const double share = static_cast<double>(different) / (picture.width() * picture.height());
    std::printf("%.4f of the pixels differ\n", share);
    return share < 0.001 ? 0 : 1;
}
