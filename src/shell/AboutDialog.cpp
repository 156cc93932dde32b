// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/AboutDialog.h"

#include "shell/AboutLibraries.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace camdeck {

namespace {

// Builds the About window once, in its constructor: fixed texts, a read-only table of libraries
// and the map attribution. The table's rows come from aboutLibraries, which is given the shared
// objects loaded at that moment. A clicked link goes to the opener passed in by the caller.
constexpr auto copyrightUrl = "https://www.openstreetmap.org/copyright";

// Plain text format keeps Qt from guessing that a string is HTML and interpreting its markup.
QLabel* plainLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

} // namespace

AboutDialog::AboutDialog(QWidget* window, platform::UrlOpener openUrl) : QDialog(window) {
    setWindowTitle(tr("About Camdeck"));
    setObjectName(QStringLiteral("aboutDialog"));

    auto* name = plainLabel(QStringLiteral("Camdeck"), this);
    QFont bigger = name->font();
    bigger.setBold(true);
    // Scales from the label's own font, so the heading follows the user's font setting: 10 points
    // become 16.
    bigger.setPointSizeF(bigger.pointSizeF() * 1.6);
    name->setFont(bigger);
    version_ = plainLabel(tr("Version %1").arg(QStringLiteral(CAMDECK_VERSION)), this);
    version_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* purpose = plainLabel(tr("Browse, play and export Tesla dashcam footage."), this);
    licence_ = plainLabel(tr("Camdeck is free software under the GNU General Public License, "
                             "version 3 or later (GPL-3.0-or-later), and comes with no warranty."),
                          this);

    const std::vector<LibraryNotice> notices = aboutLibraries(loadedSharedObjects());
    libraries_ = new QTableWidget(int(notices.size()), 4, this);
    libraries_->setHorizontalHeaderLabels({tr("Library"), tr("Version"), tr("Licence"), tr("Used for")});
    libraries_->verticalHeader()->hide();
    libraries_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    libraries_->setSelectionMode(QAbstractItemView::NoSelection);
    libraries_->setWordWrap(false);
    for (int row = 0; row < int(notices.size()); ++row) {
        const LibraryNotice& notice = notices[row];
        // The order must match the header labels set above, and the number of cells must match the
        // 4 columns.
        const QString cells[] = {notice.name, notice.version, notice.licence, notice.role};
        // The table takes ownership of each item.
        for (int column = 0; column < 4; ++column)
            libraries_->setItem(row, column, new QTableWidgetItem(cells[column]));
    }
    // This has to follow the filling, since the widths are measured from the cells. The last
    // column then takes whatever width is left.
    libraries_->resizeColumnsToContents();
    libraries_->horizontalHeader()->setStretchLastSection(true);

    // Our own words and address, so rich text is safe here.
    attribution_ = new QLabel(this);
    attribution_->setTextFormat(Qt::RichText);
    // The attribution is escaped because the label interprets HTML. Passing both values to a
    // single arg call replaces them in one pass, so a percent sign in the first cannot be mistaken
    // for a placeholder.
    attribution_->setText(
        tr("Map data %1 (<a href=\"%2\">openstreetmap.org/copyright</a>), "
           "under the Open Database License.")
            .arg(QString::fromUtf8(mapDataAttribution).toHtmlEscaped(), QLatin1String(copyrightUrl)));
    attribution_->setWordWrap(true);
    // With this off, the label emits linkActivated and does not open the link itself. The handler
    // holds its own copy of `openUrl`, since the constructor's parameter is gone by the time a
    // link is clicked.
    attribution_->setOpenExternalLinks(false);
    connect(attribution_, &QLabel::linkActivated, this,
            [openUrl](const QString& link) { openUrl(QUrl(link)); });

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // The Close button has the reject role, so clicking it emits rejected and not accepted.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(name);
    layout->addWidget(version_);
    layout->addWidget(purpose);
    layout->addWidget(licence_);
    layout->addSpacing(8);
    layout->addWidget(plainLabel(tr("Camdeck is built on these libraries:"), this));
    // The stretch factor gives the table the extra height when the dialog grows.
    layout->addWidget(libraries_, 1);
    layout->addWidget(attribution_);
    layout->addWidget(buttons);
    resize(620, 420);
}

} // namespace camdeck
