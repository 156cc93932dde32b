#include "make-footage/CameraFile.h"

namespace camdeck::footage {

CameraFileResult writeCameraFile(const QString&, const CameraFileSpec&) {
    return {false, QStringLiteral("not written yet"), 0, 0};
}

} // namespace camdeck::footage
