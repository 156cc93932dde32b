// camdeck: the window. `camdeck FOLDER` opens that footage folder right after launch.
#include "shell/AppDelegate.h"
#include "shell/RVWindow.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QTimer>

extern "C" {
#include <libavutil/log.h>
}

int main(int argc, char** argv) {
    // Damaged files on a drive are common; FFmpeg's per-packet complaints about them are noise here.
    av_log_set_level(AV_LOG_ERROR);
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("camdeck"));
    QApplication::setApplicationName(QStringLiteral("camdeck"));
    QApplication::setApplicationDisplayName(QStringLiteral("Camdeck"));
    QApplication::setApplicationVersion(QStringLiteral(CAMDECK_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Browse, play and export Tesla dashcam footage."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("folder"), QStringLiteral("A footage folder to open."));
    parser.process(app);

    camdeck::AppDelegate delegate;
    delegate.window()->show();
    delegate.applicationDidFinishLaunching();
    const QStringList folders = parser.positionalArguments();
    if (!folders.isEmpty()) {
        const QString folder = QFileInfo(folders.first()).absoluteFilePath();
        QTimer::singleShot(0, &delegate, [&delegate, folder] { delegate.applicationOpenFile(folder); });
    }
    return app.exec();
}
