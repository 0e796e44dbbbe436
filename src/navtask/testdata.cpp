// The built-in test track. The table stays all zero until vInitTestData
// copies the generated rows in.
#include "testdata.h"

#include <cstring>

#include "test_track_table.h"

namespace {

constexpr S32 TEST_TRACK_LAST_ROW = static_cast<S32>(sizeof TEST_TRACK_ROWS / sizeof TEST_TRACK_ROWS[0]) - 1;
static_assert(TEST_TRACK_LAST_ROW == 1215);

double m_SData[TEST_TRACK_LAST_ROW + 1][3];
S32 m_nCount = 0;       // index of the last row once filled
S32 m_nNextToRead = 0;  // row the next reads return

} // namespace

void vInitTestData(void)
{
    std::memcpy(m_SData, TEST_TRACK_ROWS, sizeof m_SData);
    m_nNextToRead = 0;
    m_nCount = TEST_TRACK_LAST_ROW;
}

double GetLat(void)
{
    return m_SData[m_nNextToRead][0];
}

double GetLong(void)
{
    return m_SData[m_nNextToRead][1];
}

double GetDpt(void)
{
    const double dDepth = m_SData[m_nNextToRead][2];
    m_nNextToRead++;
    if (m_nNextToRead > m_nCount) {
        m_nNextToRead = 0;
    }
    return dDepth;
}

S32 GetTestDataCount(void)
{
    return m_nCount;
}
