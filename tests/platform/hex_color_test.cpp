// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/HexColor.h"
#include "platform/Palette.h"

#include <gtest/gtest.h>

namespace camdeck::platform {
namespace {

struct HexCase {
    const char16_t* text;
    int red, green, blue, alpha;
};

TEST(HexColor, FollowsTheDigitCountOfTheTrimmedText) {
    const HexCase cases[] = {
        {u"4881d1", 0x48, 0x81, 0xd1, 255},
        {u"#4881d1", 0x48, 0x81, 0xd1, 255},
        {u"  #4881D1 \n", 0x48, 0x81, 0xd1, 255},
        {u"fa0", 255, 170, 0, 255},
        {u"80ff0000", 255, 0, 0, 128},
        {u"#00000000", 0, 0, 0, 0},
        {u"4881d", 1, 1, 0, 1}, // five digits
        {u"", 1, 1, 0, 1},
        {u"##", 1, 1, 0, 1},
        {u"1234567890", 1, 1, 0, 1},
        {u"zz1234", 0, 0, 0, 255},    // scanning stops at once: value 0
        {u"12zzzz", 0, 0, 0x12, 255}, // six characters, only two of them digits
        {u"f0g", 0, 255, 0, 255},     // the value 0xf0 read as the digits 0, f, 0
        {u"(abc)", 0xaa, 0xbb, 0xcc, 255},
        {u"\u00e9ab", 0, 0, 0, 255}, // a letter that is no digit stays and stops the scan
    };
    for (const HexCase& c : cases) {
        const QColor color = hexColor(c.text);
        EXPECT_EQ(color, QColor(c.red, c.green, c.blue, c.alpha)) << QString::fromUtf16(c.text).toStdString();
    }
}

TEST(HexColor, TrimsWholeCharactersOutsideTheBasicPlane) {
    // A letter outside the basic plane stays (and counts as two units); an emoji is trimmed.
    EXPECT_EQ(hexColor(u"\U0001F600fa0\U0001F600"), QColor(255, 170, 0));
    EXPECT_EQ(hexColor(u"\U0001D400a"), QColor(0, 0, 0)); // three units, no digits
}

TEST(Palette, FixedColours) {
    EXPECT_EQ(accentBlue(), QColor(0x48, 0x81, 0xd1));
    EXPECT_EQ(flagRed(), QColor(0xe4, 0x5d, 0x4d));
    EXPECT_FLOAT_EQ(mutedGrey().redF(), 0.4f);
    EXPECT_FLOAT_EQ(mutedGrey().greenF(), 0.4f);
    EXPECT_FLOAT_EQ(mutedGrey().blueF(), 0.4f);
    EXPECT_EQ(mutedGrey().alpha(), 255);
    EXPECT_EQ(&accentBlue(), &accentBlue());
    EXPECT_NE(controlText(), disabledControlText());
}

} // namespace
} // namespace camdeck::platform
