#pragma once
// What the legacy-workbook reader process (tsk_xlsread) writes to its standard
// output for one sheet, and the parent reads back. The reader is a process of
// its own because freexl, which it runs, can crash on a crafted file (it frees
// a pointer it never allocated); a crash there must end that process only and
// reach the user as a message.
//
// Stream: the magic, then int32 status (0, or a freexl error code, or one of
// the codes below), int32 sheet count, uint32 rows, uint32 columns, then one
// record a filled cell: uint32 row (from 0), uint32 column (from 0), uint8
// kind, float64 number, uint32 length, that many bytes of UTF-8 text; a row of
// 0xFFFFFFFF ends the stream. Little-endian, whatever the machine.

#include <cstdint>

namespace exchange::xlsstream {

inline constexpr char kMagic[8] = {'T', 'S', 'K', 'X', 'L', 'S', '1', '\n'};
inline constexpr uint32_t kEnd = 0xFFFFFFFFu;

// Statuses of the reader's own (freexl's codes are negative small numbers).
inline constexpr int32_t kPassword = -1000;  // the workbook is protected
inline constexpr int32_t kTooLarge = -1001;  // more cells than a goods list can hold
inline constexpr int32_t kUsage = -1002;     // called wrongly

// Cells of a legacy sheet at most: 10,000 rows of 130 columns with room to spare.
inline constexpr uint64_t kMaxCells = 50'000'000ull;

enum Kind : uint8_t { Int = 1, Double = 2, Text = 3, Date = 4, Time = 5 };

} // namespace exchange::xlsstream
