// The generated program-wide enumerations: the numbers peers and stored data rely on.
#include <gtest/gtest.h>

#include "cmd_id.h"

TEST(EnumsTest, CommandNumbersKeepTheirValues)
{
    EXPECT_EQ(0, CMD_ID_INVALID_ID);
    EXPECT_EQ(2, CMD_ID_NEW_DATA);
    EXPECT_EQ(41, CMD_ID_RUN_SYSTEM);
    EXPECT_EQ(147, CMD_ID_BLUETOOTH_REMOTE_TX);
    EXPECT_EQ(148, CMD_ID_NAME_COUNT);
}
