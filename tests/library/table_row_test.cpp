// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/TableRow.h"

#include <gtest/gtest.h>

using namespace camdeck;

// Checks that a row gives back its constructor arguments as variants under string keys, and that
// an unknown key yields an invalid value. The row here has no event attached.
TEST(TableRow, FieldsAreReachableByKey) {
    const QDateTime date(QDate(2021, 5, 1), QTime(12, 34, 56));
    TableRow row(true, "/t/2021-05-01_12-34-56", "title", date, false, "Springfield", "Saved Clips", nullptr);
    EXPECT_EQ(row.value("flagged").toBool(), true);
    EXPECT_EQ(row.value("date").toDateTime(), date);
    EXPECT_EQ(row.value("subtitle").toString(), "Springfield");
    EXPECT_EQ(row.value("type").toString(), "Saved Clips");
    EXPECT_FALSE(row.value("nothing").isValid());
}
