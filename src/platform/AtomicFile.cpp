#include "platform/AtomicFile.h"

#include <QSaveFile>

namespace camdeck::platform {

bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error) {
    QSaveFile file(path);
    // Without this, a folder that forbids temporary files would be written in place.
    file.setDirectWriteFallback(false);
    // flush() first: Qt 6.4's commit() reports success after a short write (a full drive), which would
    // replace the sidecar with a truncated one.
    const bool written =
        file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush() && file.commit();
    if (!written) {
        if (error)
            *error = QStringLiteral("Could not write %1: %2").arg(path, file.errorString());
        file.cancelWriting();
    }
    return written;
}

} // namespace camdeck::platform
