// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The interface in the user's language: Camdeck's own strings (compiled in under :/i18n) and Qt's
// (standard buttons and dialogs, from Qt's translations folder).

#include <QLocale>

class QCoreApplication;

namespace camdeck {

// Installs both translations for `locale` on `app`, which owns them; English needs none. Returns
// whether Camdeck has a translation for that locale.
bool installTranslations(QCoreApplication& app, const QLocale& locale = QLocale());

} // namespace camdeck
