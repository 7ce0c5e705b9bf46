#pragma once
// A fast raw deflate for export strips: greedy matching on one hash candidate, one dynamic Huffman
// block per run of symbols, stored blocks where coding would not shrink the data. A piece that is
// not the last ends byte-aligned with an empty stored block (as zlib's sync flush does), so pieces
// written one after another form one valid deflate stream.
#include <cstddef>
#include <cstdint>

namespace DeflateWriter {

// The most bytes compress() writes for `size` input bytes.
size_t bound(size_t size);

// Deflates in[0, size) into out (room for bound(size) bytes) and returns the bytes written. Matches
// reach back only within this piece. `last`: the piece ends the stream.
size_t compress(const uint8_t* in, size_t size, uint8_t* out, bool last);

} // namespace DeflateWriter
