// SPDX-License-Identifier: GPL-3.0-or-later
#include "telemetry/SeiWriter.h"

#include "telemetry/SeiMetadata.pb.h"

namespace camdeck::telemetry {
namespace {

void appendSeiNumber(std::vector<std::uint8_t>& out, std::size_t value) {
    for (; value >= 0xFF; value -= 0xFF)
        out.push_back(0xFF);
    out.push_back(std::uint8_t(value));
}

} // namespace

std::vector<std::uint8_t> encodeTelemetryMessage(const TelemetryValues& values) {
    proto::SeiMetadata message;
    message.set_version(values.version);
    message.set_gear_state(proto::SeiMetadata::Gear(values.gearState));
    message.set_frame_seq_no(values.frameSeqNo);
    message.set_vehicle_speed_mps(values.vehicleSpeedMps);
    message.set_accelerator_pedal_position(values.acceleratorPedalPosition);
    message.set_steering_wheel_angle(values.steeringWheelAngle);
    message.set_blinker_on_left(values.blinkerOnLeft);
    message.set_blinker_on_right(values.blinkerOnRight);
    message.set_brake_applied(values.brakeApplied);
    message.set_autopilot_state(proto::SeiMetadata::AutopilotState(values.autopilotState));
    message.set_latitude_deg(values.latitudeDeg);
    message.set_longitude_deg(values.longitudeDeg);
    message.set_heading_deg(values.headingDeg);
    message.set_linear_acceleration_mps2_x(values.linearAccelerationMps2X);
    message.set_linear_acceleration_mps2_y(values.linearAccelerationMps2Y);
    message.set_linear_acceleration_mps2_z(values.linearAccelerationMps2Z);
    std::vector<std::uint8_t> bytes(message.ByteSizeLong());
    message.SerializeToArray(bytes.data(), int(bytes.size()));
    return bytes;
}

std::vector<std::uint8_t> telemetryPayload(std::span<const std::uint8_t> message, int magicRunLength) {
    std::vector<std::uint8_t> payload(std::size_t(std::max(0, magicRunLength)), 0x42);
    payload.push_back(0x69);
    payload.insert(payload.end(), message.begin(), message.end());
    return payload;
}

std::vector<std::uint8_t> seiNalUnit(std::span<const std::uint8_t> payload, int payloadType) {
    std::vector<std::uint8_t> rbsp{0x06};
    appendSeiNumber(rbsp, std::size_t(std::max(0, payloadType)));
    appendSeiNumber(rbsp, payload.size());
    rbsp.insert(rbsp.end(), payload.begin(), payload.end());
    rbsp.push_back(0x80);
    return addEmulationPrevention(rbsp);
}

std::vector<std::uint8_t> addEmulationPrevention(std::span<const std::uint8_t> rbsp) {
    std::vector<std::uint8_t> out;
    out.reserve(rbsp.size() + rbsp.size() / 64 + 4);
    int zeros = 0;
    for (const std::uint8_t byte : rbsp) {
        if (zeros >= 2 && byte <= 0x03) {
            out.push_back(0x03);
            zeros = 0;
        }
        out.push_back(byte);
        zeros = byte == 0 ? zeros + 1 : 0;
    }
    return out;
}

} // namespace camdeck::telemetry
