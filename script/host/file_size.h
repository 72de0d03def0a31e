// Sizes and positions of files as scripts see them. Files may be far larger than 2 GiB: a size or
// position goes to the script as an integer where it fits one and as a number (exact up to 2^53)
// where it does not, and one the script gives is taken whole, never cut to 32 bits.
#pragma once

#include <cstdint>

#include "platform/rt/variant.h"
#include "script/core/value.h"

namespace host {

// The largest size or position a script number holds exactly.
constexpr int64_t kLargestFilePosition = int64_t(1) << 53;

// `size` for the script.
void SetFileSize(engine::TJValue& value, int64_t size);
// `size` for a published property.
rt::Variant FileSizeVariant(int64_t size);
// The whole number nearest to `value` (halves to even, as every integer argument converts), from
// -2^53 to 2^53; false for NaN, an infinity and a number beyond.
bool AsFilePosition(const engine::TJValue* value, int64_t& position);

}  // namespace host
