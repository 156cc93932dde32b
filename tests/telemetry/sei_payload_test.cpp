// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/UserDataSei.h"
#include "telemetry/NalUnits.h"
#include "telemetry/SeiPayload.h"
#include "telemetry/SeiWriter.h"

#include <gtest/gtest.h>

using namespace camdeck::telemetry;
using ByteVector = std::vector<std::uint8_t>;
using camdeck::media::addEmulationPrevention;

namespace {

// Checks the path from telemetry values to an SEI NAL unit and back, and the splitting of packets
// into NAL units. Writing goes from encodeTelemetryMessage through telemetryPayload, which puts
// the magic bytes in front, to seiNalUnit, which wraps and escapes the result.
// telemetryFromNalUnit reverses all of it and yields no values for a unit it does not recognise.
// Most tests compare a full round trip, while the others build bytes by hand to reach cases that
// the writer does not produce.
TelemetryValues someValues() {
    TelemetryValues values;
    values.version = 1;
    values.gearState = Gear::drive;
    values.frameSeqNo = 123456789012ULL;
    values.vehicleSpeedMps = 27.5f;
    values.acceleratorPedalPosition = 41.25f;
    values.steeringWheelAngle = -12.5f;
    values.blinkerOnRight = true;
    values.brakeApplied = true;
    values.autopilotState = AutopilotState::autosteer;
    values.latitudeDeg = 37.123456789012;
    values.longitudeDeg = -122.987654321098;
    values.headingDeg = 271.5;
    values.linearAccelerationMps2X = -3.25;
    values.linearAccelerationMps2Y = 0.125;
    values.linearAccelerationMps2Z = 9.80665;
    return values;
}

// The run is the number of 0x42 bytes that precede the 0x69 in the magic.
ByteVector nalFor(const TelemetryValues& values, int run = 3) {
    return seiNalUnit(telemetryPayload(encodeTelemetryMessage(values), run));
}

// An SEI NAL unit holding the given messages back to back (no emulation prevention needed here).
ByteVector seiWith(std::initializer_list<std::pair<int, ByteVector>> messages) {
    // The first byte, 0x06, is the H.264 header of an SEI unit.
    ByteVector rbsp{0x06};
    for (const auto& [type, payload] : messages) {
        // Type and size take one byte each here, so payloads must be shorter than 255 bytes; from
        // 255 on, a size continues in further bytes.
        rbsp.push_back(std::uint8_t(type));
        rbsp.push_back(std::uint8_t(payload.size()));
        rbsp.insert(rbsp.end(), payload.begin(), payload.end());
    }
    // The stop bit followed by zero bits closes the unit.
    rbsp.push_back(0x80);
    return addEmulationPrevention(rbsp);
}

} // namespace

TEST(SeiPayload, RemovesEmulationPreventionBytes) {
    // The 0x03 at indexes 3, 7 and 12 each follow two zeros and are dropped, the last one even at
    // the end of the data. The one at index 9 stays, because counting zeros starts afresh after a
    // dropped byte and only one zero has come since.
    const ByteVector stored{0x06, 0x00, 0x00, 0x03, 0x01, 0x00, 0x00, 0x03, 0x00, 0x03, 0x00, 0x00, 0x03};
    EXPECT_EQ(removeEmulationPrevention(stored),
              (ByteVector{0x06, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00}));
    // A 0x03 that does not follow two zeros stays.
    EXPECT_EQ(removeEmulationPrevention(ByteVector{0x00, 0x03, 0x03}), (ByteVector{0x00, 0x03, 0x03}));
}

TEST(SeiPayload, ReadsValuesWhoseEncodingNeedsEmulationPrevention) {
    TelemetryValues values;
    values.frameSeqNo = 1ULL << 32; // varint bytes 0x80 0x80 0x80 0x80 0x10
    values.latitudeDeg = 1.0;       // 00 00 00 00 00 00 f0 3f: zero runs that must be escaped
    values.longitudeDeg = 2.0;
    const ByteVector nal = nalFor(values);
    ASSERT_NE(nal, removeEmulationPrevention(nal)) << "the fixture must contain escaped bytes";
    EXPECT_EQ(telemetryFromNalUnit(nal), values);
}

TEST(SeiPayload, AcceptsMagicRunsOfAnyLength) {
    for (const int run : {1, 2, 3, 7, 16, 40}) {
        SCOPED_TRACE(run);
        EXPECT_EQ(telemetryFromNalUnit(nalFor(someValues(), run)), someValues());
    }
    EXPECT_FALSE(telemetryFromNalUnit(nalFor(someValues(), 0))) << "0x69 without a run of 0x42";
}

TEST(SeiPayload, FieldsLeftOutReadAsZero) {
    // The encoder leaves out fields that are zero, so the reader has to start from default values.
    TelemetryValues onlySpeed;
    onlySpeed.vehicleSpeedMps = 12.5f;
    EXPECT_EQ(telemetryFromNalUnit(nalFor(onlySpeed)), onlySpeed);
    EXPECT_EQ(telemetryFromNalUnit(nalFor(TelemetryValues{})), TelemetryValues{}) << "an empty message";
    // Coordinates left at zero count as no position.
    EXPECT_FALSE(TelemetryValues{}.hasCoordinates());
    EXPECT_TRUE(someValues().hasCoordinates());
}

TEST(SeiPayload, ReadsPayloadsLargerThan255Bytes) {
    // A long run of 0x42 and an unknown field (number 99, 300 bytes) that newer firmware might add.
    ByteVector message = encodeTelemetryMessage(someValues());
    // The tag is 99 * 8 + 2 = 794, which as a varint is 0x9A 0x06; the length 300 becomes 0xAC
    // 0x02.
    const ByteVector unknown{0x9A, 0x06, 0xAC, 0x02}; // field 99, length-delimited, length 300
    message.insert(message.end(), unknown.begin(), unknown.end());
    message.insert(message.end(), 300, 0x55);
    // With a run of 3 the unknown field pushes the payload past 255 bytes; with 400 the run alone
    // does.
    for (const int run : {3, 400}) {
        const ByteVector payload = telemetryPayload(message, run);
        ASSERT_GT(payload.size(), 255u);
        const ByteVector nal = seiNalUnit(payload);
        // Byte 0 is the unit header, byte 1 the payload type and byte 2 the first size byte. 0xFF
        // there adds 255 and says that another size byte follows.
        EXPECT_EQ(nal[2], 0xFF) << "the size takes more than one byte";
        EXPECT_EQ(telemetryFromNalUnit(nal), someValues()) << run;
    }
}

TEST(SeiPayload, WalksPastOtherMessagesInTheSameUnit) {
    // The encoder's own user data (a real UUID and its version text), then a picture timing
    // message, then the car's.
    const ByteVector encoderData{0xDC, 0x45, 0xE9, 0xBD, 0xE6, 0xD9, 0x48, 0xB7, 0x96, 0x2C,
                                 0xD8, 0x20, 0xD9, 0x23, 0xEE, 0xEF, 'x',  '2',  '6',  '4'};
    // The car's message has the same payload type, 5, as the encoder's data, so only the magic
    // tells them apart and the reader has to go on after the first mismatch.
    const ByteVector car = telemetryPayload(encodeTelemetryMessage(someValues()));
    const ByteVector nal = seiWith({{5, encoderData}, {1, {0x11, 0x22}}, {5, car}});
    // Escape bytes are removed first because the payload sizes count unescaped bytes.
    const auto messages = seiMessages(removeEmulationPrevention(nal));
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[1].payloadType, 1);
    EXPECT_EQ(telemetryFromNalUnit(nal), someValues());
}

TEST(SeiPayload, IgnoresForeignAndBrokenUnits) {
    const ByteVector good = nalFor(someValues());
    ByteVector truncated(good.begin(), good.begin() + long(good.size() / 2));
    ByteVector slice = good;
    // The low five bits of the header give the unit type: 0x65 is type 5, where SEI is 6.
    slice[0] = 0x65; // an IDR slice, not SEI
    ByteVector otherType = good;
    otherType[1] = 4; // registered user data
    // The encoder's user data below holds 0x42 0x69 after four other bytes, so the magic must
    // count only at the start of a payload.
    const struct {
        const char* name;
        ByteVector nal;
    } cases[] = {
        {"empty", {}},
        {"header only", {0x06}},
        {"slice", slice},
        {"other payload type", otherType},
        {"encoder's user data", seiWith({{5, {0xDC, 0x45, 0xE9, 0xBD, 0x42, 0x69, 0x08, 0x01}}})},
        {"0x42 run without 0x69", seiWith({{5, {0x42, 0x42, 0x42, 0x08, 0x01}}})},
        {"garbage after the magic", seiWith({{5, {0x42, 0x69, 0xFF, 0xFF, 0xFF, 0xFF}}})},
        {"a size past the end", {0x06, 0x05, 0xFF, 0xFF, 0x42}},
        {"only 0xFF", ByteVector(40, 0xFF)},
    };
    for (const auto& entry : cases)
        EXPECT_FALSE(telemetryFromNalUnit(entry.nal)) << entry.name;
    // Cut short, the message is incomplete: whatever it yields must not crash; most cuts fail.
    (void)telemetryFromNalUnit(truncated);
}

TEST(NalUnits, SplitsLengthPrefixedPackets) {
    // With four-byte lengths this holds a unit of two bytes, a unit of one byte, and a length of 9
    // with a single byte left.
    const ByteVector packet{0, 0, 0, 2, 0x06, 0x05, 0, 0, 0, 1, 0x65, 0, 0, 0, 9, 0x01};
    const auto units = lengthPrefixedNalUnits(packet, 4);
    ASSERT_EQ(units.size(), 2u) << "a length past the end stops the list";
    EXPECT_EQ(units[0][0], 0x06);
    EXPECT_EQ(units[1][0], 0x65);
    EXPECT_EQ(lengthPrefixedNalUnits(ByteVector{0, 2, 0x09, 0x10}, 2).size(), 1u);
    EXPECT_TRUE(lengthPrefixedNalUnits(packet, 0).empty());

    // The low two bits of the fifth byte hold the length size minus one: 0xFF gives 3 + 1 = 4, and
    // 0xFD gives 1 + 1 = 2.
    EXPECT_EQ(avccLengthSize(ByteVector{1, 0x64, 0, 0x1F, 0xFF, 0xE1, 0}), 4);
    EXPECT_EQ(avccLengthSize(ByteVector{1, 0x64, 0, 0x1F, 0xFD, 0xE1, 0}), 2);
    // The configuration record starts with version 1, whereas this data starts with a zero from a
    // start code.
    EXPECT_FALSE(avccLengthSize(ByteVector{0, 0, 0, 1, 0x67, 0x64, 0})) << "Annex B";
    EXPECT_FALSE(avccLengthSize(ByteVector{}));
}
