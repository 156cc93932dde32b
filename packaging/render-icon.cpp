// SPDX-License-Identifier: GPL-3.0-or-later
// render-icon SVG OUTDIR SIZE...: the application icon as OUTDIR/SIZExSIZE/camdeck.png for each size,
// the PNGs the desktop's hicolor theme wants beside the scalable SVG.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

// Draws one SVG into a square PNG per requested size, in argument order, and stops at the first
// failure, so files of earlier sizes stay on disk. It returns 2 for bad arguments and 1 when the
// SVG cannot be read or a PNG cannot be written.
int main(int argc, char** argv) {
    // Must be set before the QGuiApplication exists, which picks its platform plugin on
    // construction.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList arguments = QGuiApplication::arguments();
    if (arguments.size() < 4) {
        std::fputs("usage: render-icon SVG OUTDIR SIZE...\n", stderr);
        return 2;
    }
    QSvgRenderer renderer(arguments[1]);
    if (!renderer.isValid()) {
        std::fprintf(stderr, "render-icon: cannot read %s\n", qPrintable(arguments[1]));
        return 1;
    }
    for (const QString& sizeText : arguments.mid(3)) {
        const int size = sizeText.toInt();
        // toInt gives 0 for text that is no number, so this catches that too.
        if (size <= 0)
            return 2;
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds uninitialised pixels.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter);
        painter.end();
        const QString folder = QStringLiteral("%1/%2x%2").arg(arguments[2]).arg(size);
        const QString path = folder + QStringLiteral("/camdeck.png");
        if (!QDir().mkpath(folder) || !image.save(path, "PNG")) {
            std::fprintf(stderr, "render-icon: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
