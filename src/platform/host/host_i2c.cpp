// The I2C bus of the authentication coprocessor ("/dev/i2c-1"): a node file
// under the host root (remove it and the bus cannot be opened, as on a board
// without it) and one chip at address 0x11 whose registers from 0 read
// 05 01 02 00 00 00 02 00 (device version, firmware version, protocol major
// and minor, device id 0x00000200). Any other address does not answer.
#include <cstring>
#include <linux/i2c-dev.h>
#include <linux/i2c.h>
#include <mutex>

#include "host_device.h"

namespace {

constexpr unsigned CHIP_ADDRESS = 0x11;
constexpr U8 s_au8Registers[] = {0x05, 0x01, 0x02, 0x00, 0x00, 0x00, 0x02, 0x00};

class HostI2cBus : public HostNodeDevice {
public:
    HostI2cBus() : HostNodeDevice("/dev/i2c-1", "i2c bus") {}
    ssize_t nRead(int, void *, std::size_t) override { return nRefuse(EOPNOTSUPP); }
    ssize_t nWrite(int, const void *, std::size_t) override { return nRefuse(EOPNOTSUPP); }
    int nIoctl(int, unsigned long ulRequest, void *pvArgument) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (ulRequest == I2C_SLAVE) {
            m_uAddress = static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(pvArgument));
            return 0;
        }
        if (ulRequest != I2C_RDWR || pvArgument == nullptr) {
            return static_cast<int>(nRefuse(EINVAL));
        }
        auto *pData = static_cast<i2c_rdwr_ioctl_data *>(pvArgument);
        for (unsigned i = 0; i < pData->nmsgs; ++i) {
            i2c_msg &msg = pData->msgs[i];
            if (msg.addr != CHIP_ADDRESS) {
                return static_cast<int>(nRefuse(ENXIO));
            }
            if ((msg.flags & I2C_M_RD) == 0) {
                m_uRegister = msg.len > 0 ? msg.buf[0] : m_uRegister;
                continue;
            }
            for (unsigned b = 0; b < msg.len; ++b) {
                const unsigned uAt = m_uRegister + b;
                msg.buf[b] = uAt < sizeof s_au8Registers ? s_au8Registers[uAt] : 0;
            }
        }
        return static_cast<int>(pData->nmsgs);
    }

private:
    std::mutex m_mutex; // lock level LOCK_HOST_DEVICE; guards the fields below
    unsigned m_uAddress = 0;
    unsigned m_uRegister = 0;
};

} // namespace

HostDevice *HOST_pCreateI2cBus()
{
    return new HostI2cBus();
}
