// SPDX-License-Identifier: GPL-3.0-or-later
#include "MacSidecarBytes.h"
#include "library/FlagState.h"
#include "platform/AppleDouble.h"
#include "platform/UserTags.h"

#include <QtEndian>
#include <gtest/gtest.h>
#include <random>

namespace camdeck::platform {
namespace {

// A tag without a colour, as the older flag marking is.
const QString olderTag = QString::fromLatin1(olderFlagTag);

using testing::macEmptySidecar;
using testing::macMinimalSidecar;
using testing::macSidecarWithRedTag;
using testing::patch;

const QByteArray tagsName = userTagsAttributeName;

quint32 u32At(const QByteArray& b, int at) {
    return qFromBigEndian<quint32>(b.constData() + at);
}

// Parses and edits in one step. An empty result means that either the parse or the change was
// refused, so callers that expect success must check for content. A `value` of nullopt removes the
// attribute. The tag 0x1234 shows up only where the attribute header is first created; a header
// already there keeps its own.
QByteArray withAttributeOrEmpty(const QByteArray& bytes, const QByteArray& name,
                                const std::optional<QByteArray>& value) {
    const auto parsed = parseAppleDouble(bytes);
    if (!parsed)
        return {};
    return withAttribute(*parsed, name, value, 0x1234).value_or(QByteArray());
}

TEST(AppleDouble, NewSidecarIsTheLayoutMacOSCreates) {
    EXPECT_EQ(emptyAppleDouble(0xabcd).toHex(), macEmptySidecar(0xabcd).toHex());
}

TEST(AppleDouble, LabelSevenAndOneTagAreWrittenAsMacOSWritesThem) {
    const auto empty = parseAppleDouble(emptyAppleDouble(7));
    ASSERT_TRUE(empty);
    EXPECT_EQ(withFinderLabel(*empty, 7)->toHex(), macEmptySidecar(7, 7).toHex());

    // The expected bytes carry tag 7, not the helper's 0x1234: adding an attribute must leave the
    // existing header's tag alone.
    const QByteArray withTag =
        withAttributeOrEmpty(emptyAppleDouble(7), tagsName, encodeUserTags({"Red\n6"}));
    EXPECT_EQ(withTag.toHex(), macSidecarWithRedTag(7).toHex());
}

TEST(AppleDouble, ReadsLabelAndTagsOfMacOSSidecars) {
    const auto labelled = parseAppleDouble(macEmptySidecar(1, 7));
    ASSERT_TRUE(labelled);
    EXPECT_EQ(finderLabel(*labelled), 7);
    EXPECT_TRUE(labelled->attributes.isEmpty());

    const auto tagged = parseAppleDouble(macSidecarWithRedTag(1));
    ASSERT_TRUE(tagged);
    const SidecarAttribute* tags = findAttribute(*tagged, tagsName);
    ASSERT_TRUE(tags);
    EXPECT_EQ(decodeUserTags(tags->value), QStringList{"Red\n6"});

    const auto minimal = parseAppleDouble(macMinimalSidecar(6));
    ASSERT_TRUE(minimal);
    EXPECT_EQ(finderLabel(*minimal), 6);
    // Its Finder Info is 32 bytes long and ends at 82, before the place at 84 where an attribute
    // header would start.
    EXPECT_FALSE(minimal->hasAttributeBlock);
}

TEST(AppleDouble, LabelChangeTouchesOnlyTheThreeLabelBits) {
    QByteArray original = macSidecarWithRedTag(3);
    // With every flag bit set, a label write that clears or shifts a neighbouring bit shows up in
    // the comparison below.
    patch(original, 50, "54455854 74747874 01ff"); // type, creator, flags with every bit set
    const auto parsed = parseAppleDouble(original);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(finderLabel(*parsed), 7);
    const QByteArray relabelled = *withFinderLabel(*parsed, 2);
    for (int i = 0; i < original.size(); ++i) {
        if (i != 59) {
            ASSERT_EQ(relabelled[i], original[i]) << "byte " << i;
        }
    }
    // 0xff without the label bits 0x0e is 0xf1, and label 2 shifted left by one adds 0x04.
    EXPECT_EQ(quint8(relabelled[59]), 0xf5);
}

TEST(AppleDouble, AttributesKeepTheirOrderAndAChangedLengthMovesToTheEnd) {
    QByteArray b = withAttributeOrEmpty(emptyAppleDouble(0), tagsName, encodeUserTags({"Red\n6"}));
    // Added second, so the order of the two attributes tells whether the tags were replaced in
    // place or removed and appended again.
    b = withAttributeOrEmpty(b, "com.apple.quarantine", QByteArray("0081;5f1a;Safari;"));
    ASSERT_FALSE(b.isEmpty());

    // Same length: replaced in place.
    auto parsed = parseAppleDouble(withAttributeOrEmpty(b, tagsName, encodeUserTags({"Red\n4"})));
    ASSERT_TRUE(parsed);
    ASSERT_EQ(parsed->attributes.size(), 2);
    EXPECT_EQ(parsed->attributes[0].name, tagsName);
    EXPECT_EQ(decodeUserTags(parsed->attributes[0].value), QStringList{"Red\n4"});

    // Another length: the other attribute is kept byte for byte and the tags follow it.
    parsed = parseAppleDouble(withAttributeOrEmpty(b, tagsName, encodeUserTags({"Red\n6", "Work"})));
    ASSERT_TRUE(parsed);
    ASSERT_EQ(parsed->attributes.size(), 2);
    EXPECT_EQ(parsed->attributes[0].name, "com.apple.quarantine");
    EXPECT_EQ(parsed->attributes[0].value, "0081;5f1a;Safari;");
    EXPECT_EQ(decodeUserTags(parsed->attributes[1].value), (QStringList{"Red\n6", "Work"}));

    parsed = parseAppleDouble(withAttributeOrEmpty(b, tagsName, std::nullopt));
    ASSERT_TRUE(parsed);
    ASSERT_EQ(parsed->attributes.size(), 1);
    EXPECT_EQ(parsed->attributes[0].name, "com.apple.quarantine");
    // Only the 17 characters of the quarantine value are left; the removed tag list no longer
    // counts.
    EXPECT_EQ(u32At(parsed->bytes, 100), 17u); // data length
}

TEST(AppleDouble, GrowsInWholeBlocksAndMovesTheResourceForkDown) {
    const QByteArray original = macEmptySidecar(0, 7);
    // The first block has 3690 bytes between the attribute header's end at 120 and the fork at
    // 3810, so 5000 bytes need one more block of 4096.
    const QByteArray big(5000, 'x');
    const QByteArray grown = withAttributeOrEmpty(original, "org.example.big", big);
    ASSERT_EQ(grown.size(), 8192);
    EXPECT_EQ(u32At(grown, 34), 3760u + 4096u); // Finder Info length
    EXPECT_EQ(u32At(grown, 42), 3810u + 4096u); // resource fork offset
    EXPECT_EQ(u32At(grown, 92), 3810u + 4096u); // total size
    EXPECT_EQ(grown.mid(3810 + 4096), original.mid(3810));
    const auto parsed = parseAppleDouble(grown);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(finderLabel(*parsed), 7);
    EXPECT_EQ(findAttribute(*parsed, "org.example.big")->value, big);

    // The same sidecar took 5000 bytes above, so the empty result here comes from the size of the
    // value and not from a failed parse.
    EXPECT_TRUE(withAttributeOrEmpty(original, "org.example.big", QByteArray(70000, 'x')).isEmpty());
}

TEST(AppleDouble, MinimalSidecarIsWidenedOnItsFirstAttribute) {
    // Without a resource fork it becomes the standard layout, Finder Info kept.
    QByteArray expected = macSidecarWithRedTag(0x1234);
    expected[59] = char(5 << 1);
    EXPECT_EQ(withAttributeOrEmpty(macMinimalSidecar(5), tagsName, encodeUserTags({"Red\n6"})).toHex(),
              expected.toHex());

    // A recorded resource fork moves to the end of the first block, unchanged.
    QByteArray withFork = macMinimalSidecar(5);
    // The entry now records 4 bytes at offset 82, which is the current end of the array, so the
    // append below puts the fork exactly there.
    patch(withFork, 38, "00000002 00000052 00000004");
    withFork.append("FORK");
    const QByteArray widened = withAttributeOrEmpty(withFork, tagsName, encodeUserTags({"Red\n6"}));
    // One full block of 4096 bytes followed by the 4 bytes of the fork.
    ASSERT_EQ(widened.size(), 4100);
    EXPECT_EQ(widened.right(4), "FORK");
    const auto parsed = parseAppleDouble(widened);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(finderLabel(*parsed), 5);
    EXPECT_EQ(decodeUserTags(findAttribute(*parsed, tagsName)->value), QStringList{"Red\n6"});
}

// One defect for a sidecar that is otherwise valid, shared by both suites below. A negative
// `truncateTo` leaves the length alone; only the container suite reads it.
struct BrokenCase {
    const char* what;
    int offset;
    const char* hex; // patched into the labelled sidecar with one tag
    int truncateTo = -1;
};

class BrokenContainer : public ::testing::TestWithParam<BrokenCase> {};

// Damage to the header or the entry table must make the whole parse fail, unlike damage inside the
// attribute block. The patch goes in before the cut, since patching afterwards could grow the
// array again.
TEST_P(BrokenContainer, IsNoSidecar) {
    QByteArray b = macSidecarWithRedTag(0);
    b[59] = char(7 << 1);
    patch(b, GetParam().offset, GetParam().hex);
    if (GetParam().truncateTo >= 0)
        b.truncate(GetParam().truncateTo);
    EXPECT_FALSE(parseAppleDouble(b)) << GetParam().what;
}

// Several values miss the limit by one. Fork length 0x11f is 287, and 3810 + 287 is one past the
// 4096 bytes; fork offset 0xee1 is 3809, while the Finder Info ends at 3810. Offset 32 lies inside
// the table, whose two entries of 12 bytes run from 26 to 50. The last two cases patch nothing and
// only cut the array.
INSTANTIATE_TEST_SUITE_P(
    AppleDouble, BrokenContainer,
    ::testing::Values(BrokenCase{"magic", 0, "00051600"}, BrokenCase{"version", 4, "00010000"},
                      BrokenCase{"no entries", 24, "0000"}, BrokenCase{"16 entries", 24, "0010"},
                      BrokenCase{"entry inside the table", 30, "00000020"},
                      BrokenCase{"entry past the end", 46, "0000011f"},
                      BrokenCase{"entries overlap", 42, "00000ee1"},
                      BrokenCase{"Finder Info under 32 bytes", 34, "0000001f"},
                      BrokenCase{"truncated", 0, "", 4095}, BrokenCase{"header only", 0, "", 30}));

class BrokenAttributes : public ::testing::TestWithParam<BrokenCase> {};

// A bad attribute block must not cost the user the label: the parse succeeds, label 7 is still
// read, and the attribute list is empty instead of partly filled.
TEST_P(BrokenAttributes, LeaveTheLabelButNoAttributes) {
    QByteArray b = macSidecarWithRedTag(0);
    b[59] = char(7 << 1);
    patch(b, GetParam().offset, GetParam().hex);
    const auto parsed = parseAppleDouble(b);
    ASSERT_TRUE(parsed) << GetParam().what;
    EXPECT_EQ(finderLabel(*parsed), 7);
    EXPECT_TRUE(parsed->attributes.isEmpty()) << GetParam().what;
}

// Again mostly one off: a total of 3811 against the Finder Info's end at 3810, data start 119
// inside the 120-byte header, value offset 167 before the data at 168. Name length 0x23 is 35,
// which leaves out the NUL, so the last counted byte is a letter.
INSTANTIATE_TEST_SUITE_P(AppleDouble, BrokenAttributes,
                         ::testing::Values(BrokenCase{"total size past the Finder Info", 92, "00000ee3"},
                                           BrokenCase{"data start inside the header", 96, "00000077"},
                                           BrokenCase{"name without its NUL", 130, "23"},
                                           BrokenCase{"name length 0", 130, "00"},
                                           BrokenCase{"value before the data", 120, "000000a7"},
                                           BrokenCase{"value past the total size", 124, "00000ee2"},
                                           BrokenCase{"more attributes than entries", 118, "0050"}));

TEST(AppleDouble, FinderInfoElsewhereHasALabelButCannotHoldAttributes) {
    QByteArray b = macMinimalSidecar(0);
    // Both entries start at 50, the fork with no bytes and the Finder Info with 32. The label is
    // found by entry type and not by position in the table, while adding an attribute to this
    // order is refused.
    patch(b, 26, "00000002 00000032 00000000 00000009 00000032 00000020"); // fork first
    b[59] = char(3 << 1);
    const auto parsed = parseAppleDouble(b);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(finderLabel(*parsed), 3);
    EXPECT_FALSE(withAttribute(*parsed, tagsName, encodeUserTags({"A"}), 0));
}

// Sidecars come from the drive: any bytes must give an answer, never a crash.
TEST(AppleDouble, SurvivesRandomAndMangledInput) {
    // A fixed seed makes each run use the same inputs, so a failure can be repeated. Most results
    // below are dropped, because getting through the calls is the check.
    std::mt19937 random(20261218);
    const QByteArray valid = withAttributeOrEmpty(macSidecarWithRedTag(9), "com.apple.quarantine", "q");
    for (int i = 0; i <= valid.size(); i += 7)
        parseAppleDouble(valid.left(i));
    for (int round = 0; round < 3000; ++round) {
        QByteArray b = valid;
        // One to eight bytes are overwritten, starting from valid input so that many rounds get
        // past the first checks. Positions may repeat.
        for (int flips = 1 + round % 8; flips > 0; --flips)
            b[random() % b.size()] = char(random());
        // Damaged input that still parses goes on through the label, the tags and a rewrite, since
        // those steps work with the offsets and lengths that were accepted.
        if (const auto parsed = parseAppleDouble(b)) {
            finderLabel(*parsed);
            for (const SidecarAttribute& a : parsed->attributes)
                decodeUserTags(a.value);
            withAttribute(*parsed, tagsName, encodeUserTags({"A"}), 0);
        }
    }
    for (int round = 0; round < 300; ++round) {
        QByteArray noise(int(random() % 5000), '\0');
        for (char& c : noise)
            c = char(random());
        parseAppleDouble(noise);
        // The binary list signature in front lets the noise get past a check of the first eight
        // bytes.
        decodeUserTags("bplist00" + noise);
    }
}

TEST(UserTags, RoundTripsAndRejectsWhatIsNoTagList) {
    const QStringList entries{"Red\n6", olderTag, "Rot\u00e9\n2", ""};
    EXPECT_EQ(decodeUserTags(encodeUserTags(entries)), entries);
    EXPECT_EQ(decodeUserTags(encodeUserTags({})), QStringList());
    EXPECT_EQ(encodeUserTags({"Red\n6"}).toHex(),
              QByteArray::fromHex(QByteArray(testing::redTagPlistHex).replace(' ', "")).toHex());
    EXPECT_FALSE(decodeUserTags("not a list"));
    // One short tag encodes to 48 bytes, the last 32 of them the trailer. Keeping 40 cuts off its
    // final field, the position of the offset table.
    EXPECT_FALSE(decodeUserTags(encodeUserTags({"Red"}).left(40)));
}

TEST(UserTags, MangledListsNeverCrash) {
    std::mt19937 random(7);
    const QByteArray valid = encodeUserTags({"Red\n6", olderTag, "Work\n4"});
    for (int round = 0; round < 5000; ++round) {
        QByteArray b = valid;
        // The first eight bytes, the signature, are left intact, so the damage lands in the
        // objects, the offset table or the trailer.
        for (int flips = 1 + round % 4; flips > 0; --flips)
            b[8 + random() % (b.size() - 8)] = char(random());
        decodeUserTags(b);
    }
}

} // namespace
} // namespace camdeck::platform
