// How many rows a pass over a table reserves room for up front.
#pragma once

#include <cstddef>
#include <cstdint>

namespace dao {

// The rows that a pass expecting that many reserves room for up front:
// all of them, up to 16 M (beyond that the room grows as rows come).
std::size_t ReservedRows(std::uint32_t expected_rows);

}  // namespace dao
