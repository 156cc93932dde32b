// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Camdeck ▸ About Camdeck: the version, the libraries with their licences and the map data's
// attribution.

#include "platform/FileManager.h"

#include <QDialog>

class QLabel;
class QTableWidget;

namespace camdeck {

class AboutDialog : public QDialog {
    Q_OBJECT
public:
    // Links open through `openUrl`.
    AboutDialog(QWidget* window, platform::UrlOpener openUrl);

    QLabel* versionLabel() const { return version_; }
    QLabel* licenceLabel() const { return licence_; }
    QTableWidget* librariesTable() const { return libraries_; }
    QLabel* attributionLabel() const { return attribution_; }

private:
    QLabel* version_;
    QLabel* licence_;
    QTableWidget* libraries_;
    QLabel* attribution_;
};

} // namespace camdeck
