// Source-3 installations laid out in a temporary folder, with upper-case
// DOS names, and the helpers that the sales tests share:
//   <root>/CFG/USERS.DBF         US_PTH2DBF C(120): the data-set folders
//   <root>/DBFS/OWNER.DBF        FI_NAZWA C(40): the default data set
//   <root>/<folder>/OWNER.DBF    further data sets
// The installation is reached as a source machine's is, through a drive:
// its folder is "I:\Fenn", drive I: standing for the temporary folder.
// Folder texts for "users" rows are written with "{root}" standing for the
// installation folder; expectations use "{lower}" for it in lower case.
#pragma once

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "core/tras_recordset.h"
#include "sales/fenn_param.h"
#include "tests/support/dbf_writer.h"
#include "tests/support/scoped_drive.h"
#include "tests/support/temp_dir.h"

namespace fenn_testing {

constexpr const char* kDefaultCompany = "Hurtownia Żółw Sp. z o.o.";
constexpr const char* kNoChoice = "Należy wybrać zestaw danych.";
constexpr const char* kCaption = "Wybierz ścieżkę do zestawów danych";

// Opens the data-set members to the tests.
class FennProbe : public CFennParam {
 public:
  using CFennParam::m_bZestawDanych;
  using CFennParam::m_strPodmiotName;
  using CFennParam::m_strZestawDanych;
};

inline std::string AsciiLower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

class Installation {
 public:
  Installation() : host_root_(dir_.Sub("Fenn")) { DataSet("DBFS", kDefaultCompany); }

  // The installation folder as the library is given it, "I:\Fenn".
  const std::string& root() const { return root_; }
  // The same folder as this machine names it.
  const std::string& host_root() const { return host_root_; }
  // "{root}" and "{lower}" replaced by the installation folder as given and
  // in lower case.
  std::string Fill(std::string text) const {
    Replace(&text, "{root}", root_);
    Replace(&text, "{lower}", AsciiLower(root_));
    return text;
  }

  // Writes CFG/USERS.DBF with one row per folder text (after Fill).
  void Users(const std::vector<std::string>& folders) const {
    dbf_testing::DbfWriter users;
    users.CodePageMark(0x64).Field(dbf_testing::CharField("US_NAZWA", 20)).Field(dbf_testing::CharField("US_PTH2DBF", 120));
    int n = 0;
    for (const std::string& f : folders) users.Record({"user" + std::to_string(++n), Fill(f)});
    users.WriteTo(dir_.Sub("Fenn/CFG"), "USERS", dbf_testing::NameCase::kUpper);
  }

  // A data set in folder `relative` (created with its parents) whose "owner"
  // names company.
  void DataSet(const std::string& relative, const std::string& company) const { Owner(relative, {company}); }
  // A folder whose "owner" table has no rows.
  void OwnerWithoutRows(const std::string& relative) const { Owner(relative, {}); }
  // A folder without an "owner" table.
  std::string Folder(const std::string& relative) const { return dir_.Sub("Fenn/" + relative); }

 private:
  void Owner(const std::string& relative, const std::vector<std::string>& companies) const {
    dbf_testing::DbfWriter owner;
    owner.CodePageMark(0x64).Field(dbf_testing::CharField("FI_NAZWA", 40)).Field(dbf_testing::CharField("FI_NIP", 13));
    for (const std::string& c : companies) owner.Record({c, "525-000-00-00"});
    owner.WriteTo(Folder(relative), "OWNER", dbf_testing::NameCase::kUpper);
  }

  static void Replace(std::string* text, const std::string& from, const std::string& to) {
    for (std::size_t at = text->find(from); at != std::string::npos; at = text->find(from, at + to.size())) {
      text->replace(at, from.size(), to);
    }
  }

  dbf_testing::TempDir dir_;
  dbf_testing::ScopedDrive drive_{'I', dir_.path()};
  std::string host_root_;
  std::string root_ = "I:\\Fenn";
};

// A parameters object on the installation with its source database open.
inline void Connect(CFennParam& param, const Installation& inst) {
  param.SetPath(inst.root().c_str());
  param.InitSourceDatabase();
}

}  // namespace fenn_testing
