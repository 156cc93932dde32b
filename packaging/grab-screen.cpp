// SPDX-License-Identifier: GPL-3.0-or-later
// grab-screen OUT.png: the whole screen of the display Qt connects to (the virtual display of
// packaging/make-screenshots.sh), as a PNG.
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <cstdio>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QStringList arguments = QGuiApplication::arguments();
    if (arguments.size() != 2) {
        std::fputs("usage: grab-screen OUT.png\n", stderr);
        return 2;
    }
    const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
    if (screen.isNull() || !screen.save(arguments[1], "PNG")) {
        std::fprintf(stderr, "grab-screen: could not grab the screen into %s\n", qPrintable(arguments[1]));
        return 1;
    }
    return 0;
}
