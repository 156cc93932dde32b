// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which image and which type text a list row shows, by its video's type and whether it is selected.

#include <QIcon>
#include <QString>

namespace camdeck {

// "Dashcam" / "Dashcam-dark" for saved clips, "Sentry" / "Sentry-dark" for sentry clips, "Recent" /
// "Recent-dark" for everything else; the dark variant while the row is selected.
QString iconNameForType(const QString& type, bool selected);

// A selected row shows its type with a trailing asterisk ("Saved Clips*"); types other than the three
// known ones are shown unchanged.
QString markedType(const QString& type, bool selected);

// An image of the application's resources; an empty icon when there is none.
QIcon resourceIcon(const QString& name);
// The same, for images the application cannot run without: a missing one stops it.
QIcon requiredResourceIcon(const QString& name);

} // namespace camdeck
