// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Replacing a file's contents so that a reader (or a drive pulled mid-write) sees the old bytes or
// the new ones, never a mix: the bytes go to a temporary file beside it, which is then renamed.

#include <QByteArray>
#include <QString>

namespace camdeck::platform {

bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr);

} // namespace camdeck::platform
