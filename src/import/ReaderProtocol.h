#pragma once

#include <QtGlobal>

// What zevra-mdb-reader writes on its standard output, shared by the reader and
// the program that runs it.
//
// The first line is "ZEVRA-MDB-READER <version>\n". Then come frames, each
// "<decimal byte count>\n<that many bytes of one JSON object>\n". The object's
// "t" says what it is:
//
//   {"t":"file", "jet":3|4, "codePage":N}
//   {"t":"catalog", "tables":[names], "queries":[names]}      user objects of the file
//   {"t":"table", "name":..., "declaredRows":N,
//        "columns":[{"name":..., "kind":..., "type":N, "size":N}]}
//   {"t":"row", "v":[one value per column]}                    rows of the last table frame
//   {"t":"warning", "code":..., "table":..., "column":..., "row":N}
//   {"t":"tableEnd", "name":..., "rows":N}
//   {"t":"error", "code":..., "table":..., "column":..., "detail":...}
//   {"t":"end"}                                                everything was read
//
// Values: null for an empty value; true/false for "bool"; a JSON integer for
// "byte", "int16", "int32"; a JSON number for "money", "float", "double"; days
// since 30 December 1899 for "datetime" (the fraction is the time of day); a
// string for "text" and "memo"; the strings "NaN", "Infinity", "-Infinity" for a
// non-finite number. Columns of kind "unsupported" (binary, OLE, replication
// id, decimal, attachment) always carry null.
//
// Without the final "end" frame the output is incomplete, whatever the exit code.
namespace zevra::import::protocol {

inline constexpr char magic[] = "ZEVRA-MDB-READER";
inline constexpr int version = 1;

// Upper bounds the reading side enforces, so that a runaway reader cannot
// exhaust memory.
inline constexpr qint64 maxFrameBytes = 64LL * 1024 * 1024;

enum ExitCode : int {
    Success = 0,
    Usage = 2,
    NotAccess = 3,   // the file could not be opened as a Jet database
    Damaged = 4,     // opened, but its catalog, a table or a row could not be read
    Output = 5,      // writing to standard output failed
};

} // namespace zevra::import::protocol
