// Reads the stored-settings files as a restarted unit would find them,
// straight from the disk and without the file layer (so that a test can look
// while the NVRAM task writes, and checks the layout independently).
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "datadict.h"

namespace nvram_disk {

inline std::vector<unsigned char> Read(const std::string &sPath)
{
    std::vector<unsigned char> bytes;
    if (FILE *pFile = fopen(sPath.c_str(), "rb")) {
        unsigned char buffer[65536];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pFile)) > 0) {
            bytes.insert(bytes.end(), buffer, buffer + n);
        }
        fclose(pFile);
    }
    return bytes;
}

inline unsigned long Word(const std::vector<unsigned char> &bytes, size_t offset)
{
    return bytes[offset] | bytes[offset + 1] << 8 | bytes[offset + 2] << 16 |
           static_cast<unsigned long>(bytes[offset + 3]) << 24;
}

// Slot of an 'S' key of base-36 characters or of a special key.
inline unsigned long Slot(FOURCHARID id)
{
    if (id == FCID("NVER") || id == FCID("CREV") || id == FCID("FFST")) {
        return id == FCID("NVER") ? 46656 : id == FCID("CREV") ? 46657 : 46658;
    }
    unsigned long slot = 0;
    for (int shift = 8; shift <= 24; shift += 8) {
        char c = static_cast<char>(id >> shift);
        slot = slot * 36 + static_cast<unsigned long>(c <= '9' ? c - '0' : c - 'A' + 10);
    }
    return slot;
}

// The stored values of a data directory's files.
struct Store {
    std::vector<unsigned char> entries;
    std::vector<unsigned char> bits;

    explicit Store(const std::string &sDataDir)
        : entries(Read(sDataDir + "/nvr_entries.dat")), bits(Read(sDataDir + "/nvr_statbit.dat"))
    {
    }
    // The stored value, or -1 when the key is not marked or cannot be read.
    long long Value(FOURCHARID id) const
    {
        unsigned long slot = Slot(id);
        size_t word = 4 * (slot / 32);
        if (word + 4 > bits.size() || (Word(bits, word) & (1ul << (slot % 32))) == 0 ||
            4 * slot + 4 > entries.size()) {
            return -1;
        }
        return static_cast<long long>(Word(entries, 4 * slot));
    }
};

} // namespace nvram_disk
