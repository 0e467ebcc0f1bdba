// The effect file format: reading the bytes of a file into ParticleTables and
// writing tables back as the bytes of any format version (100 to 106). Pure
// functions over memory; the data manager does the file access and logging.
//
// Reading is strict and safe: it never reads past the end, refuses a version
// outside 100..106, a negative or overlong length or count, and an emitter
// tree deeper than kMaxEmitterDepth, and reports where (byte offset) it
// stopped. On failure `out` is left empty. Trailing bytes, texts that are not
// UTF-8 and unknown blend codes are accepted with a warning.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "particles/particle_data.h"

constexpr int kMaxEmitterDepth = 32;

struct ParticleFileReport {
    bool ok = false;
    std::string error;       // what stopped the load
    size_t errorOffset = 0;  // byte offset of the field that stopped it
    std::vector<std::string> warnings;  // each names its byte offset
};

ParticleFileReport readParticleTables(std::string_view bytes, ParticleTables& out);

// The bytes of `tables` in format `version` (fields the version lacks are
// left out); tables.version is ignored. JFloats are written with the fewest
// decimals that give the same 32-bit float back.
std::string writeParticleTables(const ParticleTables& tables, int version);

// The decimal fixed point (exponent, value) with the smallest exponent that
// reads back as f (decodeJFloat), or the closest one when no exact one exists
// (only for values no file holds: NaN, or beyond the 32-bit range).
void encodeJFloat(float f, uint8_t& exponent, int32_t& value);
