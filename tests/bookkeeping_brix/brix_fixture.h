// A source-2 installation built in a temporary folder, with upper-case DOS
// names and texts in code page 1250:
//   <root>/DBFS/PODMIOTY.DBF            PO_NAZWAK C(20), PO_NAZWA C(40)
//   <root>/DBFS/<folder>/LATA.DBF       LT_ROK C(6), LT_OD D, LT_DO D,
//                                       LT_WARIANT N(15,2), LT_BOZATW L
//   <root>/DBFS/<folder>/kv.tras        the transfer marker
// plus the table builders the source-2 tests share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/afx/cstring.h"
#include "tests/support/dbf_writer.h"
#include "tests/support/temp_dir.h"

namespace brix_testing {

using dbf_testing::Cell;
using dbf_testing::DbfWriter;
using dbf_testing::Row;

constexpr std::uint8_t kCp1250Mark = 0xC8;

// One row of "podmioty": the folder text and the entity's name.
struct Podmiot {
  Cell folder;
  Cell name;
};

// The entity table as source 2 writes it, `rows` in order.
inline DbfWriter PodmiotyTable(const std::vector<Podmiot>& rows) {
  DbfWriter w;
  w.CodePageMark(kCp1250Mark)
      .Field(dbf_testing::CharField("PO_NAZWAK", 20))
      .Field(dbf_testing::CharField("PO_NAZWA", 40));
  for (const Podmiot& p : rows) w.Record({p.folder, p.name});
  return w;
}

// One row of "lata".
struct Rok {
  Cell rok;
  Cell od = Cell::Date(2001, 1, 1);
  Cell do_ = Cell::Date(2001, 12, 31);
  Cell wariant = 0;
  Cell bozatw = false;
};

inline DbfWriter LataTable(const std::vector<Rok>& rows) {
  DbfWriter w;
  w.CodePageMark(kCp1250Mark)
      .Field(dbf_testing::CharField("LT_ROK", 6))
      .Field(dbf_testing::DateField("LT_OD"))
      .Field(dbf_testing::DateField("LT_DO"))
      .Field(dbf_testing::NumField("LT_WARIANT", 15, 2))
      .Field(dbf_testing::LogicalField("LT_BOZATW"));
  for (const Rok& r : rows) w.Record({r.rok, r.od, r.do_, r.wariant, r.bozatw});
  return w;
}

// The table's bytes with its records from `keep` on gone, the header still
// counting them all: a table cut short by a failed copy.
inline std::string CutShort(const DbfWriter& w, std::size_t keep) {
  std::string bytes = w.Bytes();
  bytes.resize(w.RecordOffset(keep));
  return bytes;
}

class Installation {
 public:
  Installation() : dbfs_(dir_.Sub("DBFS")) {}

  // The installation folder as a host gives it.
  CString path() const { return CString(dir_.path()); }
  const dbf_testing::TempDir& dir() const { return dir_; }
  const std::string& dbfs() const { return dbfs_; }

  void Podmioty(const std::vector<Podmiot>& rows) const { Podmioty(PodmiotyTable(rows)); }
  void Podmioty(const DbfWriter& table) const {
    table.WriteTo(dbfs_, "PODMIOTY", dbf_testing::NameCase::kUpper);
  }
  void PodmiotyBytes(const std::string& bytes) const { dbf_testing::WriteFile(dbfs_ + "/PODMIOTY.DBF", bytes); }

  // Creates the entity folder below DBFS (a path relative to it); returns it.
  std::string Entity(const std::string& folder) const { return dir_.Sub("DBFS/" + folder); }
  // Puts the transfer marker into the folder (relative to the installation).
  void Marker(const std::string& folder, const std::string& name = "kv.tras") const {
    dbf_testing::WriteFile(dir_.Sub(folder) + "/" + name, "");
  }
  void Lata(const std::string& folder, const std::vector<Rok>& rows) const { Lata(folder, LataTable(rows)); }
  void Lata(const std::string& folder, const DbfWriter& table) const {
    table.WriteTo(Entity(folder), "LATA", dbf_testing::NameCase::kUpper);
  }
  void LataBytes(const std::string& folder, const std::string& bytes) const {
    dbf_testing::WriteFile(Entity(folder) + "/LATA.DBF", bytes);
  }

 private:
  dbf_testing::TempDir dir_;
  std::string dbfs_;
};

}  // namespace brix_testing
