// SPDX-License-Identifier: GPL-3.0-or-later
#include "telemetry/SeiWriter.h"

#include "media/UserDataSei.h"
#include "telemetry/SeiMetadata.pb.h"

namespace camdeck::telemetry {
// Builds footage telemetry in three steps, each taking the previous one's bytes: values become a
// protobuf message, the message gets its 0x42 run and 0x69, and the payload is wrapped in a NAL
// unit. Nothing is kept between calls. The field list mirrors decodeTelemetryMessage, so a field
// set here but not read there is lost on a round trip.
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
    // The buffer gets its exact size first, because SerializeToArray writes into memory it cannot
    // grow.
    std::vector<std::uint8_t> bytes(message.ByteSizeLong());
    message.SerializeToArray(bytes.data(), int(bytes.size()));
    return bytes;
}

std::vector<std::uint8_t> telemetryPayload(std::span<const std::uint8_t> message, int magicRunLength) {
    // Clamping comes before the cast, since a negative length would turn into a huge size. A run
    // of 0 leaves the 0x69 in front, which telemetryMessageBytes does not accept.
    std::vector<std::uint8_t> payload(std::size_t(std::max(0, magicRunLength)), 0x42);
    payload.push_back(0x69);
    payload.insert(payload.end(), message.begin(), message.end());
    return payload;
}

std::vector<std::uint8_t> seiNalUnit(std::span<const std::uint8_t> payload, int payloadType,
                                     media::VideoCodec codec) {
    return media::seiNalUnit(codec, payload, payloadType);
}

} // namespace camdeck::telemetry
