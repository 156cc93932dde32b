// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The keys of the settings store. They are the contract between the components that write a
// setting and those that read it, and they are the names in the user's settings file.

namespace camdeck::prefs {

inline constexpr char AutodetectTeslaCam[] = "AutodetectTeslaCam";
inline constexpr char ShowVideos[] = "ShowVideos";
inline constexpr char FilterBy[] = "FilterBy";
inline constexpr char DefaultRate[] = "DefaultRate";
inline constexpr char PlayerControlsAlwaysVisible[] = "PlayerControlsAlwaysVisible";
inline constexpr char EventSortBy[] = "EventSortBy";
inline constexpr char EventSortOrder[] = "EventSortOrder";
inline constexpr char DefaultExportLocation[] = "DefaultExportLocation";
inline constexpr char Feedback[] = "Feedback";
inline constexpr char FirstRun[] = "FirstRun";
inline constexpr char LastRunVersion[] = "LastRunVersion";
inline constexpr char PreferencesVersion[] = "PreferencesVersion";
inline constexpr char Events[] = "Events";
// The car's telemetry: the overlay shown (bool, default true), the speed unit ("kmh" or "mph"; unset:
// the locale's measurement system), the burn-in of date, time and speed into exports (bool) and the
// GPX file an export writes beside the movie (bool).
inline constexpr char ShowTelemetry[] = "ShowTelemetry";
inline constexpr char TelemetrySpeedUnit[] = "TelemetrySpeedUnit";
inline constexpr char ExportBurnIn[] = "ExportBurnIn";
inline constexpr char ExportTelemetryFile[] = "ExportTelemetryFile"; // a GPX file beside the movie

} // namespace camdeck::prefs
