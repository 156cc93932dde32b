// SPDX-License-Identifier: GPL-3.0-or-later
#include "telemetry/SeiPayload.h"

#include "telemetry/SeiMetadata.pb.h"

#include <limits>

namespace camdeck::telemetry {
namespace {

// Digs telemetry values out of one NAL unit in stages: the unit type is checked, the
// emulation-prevention bytes are dropped into a new buffer, the buffer is split into SEI messages,
// and the first message that has the 0x42/0x69 prefix and also parses as protobuf is returned. The
// stages are free functions that share no state. Message payloads are views into the buffer they
// were split from, so that buffer must stay alive while they are used; a TelemetryMessage holds
// its own copy instead.
constexpr std::uint8_t magicRunByte = 0x42;
constexpr std::uint8_t magicEndByte = 0x69;
constexpr std::uint8_t rbspStopByte = 0x80;

// Where the RBSP's data ends: at its last non-zero byte when that byte is only the stop bit (SEI
// messages are byte-aligned); trailing zero bytes (cabac_zero_words) go with it.
std::size_t rbspDataEnd(Bytes rbsp) {
    std::size_t end = rbsp.size();
    // Zeros go first because the stop byte can only be recognised once it is last: 06 05 01 42 80
    // 00 shrinks from 6 to 5 here, then to 4 when the 0x80 goes. An input of zeros gives 0.
    while (end > 0 && rbsp[end - 1] == 0)
        --end;
    if (end > 0 && rbsp[end - 1] == rbspStopByte)
        --end;
    return end;
}

// A payload type or size: every 0xFF byte adds 255, the first other byte ends the number.
std::optional<std::size_t> readSeiNumber(Bytes rbsp, std::size_t end, std::size_t& position) {
    // FF FF 05 reads as 255 + 255 + 5 = 515, and FF 00 as 255. Running into `end` before a byte
    // other than 0xFF gives none, with `position` left at `end`.
    std::size_t value = 0;
    while (position < end) {
        const std::uint8_t byte = rbsp[position++];
        value += byte;
        if (byte != 0xFF)
            return value;
    }
    return std::nullopt;
}

} // namespace

std::vector<std::uint8_t> removeEmulationPrevention(Bytes nalUnit) {
    std::vector<std::uint8_t> rbsp;
    rbsp.reserve(nalUnit.size());
    int zeros = 0;
    for (const std::uint8_t byte : nalUnit) {
        if (zeros >= 2 && byte == 0x03) {
            // The count restarts after a removed byte, so in 00 00 03 03 only the first 0x03 goes
            // and the second stays as data.
            zeros = 0;
            continue;
        }
        zeros = byte == 0 ? zeros + 1 : 0;
        rbsp.push_back(byte);
    }
    return rbsp;
}

bool isSeiNalUnit(Bytes nalUnit, VideoCodec codec) {
    // The top bit of the first header byte is the forbidden zero bit in both codecs; a unit that
    // sets it is rejected.
    if (nalUnit.empty() || (nalUnit[0] & 0x80) != 0)
        return false;
    if (codec == VideoCodec::h264)
        return (nalUnit[0] & 0x1F) == seiNalUnitType;
    // The HEVC type is the six bits below the top one: 0x4E >> 1 is 39. The header is two bytes
    // long, so a single byte is not accepted.
    const int type = (nalUnit[0] >> 1) & 0x3F;
    return nalUnit.size() >= 2 && (type == hevcPrefixSeiNalUnitType || type == hevcSuffixSeiNalUnitType);
}

std::vector<SeiMessage> seiMessages(Bytes rbsp, VideoCodec codec) {
    std::vector<SeiMessage> messages;
    if (!isSeiNalUnit(rbsp, codec))
        return messages;
    const std::size_t end = rbspDataEnd(rbsp);
    // Stripping zeros may have left `end` below this start (4E 00 gives 1), in which case the loop
    // does not run.
    std::size_t position = codec == VideoCodec::hevc ? 2 : 1; // the NAL unit header
    while (position < end) {
        const auto type = readSeiNumber(rbsp, end, position);
        const auto size = type ? readSeiNumber(rbsp, end, position) : std::nullopt;
        if (!size)
            break;
        const std::size_t available = end - position;
        // The type is capped before it is narrowed to int, so a huge sum cannot wrap round to a
        // type that means something else.
        messages.push_back({int(std::min<std::size_t>(*type, std::numeric_limits<int>::max())),
                            rbsp.subspan(position, std::min(*size, available))});
        // Stops on a message that fills or overruns the data: size 16 with 10 bytes left yields a
        // 10-byte payload and ends. Past this point the size is smaller than what remains, so
        // `position` stays below `end`.
        if (*size >= available)
            break;
        position += *size;
    }
    return messages;
}

std::optional<Bytes> telemetryMessageBytes(const SeiMessage& message) {
    if (message.payloadType != userDataUnregisteredPayloadType)
        return std::nullopt;
    const Bytes payload = message.payload;
    std::size_t position = 0;
    while (position < payload.size() && payload[position] == magicRunByte)
        ++position;
    // 42 42 42 69 08 01 stops at position 3 and yields 08 01. No run, a run that reaches the end,
    // or another byte after the run gives none; a payload that ends at the 0x69 gives an empty
    // span, not none.
    if (position == 0 || position >= payload.size() || payload[position] != magicEndByte)
        return std::nullopt;
    return payload.subspan(position + 1);
}

std::optional<TelemetryValues> decodeTelemetryMessage(Bytes messageBytes) {
    // ParseFromArray takes its length as an int, so longer input is refused before the cast.
    if (messageBytes.size() > std::size_t(std::numeric_limits<int>::max()))
        return std::nullopt;
    proto::SeiMetadata message;
    if (!message.ParseFromArray(messageBytes.data(), int(messageBytes.size())))
        return std::nullopt;
    TelemetryValues values;
    values.version = message.version();
    // The enum casts keep the number without checking that it names an enumerator.
    values.gearState = Gear(message.gear_state());
    values.frameSeqNo = message.frame_seq_no();
    values.vehicleSpeedMps = message.vehicle_speed_mps();
    values.acceleratorPedalPosition = message.accelerator_pedal_position();
    values.steeringWheelAngle = message.steering_wheel_angle();
    values.blinkerOnLeft = message.blinker_on_left();
    values.blinkerOnRight = message.blinker_on_right();
    values.brakeApplied = message.brake_applied();
    values.autopilotState = AutopilotState(message.autopilot_state());
    values.latitudeDeg = message.latitude_deg();
    values.longitudeDeg = message.longitude_deg();
    values.headingDeg = message.heading_deg();
    values.linearAccelerationMps2X = message.linear_acceleration_mps2_x();
    values.linearAccelerationMps2Y = message.linear_acceleration_mps2_y();
    values.linearAccelerationMps2Z = message.linear_acceleration_mps2_z();
    return values;
}

std::optional<TelemetryMessage> telemetryMessageFromNalUnit(Bytes nalUnit, VideoCodec codec) {
    if (!isSeiNalUnit(nalUnit, codec))
        return std::nullopt;
    // The messages below point into this buffer, so it has to live until the loop is done. Testing
    // the type first keeps other units from being copied.
    const std::vector<std::uint8_t> rbsp = removeEmulationPrevention(nalUnit);
    for (const SeiMessage& message : seiMessages(rbsp, codec))
        if (auto found = telemetryMessageOf(message))
            return found;
    return std::nullopt;
}

std::optional<TelemetryMessage> telemetryMessageOf(const SeiMessage& message) {
    // The stored payload is the message with its prefix but without emulation-prevention bytes,
    // not just the part that was decoded.
    if (const auto bytes = telemetryMessageBytes(message))
        if (auto values = decodeTelemetryMessage(*bytes))
            return TelemetryMessage{{message.payload.begin(), message.payload.end()}, *values};
    return std::nullopt;
}

std::optional<TelemetryValues> telemetryFromNalUnit(Bytes nalUnit, VideoCodec codec) {
    if (auto message = telemetryMessageFromNalUnit(nalUnit, codec))
        return message->values;
    return std::nullopt;
}

} // namespace camdeck::telemetry
