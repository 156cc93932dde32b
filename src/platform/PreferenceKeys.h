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
// the locale's measurement system) and the burn-in of date, time and speed into exports (bool).
inline constexpr char ShowTelemetry[] = "ShowTelemetry";
inline constexpr char TelemetrySpeedUnit[] = "TelemetrySpeedUnit";
inline constexpr char ExportBurnIn[] = "ExportBurnIn";
// The export's frame rate, as the command line names it: "source" (every frame as recorded; unset
// means this) or "30".
inline constexpr char ExportFrameRate[] = "ExportFrameRate";
// The layout of an export of every camera: "grid" (unset means this), "wide" or "row".
inline constexpr char ExportLayout[] = "ExportLayout";

} // namespace camdeck::prefs
