// SPDX-License-Identifier: GPL-3.0-or-later
// camdeck: the window. `camdeck FOLDER` opens that footage folder right after launch, or in the
// window of the Camdeck that is already running.
#include "library/EscapedLog.h"
#include "media/FFmpegLog.h"
#include "shell/Application.h"
#include "shell/MainWindow.h"
#include "shell/SingleInstance.h"
#include "shell/Translations.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <memory>
#include <string_view>

namespace {

// --help and --version are answered without the window's application object, which needs a display.
bool onlyAnswers(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument(argv[i]);
        if (argument == "--")
            break;
        if (argument == "-h" || argument == "--help" || argument == "-?" || argument == "--help-all" ||
            argument == "-v" || argument == "--version")
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char** argv) {
    // Log lines (QT_LOGGING_RULES) carry folder names and event text from the drive.
    camdeck::installEscapedLog();
    // Damaged files on a drive are common; FFmpeg's complaints about them go to a quiet log category.
    camdeck::media::routeFFmpegLog();
    const std::unique_ptr<QCoreApplication> qtApplication =
        onlyAnswers(argc, argv) ? std::make_unique<QCoreApplication>(argc, argv)
                                : std::make_unique<QApplication>(argc, argv);
    QCoreApplication& app = *qtApplication;
    QApplication::setOrganizationName(QStringLiteral("camdeck"));
    QApplication::setApplicationName(QStringLiteral("camdeck"));
    QApplication::setApplicationDisplayName(QStringLiteral("Camdeck"));
    QApplication::setApplicationVersion(QStringLiteral(CAMDECK_VERSION));
    camdeck::installTranslations(app);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Browse, play and export Tesla dashcam footage."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("folder"), QStringLiteral("A footage folder to open."));
    parser.process(app);

    const QStringList folders = parser.positionalArguments();
    const QString folder = folders.isEmpty() ? QString() : QFileInfo(folders.first()).absoluteFilePath();
    camdeck::SingleInstance instance(camdeck::SingleInstance::defaultSocketPath());
    if (instance.sendToRunningInstance(folder))
        return 0;
    // Without the socket this Camdeck still runs; later starts then open windows of their own.
    instance.listen();

    camdeck::Application application;
    application.window()->show();
    application.start();
    if (!folder.isEmpty())
        QTimer::singleShot(0, &application,
                           [&application, folder] { application.openFolderFromOutside(folder); });
    QObject::connect(&instance, &camdeck::SingleInstance::openRequested, &application,
                     [&application](const QString& requested) {
                         QWidget* window = application.window();
                         window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
                         window->raise();
                         window->activateWindow();
                         if (QDir::isAbsolutePath(requested))
                             application.openFolderFromOutside(requested);
                     });
    return app.exec();
}
