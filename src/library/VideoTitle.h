// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A video's title: its date in the current locale's medium date style and short time style,
// in the time zone in force when the formatter is made.

#include <QDateTime>
#include <QString>
#include <memory>
#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class DateFormat;
U_NAMESPACE_END

namespace camdeck {

class VideoTitleFormatter {
public:
    VideoTitleFormatter(); // reads the current locale (QLocale's default) and time zone now
    VideoTitleFormatter(VideoTitleFormatter&&) noexcept;
    ~VideoTitleFormatter();

    QString title(qint64 msecsSinceEpoch) const;
    QString title(const QDateTime& date) const;

private:
    std::unique_ptr<icu::DateFormat> format_;
};

QString videoTitle(const QDateTime& date);

} // namespace camdeck
