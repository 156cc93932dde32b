// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/VideoTitle.h"

#include "platform/HostTimeZone.h"

#include <QLocale>
#include <unicode/datefmt.h>

namespace camdeck {

namespace {

// Formats instants as titles with an ICU formatter that the constructor sets up once from the Qt
// locale and the host time zone. videoTitle builds a new formatter on each call, so for many
// titles keep one VideoTitleFormatter.
icu::Locale currentIcuLocale() {
    const QLocale locale;
    if (locale.language() == QLocale::C)
        return icu::Locale("en_US_POSIX");
    return icu::Locale(locale.name().toLatin1().constData());
}

} // namespace

VideoTitleFormatter::VideoTitleFormatter() {
    format_.reset(icu::DateFormat::createDateTimeInstance(icu::DateFormat::kMedium, icu::DateFormat::kShort,
                                                          currentIcuLocale()));
    // If the factory gave null, title() returns an empty string. adoptTimeZone takes ownership,
    // hence release().
    if (format_)
        format_->adoptTimeZone(hostTimeZone().release());
}

// Defaulted here because deleting through the unique_ptr needs the complete DateFormat, which the
// header only forward-declares.
VideoTitleFormatter::VideoTitleFormatter(VideoTitleFormatter&&) noexcept = default;
VideoTitleFormatter::~VideoTitleFormatter() = default;

QString VideoTitleFormatter::title(qint64 msecsSinceEpoch) const {
    if (!format_)
        return {};
    icu::UnicodeString out;
    format_->format(static_cast<UDate>(msecsSinceEpoch), out);
    return QString(reinterpret_cast<const QChar*>(out.getBuffer()), out.length());
}

QString VideoTitleFormatter::title(const QDateTime& date) const {
    return title(date.toMSecsSinceEpoch());
}

QString videoTitle(const QDateTime& date) {
    return VideoTitleFormatter().title(date);
}

} // namespace camdeck
