// A test-only concrete parameters class and a small source installation laid
// out in a temporary folder, with upper-case DOS names:
//   <root>/DBFS/PODMIOTY.DBF           common table
//   <root>/DBFS/FIRM0001/DOK99.DBF     an entity's table of the year 1999
//   <root>/DBFS/ARCHIW/ARCH.DBF        archive table
//   <root>/CFG/USERS.DBF               configuration table
#pragma once

#include <string>

#include "core/tras_param.h"
#include "core/tras_recordset.h"
#include "tests/support/dbf_writer.h"
#include "tests/support/temp_dir.h"

namespace core_testing {

// Derives each folder from the installation path at the moment of the call, so a test sets the
// path and the year first and then connects or opens.
class TestParam : public CTrasParam {
 public:
  // The lower-case name and the backslash differ on purpose from the DBFS folder on disk, so opens
  // in these tests also depend on a lookup that ignores case.
  CString GetDbfsPath() override { return m_strPath + "\\dbfs"; }
  CString GetPodmiotPath() override { return GetDbfsPath() + "\\" + m_strPodmiotFolder; }
  CString GetArchiwPath() override { return GetDbfsPath() + "\\archiw"; }
  // The year 1999 gives 99, which turns the table name dok into dok99.
  CString GetAktYear() override { return m_strAktiYear.Right(2); }
  int LadujOkresy(CArray<_tagROKINFO, _tagROKINFO>& okresy) override {
    // A size of 0 empties the caller's array, and -1 leaves its growth step as it was.
    okresy.SetSize(0, -1);
    return 0;
  }
  int SetAktiPodmiotDane(CString folder) override {
    // The pointer is static, so this object becomes the source for every recordset, not just for
    // one. The folder is not checked here; a bad one shows up at the next open.
    CTrasRecordset::m_pParam = this;
    m_strPodmiotFolder = folder;
    m_strPodmiotName = folder;
    return 0;
  }
  CString GetNextPodmiotName(int) override { return CString(); }
};

class Installation {
 public:
  Installation() {
    using dbf_testing::Cell;
    using dbf_testing::DbfWriter;
    using dbf_testing::NameCase;
    std::string dbfs = dir_.Sub("DBFS");
    DbfWriter podmioty;
    podmioty.CodePageMark(0x64)
        .Field(dbf_testing::NumField("SYMBOL", 4))
        .Field(dbf_testing::CharField("NAZWA", 30))
        .Record({1, "Kowalski i Syn"})
        .Record({2, "Żabka"});
    podmioty.WriteTo(dbfs, "PODMIOTY", NameCase::kUpper);

    DbfWriter dok;
    // The rows hold the edge values the reader tests count on: 2.9 and -2.9 for truncation, -0.01
    // for a small negative amount, nulls in different columns, and a leap day.
    dok.CodePageMark(0x64)
        .Field(dbf_testing::CharField("OPIS", 20))
        .Field(dbf_testing::NumField("KWOTA", 10, 2))
        .Field(dbf_testing::NumField("ILOSC", 6, 1))
        .Field(dbf_testing::DateField("DATA"))
        .Field(dbf_testing::LogicalField("ZAPLAC"))
        .Record({"O'Neil \"x\"", 1234.5, 2.9, Cell::Date(1999, 3, 31), true})
        .Record({nullptr, -0.01, -2.9, nullptr, false})
        .Record({"ąćęłńóśźż", nullptr, 7.0, Cell::Date(2000, 2, 29), nullptr});
    dok.WriteTo(dir_.Sub("DBFS/FIRM0001"), "DOK99", NameCase::kUpper);

    DbfWriter arch;
    arch.Field(dbf_testing::NumField("NR", 3)).Record({7});
    arch.WriteTo(dir_.Sub("DBFS/ARCHIW"), "ARCH", NameCase::kUpper);

    DbfWriter users;
    users.Field(dbf_testing::CharField("US_PTH2DBF", 60)).Record({"c:\\dane"});
    users.WriteTo(dir_.Sub("CFG"), "USERS", NameCase::kUpper);
  }

  // The installation folder as a host would give it.
  CString path() const { return CString(dir_.path()); }
  const dbf_testing::TempDir& dir() const { return dir_; }

 private:
  dbf_testing::TempDir dir_;
};

}  // namespace core_testing
