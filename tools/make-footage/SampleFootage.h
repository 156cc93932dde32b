#pragma once
// The sample folder `make run` opens: two Saved events and one Sentry event with different cities
// and reasons, and three Recent Clips videos over two days, one to three minutes each, at a reduced
// picture size so it is made in well under a minute.

#include "make-footage/TeslaCamTree.h"

namespace camdeck::footage {

TreeSpec sampleTreeSpec(const QString& root);

} // namespace camdeck::footage
