// The tables the benchmarks read, written once per run into a temporary
// folder (removed at exit) and shared by every benchmark of the program:
// records of 150 bytes with C, N, D and L fields, Polish text in code page
// 852 (mark 0x64), one record in a hundred deleted; the same layout with a
// text memo field in an FPT file; and the same with a distinct name in every
// record.
#pragma once

#include <cstdint>
#include <string>

namespace bench_tables {

struct BenchTable {
  std::string folder;
  std::string name;           // bare table name, for xbase::Table::Open
  std::uint32_t rows = 0;     // all records, deleted ones included
  std::uint32_t visible = 0;  // records not deleted
};

constexpr std::uint32_t kDefaultRows = 1000000;
constexpr std::size_t kRecordLength = 150;

// The folder that holds every benchmark table of this run.
const std::string& Folder();

// A table of `rows` records: SYMBOL N(8), NAZWA C(40), MIASTO C(30),
// ULICA C(30), KWOTA N(12,2), DATA D, AKTYWNY L, NIP C(13), ILOSC N(7).
// Written on the first call for that row count, reused afterwards.
const BenchTable& PlainTable(std::uint32_t rows = kDefaultRows);
// The same with MIASTO C(20) and a memo UWAGI M (FPT, block size 64) after
// it, so the record stays 150 bytes; every record has a short text memo.
const BenchTable& MemoTable(std::uint32_t rows = kDefaultRows);
// The plain layout with a different NAZWA in every record (a surname, a
// first name and a number), in no order: the usual sort of a migration, by
// name, over as many distinct texts as rows.
const BenchTable& DistinctNamesTable(std::uint32_t rows = kDefaultRows);

}  // namespace bench_tables
