#include "widget/dynamic_box/render/deflate_writer.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

namespace {

constexpr int kLitLenSymbols = 286;
constexpr int kDistSymbols = 30;
constexpr int kCodeLenSymbols = 19;
constexpr int kMaxBits = 15;
constexpr int kMaxCodeLenBits = 7;
constexpr int kMinMatch = 4;
constexpr int kMaxMatch = 258;
constexpr int32_t kWindow = 32768;
constexpr int kHashBits = 15;
constexpr int kSkipShift = 6;
constexpr uint32_t kSkipMax = 31;
constexpr size_t kBlockSymbols = size_t(1) << 16;
constexpr size_t kStoredMax = 65535;

constexpr uint16_t kLenBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                   31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr uint8_t kLenExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                   2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr uint16_t kDistBase[30] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                    33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                    1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr uint8_t kDistExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                    6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
constexpr uint8_t kCodeLenOrder[kCodeLenSymbols] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                    11, 4,  12, 3, 13, 2, 14, 1, 15};

struct Tables {
    uint8_t lenCode[kMaxMatch + 1] = {};
    // (distance - 1) below 256, then 256 + ((distance - 1) >> 7): the codes from 16 on start at
    // multiples of 128.
    uint8_t distCode[512] = {};
    Tables() {
        for (int c = 0; c < 28; ++c)
            for (int l = kLenBase[c]; l < kLenBase[c] + (1 << kLenExtra[c]) && l < kMaxMatch; ++l)
                lenCode[l] = uint8_t(c);
        lenCode[kMaxMatch] = 28;
        for (int c = 0; c < kDistSymbols; ++c)
            for (int d = kDistBase[c] - 1; d < kDistBase[c] - 1 + (1 << kDistExtra[c]); ++d)
                distCode[d < 256 ? d : 256 + (d >> 7)] = uint8_t(c);
    }
};
const Tables kTables;

inline uint32_t distCodeOf(uint32_t d) {
    return kTables.distCode[d < 256 ? d : 256 + (d >> 7)];
}

inline uint32_t load32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

inline uint64_t load64(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

// Bits go out least significant first; a flush writes 8 bytes at once, so the output needs that
// much room past its end.
struct BitWriter {
    uint8_t* out;
    uint64_t buf = 0;
    unsigned count = 0;

    // At most 56 bits between flushes.
    void put(uint64_t bits, unsigned n) {
        buf |= bits << count;
        count += n;
    }
    void flush() {
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(out, &buf, 8);
        } else {
            for (int i = 0; i < 8; ++i)
                out[i] = uint8_t(buf >> (8 * i));
        }
        // count stays below 64, so the shift is below 64 too
        out += count >> 3;
        buf >>= count & ~7u;
        count &= 7;
    }
    void alignToByte() {
        count = (count + 7) & ~7u;
        flush();
    }
};

// Code lengths of at most maxBits for freq[0, n); unused symbols get 0. At least two symbols must
// be used.
void buildLengths(const uint32_t* freq, int n, int maxBits, uint8_t* lens) {
    int sym[kLitLenSymbols];
    int used = 0;
    for (int i = 0; i < n; ++i) {
        lens[i] = 0;
        if (freq[i])
            sym[used++] = i;
    }
    std::stable_sort(sym, sym + used, [&](int a, int b) { return freq[a] < freq[b]; });
    // Huffman's merge with two queues: leaves in order of weight, and inner nodes, which are made in
    // order of weight too.
    uint32_t weight[2 * kLitLenSymbols];
    int parent[2 * kLitLenSymbols];
    int depth[2 * kLitLenSymbols];
    for (int i = 0; i < used; ++i)
        weight[i] = freq[sym[i]];
    int leaf = 0;
    int inner = used;
    int next = used;
    const auto take = [&] {
        if (leaf < used && (inner >= next || weight[leaf] <= weight[inner]))
            return leaf++;
        return inner++;
    };
    while (next < 2 * used - 1) {
        const int a = take();
        const int b = take();
        weight[next] = weight[a] + weight[b];
        parent[a] = next;
        parent[b] = next;
        ++next;
    }
    depth[2 * used - 2] = 0;
    for (int i = 2 * used - 3; i >= 0; --i)
        depth[i] = depth[parent[i]] + 1;
    // Lengths over the limit are cut to it, then the Kraft sum brought back to one: each step drops
    // one code of the longest length and splits the deepest shorter one in two.
    int blCount[kMaxBits + 2] = {};
    for (int i = 0; i < used; ++i)
        ++blCount[std::min(depth[i], maxBits)];
    uint32_t total = 0;
    for (int b = 1; b <= maxBits; ++b)
        total += uint32_t(blCount[b]) << (maxBits - b);
    while (total > (1u << maxBits)) {
        --blCount[maxBits];
        for (int b = maxBits - 1; b > 0; --b) {
            if (blCount[b]) {
                --blCount[b];
                blCount[b + 1] += 2;
                break;
            }
        }
        --total;
    }
    // The rarest symbols take the longest codes.
    int k = 0;
    for (int b = maxBits; b >= 1; --b)
        for (int c = blCount[b]; c > 0; --c)
            lens[sym[k++]] = uint8_t(b);
}

// Canonical codes, bit-reversed for the least-significant-first writer.
void buildCodes(const uint8_t* lens, int n, uint16_t* codes) {
    int count[kMaxBits + 1] = {};
    for (int i = 0; i < n; ++i)
        ++count[lens[i]];
    count[0] = 0;
    uint32_t next[kMaxBits + 1] = {};
    uint32_t code = 0;
    for (int b = 1; b <= kMaxBits; ++b) {
        code = (code + uint32_t(count[b - 1])) << 1;
        next[b] = code;
    }
    for (int i = 0; i < n; ++i) {
        if (!lens[i])
            continue;
        const uint32_t c = next[lens[i]]++;
        uint32_t r = 0;
        for (int b = 0; b < lens[i]; ++b)
            r |= ((c >> b) & 1u) << (lens[i] - 1 - b);
        codes[i] = uint16_t(r);
    }
}

// A run of literals (taken from the input) followed by a match.
struct Sequence {
    uint32_t literals;
    uint16_t length;
    uint16_t distance; // less one
};

struct Block {
    std::vector<Sequence> sequences = std::vector<Sequence>(kBlockSymbols);
    size_t count = 0;
    uint32_t litFreq[kLitLenSymbols] = {};
    uint32_t distFreq[kDistSymbols] = {};

    void clear() {
        count = 0;
        std::fill(std::begin(litFreq), std::end(litFreq), 0u);
        std::fill(std::begin(distFreq), std::end(distFreq), 0u);
    }
};

// A decoder needs at least two codes in a tree to read it the same everywhere.
void keepTwoCodes(uint32_t* freq, int n) {
    int used = 0;
    for (int i = 0; i < n; ++i)
        used += freq[i] != 0;
    for (int i = 0; used < 2; ++i) {
        if (!freq[i]) {
            freq[i] = 1;
            ++used;
        }
    }
}

void writeStored(BitWriter& bw, const uint8_t* data, size_t size, bool last) {
    size_t pos = 0;
    do {
        const size_t piece = std::min(kStoredMax, size - pos);
        bw.put(last && pos + piece == size ? 1 : 0, 3);
        bw.alignToByte();
        const uint8_t head[4] = {uint8_t(piece), uint8_t(piece >> 8), uint8_t(~piece), uint8_t(~piece >> 8)};
        std::memcpy(bw.out, head, 4);
        std::memcpy(bw.out + 4, data + pos, piece);
        bw.out += 4 + piece;
        pos += piece;
    } while (pos < size);
}

// The block as one dynamic Huffman block, or stored when that is not larger.
void writeBlock(BitWriter& bw, Block& block, const uint8_t* data, size_t size, bool last) {
    ++block.litFreq[256];
    keepTwoCodes(block.litFreq, kLitLenSymbols);
    keepTwoCodes(block.distFreq, kDistSymbols);
    uint8_t litLens[kLitLenSymbols];
    uint8_t distLens[kDistSymbols];
    buildLengths(block.litFreq, kLitLenSymbols, kMaxBits, litLens);
    buildLengths(block.distFreq, kDistSymbols, kMaxBits, distLens);
    int numLit = kLitLenSymbols;
    while (numLit > 257 && !litLens[numLit - 1])
        --numLit;
    int numDist = kDistSymbols;
    while (numDist > 1 && !distLens[numDist - 1])
        --numDist;
    uint8_t lens[kLitLenSymbols + kDistSymbols];
    std::memcpy(lens, litLens, size_t(numLit));
    std::memcpy(lens + numLit, distLens, size_t(numDist));

    // The lengths run-length coded: 16 repeats the previous length, 17 and 18 are runs of zeros.
    uint8_t rle[kLitLenSymbols + kDistSymbols];
    uint8_t rleExtra[kLitLenSymbols + kDistSymbols];
    int rleCount = 0;
    uint32_t clFreq[kCodeLenSymbols] = {};
    const auto addCode = [&](int sym, int extra) {
        rle[rleCount] = uint8_t(sym);
        rleExtra[rleCount++] = uint8_t(extra);
        ++clFreq[sym];
    };
    const int total = numLit + numDist;
    for (int i = 0; i < total;) {
        const uint8_t l = lens[i];
        int run = 1;
        while (i + run < total && lens[i + run] == l)
            ++run;
        i += run;
        if (l == 0) {
            while (run >= 11) {
                const int k = std::min(run, 138);
                addCode(18, k - 11);
                run -= k;
            }
            if (run >= 3) {
                addCode(17, run - 3);
                run = 0;
            }
        } else {
            addCode(l, 0);
            --run;
            while (run >= 3) {
                const int k = std::min(run, 6);
                addCode(16, k - 3);
                run -= k;
            }
        }
        for (; run > 0; --run)
            addCode(l, 0);
    }
    keepTwoCodes(clFreq, kCodeLenSymbols);
    uint8_t clLens[kCodeLenSymbols];
    buildLengths(clFreq, kCodeLenSymbols, kMaxCodeLenBits, clLens);
    int numCl = kCodeLenSymbols;
    while (numCl > 4 && !clLens[kCodeLenOrder[numCl - 1]])
        --numCl;

    uint64_t bits = 3 + 5 + 5 + 4 + 3 * uint64_t(numCl);
    for (int s = 0; s < kCodeLenSymbols; ++s)
        bits += uint64_t(clFreq[s]) * clLens[s];
    bits += 2 * uint64_t(clFreq[16]) + 3 * uint64_t(clFreq[17]) + 7 * uint64_t(clFreq[18]);
    for (int s = 0; s < kLitLenSymbols; ++s)
        bits += uint64_t(block.litFreq[s]) * (litLens[s] + (s > 256 ? kLenExtra[s - 257] : 0));
    for (int s = 0; s < kDistSymbols; ++s)
        bits += uint64_t(block.distFreq[s]) * (distLens[s] + kDistExtra[s]);
    const uint64_t pieces = std::max<uint64_t>(1, (size + kStoredMax - 1) / kStoredMax);
    const uint64_t storedBits = pieces * 40 + 8 * uint64_t(size) + 7;
    if (size > 0 && storedBits <= bits) {
        writeStored(bw, data, size, last);
        return;
    }

    uint16_t litCodes[kLitLenSymbols];
    uint16_t distCodes[kDistSymbols];
    uint16_t clCodes[kCodeLenSymbols];
    buildCodes(litLens, kLitLenSymbols, litCodes);
    buildCodes(distLens, kDistSymbols, distCodes);
    buildCodes(clLens, kCodeLenSymbols, clCodes);
    bw.put(last ? 1 : 0, 1);
    bw.put(2, 2);
    bw.put(uint64_t(numLit - 257), 5);
    bw.put(uint64_t(numDist - 1), 5);
    bw.put(uint64_t(numCl - 4), 4);
    bw.flush();
    for (int i = 0; i < numCl; ++i) {
        bw.put(clLens[kCodeLenOrder[i]], 3);
        if (i % 8 == 7)
            bw.flush();
    }
    bw.flush();
    static constexpr uint8_t kClExtra[3] = {2, 3, 7};
    for (int i = 0; i < rleCount; ++i) {
        const int s = rle[i];
        bw.put(clCodes[s], clLens[s]);
        if (s >= 16)
            bw.put(rleExtra[i], kClExtra[s - 16]);
        bw.flush();
    }
    // A match's length code and extra bits as one piece of bits.
    uint32_t lenBits[kMaxMatch + 1];
    uint8_t lenCount[kMaxMatch + 1];
    for (int len = 3; len <= kMaxMatch; ++len) {
        const int lc = kTables.lenCode[len];
        lenBits[len] = litCodes[257 + lc] | uint32_t(len - kLenBase[lc]) << litLens[257 + lc];
        lenCount[len] = uint8_t(litLens[257 + lc] + kLenExtra[lc]);
    }
    // A local copy stays in registers; the output bytes could otherwise alias it.
    BitWriter w = bw;
    const auto putLiterals = [&](const uint8_t* q, const uint8_t* end) {
        // Three codes of up to 15 bits fit between flushes.
        for (; end - q >= 3; q += 3) {
            w.put(litCodes[q[0]], litLens[q[0]]);
            w.put(litCodes[q[1]], litLens[q[1]]);
            w.put(litCodes[q[2]], litLens[q[2]]);
            w.flush();
        }
        for (; q < end; ++q)
            w.put(litCodes[*q], litLens[*q]);
        w.flush();
    };
    const uint8_t* q = data;
    for (size_t i = 0; i < block.count; ++i) {
        const Sequence sq = block.sequences[i];
        putLiterals(q, q + sq.literals);
        q += sq.literals + sq.length;
        const uint32_t dist = sq.distance;
        const uint32_t dc = distCodeOf(dist);
        w.put(lenBits[sq.length], lenCount[sq.length]);
        w.put(distCodes[dc] | (dist - (kDistBase[dc] - 1u)) << distLens[dc], distLens[dc] + kDistExtra[dc]);
        w.flush();
    }
    putLiterals(q, data + size);
    bw = w;
    bw.put(litCodes[256], litLens[256]);
    bw.flush();
}

// Bytes equal at a and b from `from` on, up to maxLen.
inline size_t matchLength(const uint8_t* a, const uint8_t* b, size_t from, size_t maxLen) {
    size_t len = from;
    while (len + 8 <= maxLen) {
        const uint64_t x = load64(a + len) ^ load64(b + len);
        if (x) {
            if constexpr (std::endian::native == std::endian::little)
                return len + size_t(std::countr_zero(x) >> 3);
            else
                return len + size_t(std::countl_zero(x) >> 3);
        }
        len += 8;
    }
    while (len < maxLen && a[len] == b[len])
        ++len;
    return len;
}

// The next position from p on whose first bytes were last seen within the window (its distance in
// dist), or end. A loop of its own keeps p in a register. A long stretch without a match (a
// photograph's grain) is searched at growing steps: it goes out as literals all the same, and every
// position looked at costs a probe of the table. The step stops growing at kSkipMax, so what follows
// such a stretch is not stepped over.
inline size_t nextMatch(const uint8_t* in, size_t p, size_t end, int32_t* head, uint32_t& dist) {
    for (uint32_t misses = 0; p < end; p += 1 + std::min(misses++ >> kSkipShift, kSkipMax)) {
        const uint32_t cur = load32(in + p);
        const uint32_t h = (cur * 0x9E3779B1u) >> (32 - kHashBits);
        const int32_t cand = head[h];
        head[h] = int32_t(p);
        const uint32_t d = uint32_t(int32_t(p) - cand);
        if (d <= uint32_t(kWindow) && load32(in + cand) == cur) {
            dist = d;
            return p;
        }
    }
    return end;
}

} // namespace

size_t DeflateWriter::bound(size_t size) {
    return size + size / 2048 + 64;
}

size_t DeflateWriter::compress(const uint8_t* in, size_t size, uint8_t* out, bool last) {
    BitWriter bw{out};
    if (size == 0) {
        if (last) {
            // A fixed-code block holding only its end.
            bw.put(0b011, 3);
            bw.put(0, 7);
        }
    } else {
        thread_local std::vector<int32_t> table;
        thread_local Block block;
        table.assign(size_t(1) << kHashBits, -kWindow - 1);
        block.clear();
        int32_t* const head = table.data();
        Sequence* const sequences = block.sequences.data();
        uint32_t* const litFreq = block.litFreq;
        uint32_t* const distFreq = block.distFreq;
        size_t count = 0;
        size_t symbols = 0;
        size_t p = 0;
        size_t blockStart = 0;
        size_t literalStart = 0;
        const size_t searchEnd = size >= size_t(kMinMatch) ? size - kMinMatch + 1 : 0;
        while (true) {
            uint32_t dist = 0;
            p = nextMatch(in, p, searchEnd, head, dist);
            if (p == searchEnd)
                break;
            const size_t len =
                matchLength(in + p, in + p - dist, kMinMatch, std::min<size_t>(kMaxMatch, size - p));
            for (size_t i = literalStart; i < p; ++i)
                ++litFreq[in[i]];
            sequences[count++] = {uint32_t(p - literalStart), uint16_t(len), uint16_t(dist - 1)};
            ++litFreq[257 + kTables.lenCode[len]];
            ++distFreq[distCodeOf(dist - 1)];
            symbols += p - literalStart + 1;
            p += len;
            literalStart = p;
            if (symbols >= kBlockSymbols) {
                block.count = count;
                writeBlock(bw, block, in + blockStart, p - blockStart, false);
                blockStart = p;
                block.clear();
                count = 0;
                symbols = 0;
            }
        }
        for (size_t i = literalStart; i < size; ++i)
            ++litFreq[in[i]];
        block.count = count;
        writeBlock(bw, block, in + blockStart, size - blockStart, last);
    }
    if (!last) {
        bw.put(0, 3);
        bw.alignToByte();
        const uint8_t empty[4] = {0, 0, 0xff, 0xff};
        std::memcpy(bw.out, empty, 4);
        bw.out += 4;
    } else {
        bw.alignToByte();
    }
    return size_t(bw.out - out);
}
