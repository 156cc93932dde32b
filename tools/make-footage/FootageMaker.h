// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Generated footage for tests, benchmarks and the sample folder: include this one header.

#include "make-footage/CameraFile.h"
#include "make-footage/FrameCode.h"
#include "make-footage/SampleFootage.h"
#include "make-footage/TeslaCamTree.h"
