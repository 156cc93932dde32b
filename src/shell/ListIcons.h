// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which image a list row shows for its video's type, and the application's images.

#include <QIcon>
#include <QString>

namespace camdeck {

// "Dashcam" / "Dashcam-dark" for saved clips, "Sentry" / "Sentry-dark" for sentry clips, "Recent" /
// "Recent-dark" for everything else; the dark variant while the row is selected.
QString iconNameForType(const QString& type, bool selected);

// The type's icon: its normal image, and the dark one for the Selected mode the list draws a selected
// row's icon in.
QIcon typeIcon(const QString& type);

// An image of the application's resources; an empty icon when there is none.
QIcon resourceIcon(const QString& name);
// The same, for images the application cannot run without: a missing one stops it.
QIcon requiredResourceIcon(const QString& name);

} // namespace camdeck
