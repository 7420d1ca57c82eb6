// A source-1 installation laid out in a temporary folder as copied off a DOS
// machine, in upper-case names, with the tables in code page 852:
//   <root>/DBFS/PODMIOTY.DBF           entities: SYMBOL (number), NAZWA (text)
//   <root>/DBFS/FIRMnnnn/MIESIACE.DBF  an entity's months: ROK, MIESIAC, MBLOKADA
//   <root>/DBFS/FIRMnnnn/KV.TRAS       the transfer marker (a file or a folder)
// and a CLumoParam opened on it, with message boxes recorded.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bookkeeping/lumo_param.h"
#include "core/rok_info.h"
#include "core/tras_recordset.h"
#include "platform/afx/cstring.h"
#include "tests/support/dao_error.h"
#include "tests/support/dbf_writer.h"
#include "tests/support/message_recorder.h"
#include "tests/support/scoped_env.h"
#include "tests/support/string_lists.h"
#include "tests/support/temp_dir.h"

namespace lumo_testing {

using dbf_testing::Cell;
using dbf_testing::DaoErrorOf;
using dbf_testing::DbfWriter;
using dbf_testing::Fill;
using dbf_testing::MessageRecorder;
using dbf_testing::NameCase;
using dbf_testing::PolishLocale;
using dbf_testing::Row;
using dbf_testing::ScopedEnvironment;
using dbf_testing::Texts;

// Code page mark of code page 852 (Polish DOS).
constexpr std::uint8_t kMark852 = 0x64;

// The entity table with the given rows of {symbol, nazwa}. SYMBOL is wide
// and has a decimal, so that fractions, negative and out-of-range numbers fit.
inline DbfWriter PodmiotyTable(const std::vector<Row>& rows) {
  DbfWriter table;
  table.CodePageMark(kMark852)
      .Field(dbf_testing::NumField("SYMBOL", 14, 1))
      .Field(dbf_testing::CharField("NAZWA", 40));
  for (const Row& row : rows) table.Record(row);
  return table;
}

// A month table with the rows of {ROK, MIESIAC, MBLOKADA}.
inline DbfWriter MiesiaceTable(const std::vector<Row>& rows) {
  DbfWriter table;
  table.CodePageMark(kMark852)
      .Field(dbf_testing::NumField("ROK", 20, 1))
      .Field(dbf_testing::NumField("MIESIAC", 20, 1))
      .Field(dbf_testing::LogicalField("MBLOKADA"));
  for (const Row& row : rows) table.Record(row);
  return table;
}

// Keeps only the first `records` records of a written table while its header
// still counts them all: a table cut short by a failed copy.
inline void CutShort(const DbfWriter& table, const std::string& dbf_path, std::size_t records) {
  dbf_testing::WriteFile(dbf_path, table.Bytes().substr(0, table.RecordOffset(records)));
}

class Installation {
 public:
  // The installation lies in the temporary folder itself, or in the
  // subfolder `sub` of it.
  explicit Installation(const std::string& sub = "")
      : root_(sub.empty() ? dir_.path() : dir_.Sub(sub)), dbfs_(dir_.Sub(Join(sub, "DBFS"))) {}

  // The installation folder as the host gives it.
  CString path() const { return CString(root_); }
  // The temporary folder that holds it.
  const std::string& temp() const { return dir_.path(); }
  const std::string& dbfs() const { return dbfs_; }

  // Writes DBFS/PODMIOTY.DBF; returns its path.
  std::string WritePodmiotyTable(const DbfWriter& table) const {
    return table.WriteTo(dbfs_, "PODMIOTY", NameCase::kUpper).dbf;
  }
  std::string WritePodmioty(const std::vector<Row>& rows) const { return WritePodmiotyTable(PodmiotyTable(rows)); }

  // Creates the entity folder DBFS/<folder> (as spelled) and returns it.
  std::string EntityFolder(const std::string& folder) const { return dir_.Sub(Join(sub_dbfs(), folder)); }

  // Writes <folder>/MIESIACE.DBF, creating the folder; returns the table's path.
  std::string WriteMiesiaceTable(const std::string& folder, const DbfWriter& table) const {
    return table.WriteTo(EntityFolder(folder), "MIESIACE", NameCase::kUpper).dbf;
  }
  std::string WriteMiesiace(const std::string& folder, const std::vector<Row>& rows) const {
    return WriteMiesiaceTable(folder, MiesiaceTable(rows));
  }

  // Puts the transfer marker, spelled `name`, into the entity folder: an
  // empty file, or a folder of that name.
  void Mark(const std::string& folder, const std::string& name = "KV.TRAS", bool as_folder = false) const {
    std::string entity = EntityFolder(folder);
    if (as_folder) {
      dir_.Sub(Join(sub_dbfs(), folder + "/" + name));
    } else {
      dbf_testing::WriteFile(entity + "/" + name, "");
    }
  }

 private:
  static std::string Join(const std::string& a, const std::string& b) { return a.empty() ? b : a + "/" + b; }
  // DBFS relative to the temporary folder.
  std::string sub_dbfs() const { return dbfs_.substr(dir_.path().size() + 1); }

  dbf_testing::TempDir dir_;
  std::string root_;
  std::string dbfs_;
};

// A CLumoParam on an Installation with its database open, the message
// boxes it shows, under the Polish locale.
class LumoTest : public ::testing::Test {
 protected:
  // Points the object at the installation and opens its database.
  void Open() {
    param_.SetPath(inst_.path());
    param_.SetAktiYear("1999");
    ASSERT_EQ(param_.InitSourceDatabase(), 0);
  }

  // The entity's identity as the object holds it.
  struct Identity {
    LONG id;
    std::string folder;
    std::string name;
    bool operator==(const Identity& o) const { return id == o.id && folder == o.folder && name == o.name; }
    friend std::ostream& operator<<(std::ostream& os, const Identity& i) {
      return os << "{" << i.id << ", \"" << i.folder << "\", \"" << i.name << "\"}";
    }
  };
  Identity Current() {
    return {param_.GetPodmiotID(), param_.GetPodmiotFolder().str(), param_.GetPodmiotName().str()};
  }
  static constexpr LONG kNoEntity = -1;

  PolishLocale locale_;
  Installation inst_;
  MessageRecorder messages_;
  CLumoParam param_;
};

inline std::ostream& operator<<(std::ostream& os, const std::vector<std::string>& v) {
  os << "{";
  for (const std::string& s : v) os << " \"" << s << "\"";
  return os << " }";
}

}  // namespace lumo_testing
