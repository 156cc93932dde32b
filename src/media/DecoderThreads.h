// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How many decoding threads the players of a video get. FFmpeg's automatic count gives every decoder
// about one thread per core, so threads and memory (each frame thread holds pictures of its own) grow
// with the machine for no gain once the cores are busy. Instead the players share one total, sized to
// the machine and capped, divided among the cameras by how many pixels each decodes.

#include <cstdint>
#include <vector>

namespace camdeck::media {

// The cores this process may run on: its affinity mask (`taskset -c 0,1` gives 2), not the machine's.
unsigned usableCores();
// The total for all players of one clock on a machine with `cores` hardware threads.
int decoderThreadTotal(unsigned cores);
// `total` divided in proportion to `weights` (pixels per picture; 0 for a camera without footage),
// each share rounded to the nearest thread and at least one: the shares add up to about `total`, more
// when small cameras are rounded up to one.
std::vector<int> divideDecoderThreads(int total, const std::vector<std::int64_t>& weights);

} // namespace camdeck::media
