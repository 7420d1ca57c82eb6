// fuzz_make_seeds: writes the seed corpora of the fuzz targets into
// <out>/table, <out>/memo, <out>/sql and <out>/path (fuzz/corpus in the
// tree; see fuzz/run.sh). The tables come from the tests' own table writer:
// small valid tables of each version byte and each memo file format, with
// every field type, deleted records, Polish text in the marked code pages,
// blanks and memos spread over several blocks. The memo seeds are those
// tables' memo files alone; the SQL seeds are statements a host sends, over
// the fixed table of the SQL target; the path seeds are paths in the forms
// the library builds, over the folder tree of the path target.
//
//   fuzz_make_seeds OUT_FOLDER
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/dbf_writer.h"

namespace {

using dbf_testing::Cell;
using dbf_testing::DbfWriter;
using dbf_testing::MemoFormat;

namespace stdfs = std::filesystem;

// Header byte 12 chooses the table target's settings (see table_fuzzer.cc).
constexpr std::size_t kSettingsByte = 12;
constexpr std::uint8_t kDeliverDeleted = 0x01;
constexpr std::uint8_t kSort = 0x10;
constexpr std::uint8_t kFilter = 0x20;

struct TableSeed {
  const char* name;
  DbfWriter writer;
  std::uint8_t settings = 0;
  bool memo_file = true;  // false: the memo file lost, as in a damaged copy
};

// A table of every field type. A dBase memo file spends a block of 512
// bytes on each memo, so `few_memos` keeps its memo file small (and the
// seed quick to run): two memos, one of them over two blocks.
DbfWriter AllTypes(std::uint8_t version, MemoFormat memo, std::uint32_t block_size, std::uint8_t mark,
                   bool few_memos = false) {
  DbfWriter w;
  w.Version(version).Memo(memo).MemoBlockSize(block_size).CodePageMark(mark);
  w.Field(dbf_testing::CharField("NAZWA", 12))
      .Field(dbf_testing::NumField("KWOTA", 10, 2))
      .Field(dbf_testing::FloatField("ILOSC", 8, 3))
      .Field(dbf_testing::LogicalField("AKTYWNY"))
      .Field(dbf_testing::DateField("DATA"))
      .Field(dbf_testing::MemoField("UWAGI"))
      .Field(dbf_testing::GeneralField("OBIEKT"))
      .Field(dbf_testing::PictureField("ZDJECIE"));
  std::string long_memo;
  while (long_memo.size() < 600) long_memo += "Zażółć gęślą jaźń. ";
  const Cell object = few_memos ? Cell() : Cell::Binary(std::string("\x01\x00\xFF obj", 7));
  const Cell picture = few_memos ? Cell() : Cell::Binary("PIC");
  w.Record({"Łódź", 1234.5, 0.125, true, Cell::Date(2005, 6, 30), "płatność przelewem", object, picture})
      .Record({"ąęśćźżółń", -7.0, nullptr, false, Cell::Date(1999, 12, 31), long_memo, nullptr, nullptr})
      .Deleted({"usunięty", 0.0, 1.0, nullptr, Cell::Date(2000, 2, 29), few_memos ? Cell() : Cell(""), nullptr,
                nullptr})
      .Record({nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr})
      .Record({"ZAŻÓŁĆ", 99999.99, -0.5, true, Cell::Date(1900, 1, 1), few_memos ? Cell() : Cell("x"),
               few_memos ? Cell() : Cell::Binary(""), nullptr});
  return w;
}

DbfWriter NoMemo(std::uint8_t version, std::uint8_t mark, bool polish) {
  DbfWriter w;
  w.Version(version).CodePageMark(mark);
  w.Field(dbf_testing::NumField("ID", 4))
      .Field(dbf_testing::CharField("NAZWA", 10))
      .Field(dbf_testing::LogicalField("OK"))
      .Field(dbf_testing::DateField("DATA"))
      .Field(dbf_testing::NumField("KWOTA", 14, 4));
  w.Record({1, polish ? "Kraków" : "Krakow", true, Cell::Date(2004, 1, 15), 0.0001})
      .Record({2, "b", Cell::Raw("?"), nullptr, -1e6})
      .Deleted({3, "c", false, Cell::Date(2003, 3, 3), nullptr})
      .Record({4, Cell::Raw("  lead"), Cell::Raw("y"), Cell::Raw("00000000"), Cell::Raw("  1,5")});
  return w;
}

// A damaged copy: "*****" where a number did not fit, a date and a flag
// that are none, a memo pointer past the end of the memo file.
DbfWriter DamagedValues() {
  DbfWriter w;
  w.CodePageMark(0x64)
      .Field(dbf_testing::NumField("KWOTA", 5, 1))
      .Field(dbf_testing::DateField("DATA"))
      .Field(dbf_testing::LogicalField("OK"))
      .Field(dbf_testing::MemoField("UWAGI"));
  w.Record({12.5, Cell::Date(2024, 2, 29), true, "notatka"})
      .Record({Cell::Raw("*****"), Cell::Raw("20240230"), Cell::Raw("X"), Cell::Raw("       999")})
      .Record({1.0, Cell::Raw("2024 1 5"), false, "druga"});
  return w;
}

std::vector<TableSeed> TableSeeds() {
  std::vector<TableSeed> seeds;
  seeds.push_back({"foxpro26_fpt_852", AllTypes(0xF5, MemoFormat::kAuto, 64, 0x64)});
  seeds.push_back({"foxpro26_fpt_1250_blocks512", AllTypes(0xF5, MemoFormat::kAuto, 512, 0xC8, true)});
  seeds.push_back({"foxpro26_fpt_blocks1", AllTypes(0xF5, MemoFormat::kFpt, 1, 0x64)});
  seeds.push_back({"dbase3_dbt", AllTypes(0x83, MemoFormat::kAuto, 512, 0x64, true)});
  seeds.push_back({"foxbase_dbt", AllTypes(0xFB, MemoFormat::kAuto, 512, 0x00, true)});
  seeds.push_back({"dbase4_dbt", AllTypes(0x8B, MemoFormat::kAuto, 512, 0x64, true)});
  seeds.push_back({"dbase4_sql_dbt_blocks64", AllTypes(0xCB, MemoFormat::kAuto, 64, 0xC8)});
  seeds.push_back({"plain03_memo_fpt", AllTypes(0x03, MemoFormat::kFpt, 64, 0x64)});
  seeds.push_back({"plain03_memo_dbt3", AllTypes(0x03, MemoFormat::kDbt3, 512, 0x64, true)});
  seeds.push_back({"dbase4_sql43_memo_dbt", AllTypes(0x43, MemoFormat::kDbt4, 512, 0x64, true)});
  seeds.push_back({"plain03_437", NoMemo(0x03, 0x01, false)});
  seeds.push_back({"plain03_852", NoMemo(0x03, 0x64, true)});
  seeds.push_back({"plain03_unmarked", NoMemo(0x03, 0x00, true)});
  seeds.push_back({"dbase4_sql43", NoMemo(0x43, 0x03, false)});
  seeds.push_back({"dbase4_sql63", NoMemo(0x63, 0xC9, false)});
  seeds.push_back({"foxpro26_fpt_sorted", AllTypes(0xF5, MemoFormat::kAuto, 64, 0x64), kSort});
  seeds.push_back({"foxpro26_fpt_filtered_deleted", AllTypes(0xF5, MemoFormat::kAuto, 64, 0x64),
                   kFilter | kDeliverDeleted});
  seeds.push_back({"plain03_sorted_deleted", NoMemo(0x03, 0x64, true), kSort | kDeliverDeleted});
  seeds.push_back({"damaged_values", DamagedValues()});
  seeds.push_back({"memo_file_missing", DamagedValues(), 0, false});
  DbfWriter empty;
  empty.Field(dbf_testing::CharField("A", 1));
  seeds.push_back({"empty", empty});
  DbfWriter no_end;
  no_end.Field(dbf_testing::CharField("A", 3)).EndMark(false).Record({"abc"}).Record({"de"});
  seeds.push_back({"no_end_mark", no_end});
  return seeds;
}

bool IsFpt(const DbfWriter& w) {
  MemoFormat memo = w.layout().memo;
  if (memo == MemoFormat::kFpt) return true;
  if (memo != MemoFormat::kAuto) return false;
  switch (w.layout().version) {
    case 0x83: case 0xFB: case 0x8B: case 0xCB: case 0x43: case 0x63: return false;
    default: return true;
  }
}

const char* const kSqlSeeds[] = {
    "SELECT * FROM KONTA",
    "konta",
    "SELECT ID, NAZWA FROM konta WHERE KWOTA > 100 ORDER BY NAZWA DESC",
    "SELECT * FROM KONTA WHERE NAZWA LIKE 'Ł*' OR NAZWA LIKE '[a-ż]?#*' OR KOD LIKE '[!a-c]'",
    "SELECT * FROM KONTA WHERE DATA BETWEEN #1/1/2005# AND #2005-12-31# ORDER BY DATA, ID DESC;",
    "SELECT * FROM KONTA WHERE KOD IN ('A', 'b', Null) AND NOT AKTYWNY",
    "SELECT * FROM KONTA WHERE UWAGI IS NOT NULL ORDER BY UWAGI",
    "SELECT * FROM KONTA WHERE -KWOTA < -5.5 OR ILOSC = .5 OR ILOSC NOT BETWEEN 1 AND 2",
    "SELECT [ŁĄKA] FROM [KONTA] WHERE [ŁĄKA] <> 'x' ORDER BY [łąka]",
    "SELECT * FROM KONTA IN 'C:\\BAZA\\FIRMA01' [FoxPro 2.6;] WHERE ID = 3",
    "SELECT * FROM KONTA IN '' 'dBASE IV;DATABASE=c:\\baza\\Firma01' ORDER BY KOD ASC, KWOTA DESC",
    "SELECT * FROM PUSTA WHERE ID > 0 ORDER BY ID",
    "SELECT * FROM KONTA WHERE ((ID > 1) AND (ID < 10)) = True",
    "SELECT * FROM KONTA WHERE ZDJECIE IS NULL AND NAZWA NOT LIKE '*a*'",
    "SELECT * FROM KONTA WHERE AKTYWNY = -1 ORDER BY AKTYWNY, ZDJECIE",
    "SELECT * FROM KONTA WHERE NOT (KWOTA >= 0 OR KWOTA IS NULL) ORDER BY KWOTA",
    "SELECT * FROM KONTA WHERE NAZWA = \"abc\" OR NAZWA = 'ABC' OR NAZWA = 'it''s'",
    "SELECT * FROM KONTA WHERE 1",
    "SELECT * FROM KONTA WHERE Null",
    "SELECT * FROM KONTA WHERE NAZWA > 'm' ORDER BY NAZWA, KOD DESC, ID",
    "SELECT * FROM ..\\KONTA",
    "SELECT * FROM KONTA WHERE NAZWA = 5",
    "SELECT * FROM KONTA WHERE (((ID = 1)",
    "SELECT * FROM KONTA WHERE BRAK = 1",
    "DELETE FROM KONTA",
    "SELECT * FROM KONTA; x",
    "SELECT * FROM KONTA IN 'C:\\BAZA\\FIRMA01' [Paradox;]",
};

const char* const kPathSeeds[] = {
    "C:\\Dane\\FIRMA01\\PODMIOTY.DBF",
    "c:/dane/firma01/podmioty.dbf\npodmioty",
    "C:Dane\\Firma01\\..\\Firma02\\\nKSIEGA",
    "\\data\\Dane\\\\firma01\\.\\kv.tras",
    "D:\\data\\dane\\FIRMA01\\*.dbf",
    "d:\\DATA\\Dane\\firma01\\*.*",
    "..\\..\\..\\data\\Dane\\Księgi\\ROK2005.DBF\nrok2005",
    "Firma01\\podmioty.DBF\n..\\firma02\\ksiega",
    "E:\\\nPODMIOTY",
    "X:\\anything",
    "C:\\Dane\\Case\\abc\nABC",
    "C:\\Dane\\Case\\ABC\\",
    "/data/Dane/Case/A?c",
    "C:\\Dane\\FIRMA01\\PODMIOTY.DBF\\",
    "C:\\Dane\\Firma01\nPODMIOTY\nSELECT * FROM podmioty",
};

void Write(const stdfs::path& path, const std::string& bytes) {
  dbf_testing::WriteFile(path.string(), bytes);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUT_FOLDER\n", argv[0]);
    return 2;
  }
  const stdfs::path out(argv[1]);
  for (const char* sub : {"table", "memo", "sql", "path"}) stdfs::create_directories(out / sub);
  for (const TableSeed& seed : TableSeeds()) {
    std::string dbf = seed.writer.Bytes();
    dbf_testing::PutU8(&dbf, kSettingsByte, seed.settings);
    std::string memo = seed.writer.MemoBytes();
    std::string input = dbf;
    if (!memo.empty() && seed.memo_file) {
      input += IsFpt(seed.writer) ? "\n~FPT~\n" : "\n~DBT~\n";
      input += memo;
      if (seed.settings == 0) Write(out / "memo" / (std::string(seed.name) + ".memo"), memo);
    }
    Write(out / "table" / (std::string(seed.name) + ".dbf"), input);
  }
  int n = 0;
  for (const char* sql : kSqlSeeds) {
    char name[32];
    std::snprintf(name, sizeof name, "statement%02d.sql", ++n);
    Write(out / "sql" / name, sql);
  }
  n = 0;
  for (const char* path : kPathSeeds) {
    char name[32];
    std::snprintf(name, sizeof name, "path%02d.txt", ++n);
    Write(out / "path" / name, path);
  }
  return 0;
}
