// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Sidecars spelled out byte by byte as macOS writes them, built here independently of the code
// under test so that the writer is checked against the format and not against itself.

#include <QByteArray>

namespace camdeck::platform::testing {

// Puts `hex` (pairs of hex digits, spaces ignored) into `bytes` at `offset`, growing it if needed.
void patch(QByteArray& bytes, int offset, const char* hex);

// The 4096-byte sidecar macOS creates, with `label` in the Finder Info flags and `debugTag` in the
// attribute header.
QByteArray macEmptySidecar(quint32 debugTag, int label = 0);

// The same with one tag list attribute holding the binary list ["Red\n6"] as CoreFoundation writes it.
QByteArray macSidecarWithRedTag(quint32 debugTag);
inline constexpr char redTagPlistHex[] =
    "62706c6973743030 a101 555265640a36 080a"
    "000000000000 0101 0000000000000002 0000000000000000 0000000000000010";

// The 82-byte minimal sidecar: Finder Info only, an empty resource fork entry at its end.
QByteArray macMinimalSidecar(int label);

} // namespace camdeck::platform::testing
