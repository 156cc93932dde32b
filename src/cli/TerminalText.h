// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the commands print: every text that may come from a drive (paths, names, a city, a journal's
// folder names) goes through printable(), which escapes its control characters.

#include "library/PrintableText.h"

#include <QByteArray>
#include <QString>

namespace camdeck::cli {

// UTF-8 with C0, DEL and C1 controls escaped; for printf's "%s" as printable(text).constData().
inline QByteArray printable(const QString& text) {
    return printableText(text).toUtf8();
}

} // namespace camdeck::cli
