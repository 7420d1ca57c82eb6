// CFileFind: a search for the files and folders of one folder whose names
// match a pattern, as the platform's finder does it. The folder part of the
// searched name goes through afx::fs::Resolve (either separator, a drive
// prefix, any case); the last component is the pattern, matched without
// regard to ASCII case, so that "X\\dbfs\\firm0001\\kv.tras" finds
// "KV.TRAS". FindFile takes a snapshot of the matches, sorted in byte order
// of their names; FindNextFile steps through it.
//
// Differences from the platform: the listing holds no "." and ".." entries
// (the platform lists them in folders other than a drive's root), so
// IsDots, kept for code written for the platform, is false for every match;
// GetRoot and GetFilePath give the folder as the caller wrote it, not made
// absolute; file attributes and times are not offered.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/afx/cstring.h"
#include "platform/afx/object.h"
#include "platform/afx/types.h"

namespace afx {

// Whether name matches pattern: "*" stands for any run of characters, "?"
// for exactly one character (a whole UTF-8 sequence), other characters for
// themselves with ASCII letters in either case. A pattern ending in ".*"
// also matches the name without that ending, so "*.*" matches every name
// and "kv.*" matches "KV" too, as on the platform.
AFX_EXPORT bool WildcardMatch(std::string_view pattern, std::string_view name);

}  // namespace afx

class AFX_EXPORT CFileFind : public CObject {
  DECLARE_DYNAMIC(CFileFind)
 public:
  CFileFind();
  ~CFileFind() override;
  CFileFind(const CFileFind&) = delete;
  CFileFind& operator=(const CFileFind&) = delete;

  // Starts a search (ending any earlier one) for pstrName: a folder part and
  // a pattern (WildcardMatch) as its last component; null means "*.*" in the
  // current folder. TRUE when at least one entry matches; FALSE when none
  // does, the name ends in a separator, or the folder cannot be resolved or
  // listed. After TRUE, call FindNextFile to step to the first match.
  BOOL FindFile(const char* pstrName = nullptr, DWORD dwUnused = 0);
  // Steps to the next match. Nonzero while further matches follow the one
  // it stepped to; zero when it stepped to the last one, and also when there
  // is none to step to (no search, or already at the last: the current
  // match stays).
  BOOL FindNextFile();
  // Ends the search; the accessors answer empty / FALSE until the next one.
  void Close();

  // Of the current match; empty / FALSE before the first FindNextFile.
  // The real entry name, as the folder holds it ("KV.TRAS").
  CString GetFileName() const;
  // GetRoot() followed by GetFileName().
  CString GetFilePath() const;
  // The name without its last "." and what follows ("KV" for "KV.TRAS").
  CString GetFileTitle() const;
  // The folder part of the searched name as the caller wrote it, up to and
  // including its last separator ("X\\dbfs\\firm0001\\"); empty when the
  // name had no folder part. Available once FindFile has succeeded.
  CString GetRoot() const;
  BOOL IsDirectory() const;
  // Whether the match is "." or "..".
  BOOL IsDots() const;

 private:
  struct Match {
    std::string name;
    bool is_directory = false;
  };
  const Match* Current() const;

  CString root_;
  std::vector<Match> matches_;
  // Index of the current match; -1 before the first step.
  int current_ = -1;
};
