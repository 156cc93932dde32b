// SPDX-License-Identifier: GPL-3.0-or-later
// Drive text printed as text: every C0 control, DEL and C1 control escaped, nothing else touched.
#include "library/PrintableText.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace camdeck {
namespace {

TEST(PrintableText, ControlCharactersAreEscapedAndOtherTextKept) {
    const struct {
        QString text;
        QString printed;
    } cases[] = {
        {"Springfield", "Springfield"},
        {"\x1b]0;owned\x07", "\\x1b]0;owned\\x07"},     // retitles the terminal
        {"\x1b]52;c;aGk=\x07", "\\x1b]52;c;aGk=\\x07"}, // writes the clipboard
        {"a\tb\nc\rd", "a\\x09b\\x0ac\\x0dd"},
        {QString(QChar(0)) + "\x7f", "\\x00\\x7f"},
        {QString(QChar(0x9b)) + "2J" + QChar(0x80) + QChar(0x9f), "\\u009b2J\\u0080\\u009f"},
        {QString::fromUtf8("Zürich · 北京 \u00a0"), QString::fromUtf8("Zürich · 北京 \u00a0")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(printableText(c.text), c.printed) << c.text.toStdString();
}

TEST(PrintableText, JsonKeepsItsMeaningWithoutRawControls) {
    const QString city = QString("a") + QChar(0x85) + QChar(0x9b) + "\x7f" + "\x1b" + QString::fromUtf8("ü");
    const QByteArray json = withJsonControlsEscaped(QJsonDocument(QJsonObject{{"city", city}}).toJson());
    // The newline is let through because toJson indents its output by default and breaks lines
    // between members.
    for (const char byte : json) {
        const auto b = static_cast<unsigned char>(byte);
        EXPECT_TRUE(b >= 0x20 || b == '\n') << int(b);
        EXPECT_NE(b, 0x7f);
    }
    // These two bytes are U+0085 in UTF-8, so a check of single bytes against 0x20 and 0x7f would
    // not notice them.
    EXPECT_FALSE(json.contains("\xc2\x85"));
    EXPECT_TRUE(json.contains("\\u0085\\u009b\\u007f\\u001b")) << json.toStdString();
    // Parsing back proves that the escapes are valid JSON, which has no \x form, and that the text
    // did not change.
    EXPECT_EQ(QJsonDocument::fromJson(json).object().value("city").toString(), city);
}

} // namespace
} // namespace camdeck
