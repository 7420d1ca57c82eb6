// CKsiegowoscParam: the common base of the two bookkeeping sources. Both keep
// their tables in one layout: the installation folder, below it "dbfs" with
// the tables common to all entities (the entity table "podmioty" among them),
// below that one folder per entity, and in an entity folder the transfer
// marker "kv.tras" once its data has been transferred. The base owns the one
// recordset over the entity table that all entity operations share.
#pragma once

#include <functional>

#include "core/tras_param.h"
#include "core/tras_recordset.h"
#include "platform/afx/array.h"
#include "platform/afx/cstring.h"

class AFX_EXPORT CKsiegowoscParam : public CTrasParam {
 public:
  CKsiegowoscParam();
  // Deletes the entity set (closing it) before the base deletes the database.
  ~CKsiegowoscParam() override;

  // m_strPath + "\dbfs".
  CString GetDbfsPath() override;
  // GetDbfsPath() + "\" + m_strPodmiotFolder.
  CString GetPodmiotPath() override;
  // No archive folder: "".
  CString GetArchiwPath() override;
  // The last two characters of the year text (all of a shorter one).
  CString GetAktYear() override;

  // The entity operations of both sources, in this contract; each derived
  // header says only what its source reads and where it differs. Every one
  // of them reopens the entity set and passes over its rows in the table's
  // own order.
  //
  // The entity set, (re)opened over "podmioty" of the dbfs folder (both
  // sources: OpenPodmiotySetShared). Creating the set makes this object the
  // current source of all recordsets; a reopening reads the dbfs folder of
  // whichever object is current. After an engine failure: null, the set
  // deleted, nothing shown. Borrowed.
  virtual CTrasRecordset* OpenPodmiotySet() = 0;
  // Appends the folders of the entities whose folder lacks the transfer
  // marker; the number appended. An engine failure while scanning shows
  // message 8611 and gives the count reached. The base appends nothing and
  // returns 0.
  virtual int GetIloscNiePrzeniesionych(CArray<CString, CString>* pList);
  // Lists the folders of all entities; the number of rows, 0 when the set
  // cannot be opened or is empty. An engine failure while scanning shows
  // message 8611 and gives 0, the entries appended so far kept.
  virtual int GetIloscPodmiotow(CArray<CString, CString>* pList) = 0;
  // (From CTrasParam.) GetNextPodmiotName(position): the folder of the entity
  // at the zero-based position (a negative one counts as 0), in the form by
  // which it is selected; empty when the set cannot be opened or has no rows.
  // Catches nothing: a position at or past the last row lets the engine's
  // CDaoException through. SetAktiPodmiotDane(folder): makes this object the
  // current source, then the first entity whose folder equals `folder` byte
  // for byte (no trimming, no case folding) the current one. 0 whether or
  // not an entity matched (no match changes nothing); -1 after an engine
  // failure while scanning, with the members set before it kept. Shows
  // nothing.

  // Year filter of period loading, set by the host: 1 (and only 1) switches
  // it on, and then periods of years before m_nRokOd are skipped. Both start
  // at 0, filter off.
  LONG m_nFiltrRoku;
  LONG m_nRokOd;
  LONG m_nRezerwa1;  // no operation reads them
  LONG m_nRezerwa2;

 protected:
  // Whether the entity folder still lacks the transfer marker: true when
  // nothing named "kv.tras" (a file or a folder, in any case) is found in
  // GetDbfsPath() + "\" + folder. Never fails: a missing folder gives true.
  bool PodmiotNiePrzeniesiony(CString folder);
  // The one body of OpenPodmiotySet that both sources share.
  CTrasRecordset* OpenPodmiotySetShared();

  // The entity operations of both sources make one pass over the entity
  // table in one way; these helpers are that pass. What differs between the
  // sources is given to them as the choices below and as the function that
  // reads a row's folder.

  // When a listing empties the caller's list.
  enum class ListEmptying {
    kAlways,    // also when the set cannot be opened or has no rows (source 1's full list)
    kWhenRows,  // only once the set is open and has a row (source 2's lists)
    kNever,     // entries go after those already there (source 1's pending list)
  };
  // What an engine failure while the rows are read shows: nothing (the
  // selection) or message 8611 (the listings).
  enum class ScanFailure { kSilent, kShowNoAccess };
  // How a pass over the entity table ended.
  enum class ScanEnd {
    kNoRows,   // the set could not be opened or has no rows; no row was visited
    kEnd,      // every row was visited
    kStopped,  // the visitor asked to stop on the current row
    kFailed,   // an engine failure, caught and deleted (after message 8611 when asked)
  };
  // The folder text that a listing reads from the current row.
  using FolderOfRow = CString (*)(CTrasRecordset& set);
  // Whether a folder text is listed as pending without looking for its marker.
  using ListedUnchecked = bool (*)(const CString& folder);

  // The pass itself: opens the set through the virtual OpenPodmiotySet; calls
  // opened(has_rows) when given; when the set has rows, MoveFirst, then for
  // each row visit(set), which answers true to go on (MoveNext) or false to
  // stop on that row. A CDaoException from the opening to the end is caught
  // and deleted; other exceptions pass.
  ScanEnd ScanPodmioty(ScanFailure failure, const std::function<bool(CTrasRecordset&)>& visit,
                       const std::function<void(bool has_rows)>& opened = {});
  // The body of GetIloscPodmiotow: empties *pList (never null) as `emptying`
  // says and appends folder_of(row) for every row. The number of rows once
  // all are listed (0 when the set cannot be opened or is empty); after an
  // engine failure message 8611 and 0, the entries appended so far kept.
  int ListAllPodmioty(CArray<CString, CString>* pList, ListEmptying emptying, FolderOfRow folder_of);
  // The body of GetIloscNiePrzeniesionych: empties *pList (never null) as
  // `emptying` says and appends folder_of(row) for every row whose folder
  // lacks the transfer marker, or for which `unchecked` (when given) answers
  // true; the number appended, also after an engine failure (which shows
  // message 8611).
  int ListPendingPodmioty(CArray<CString, CString>* pList, ListEmptying emptying, FolderOfRow folder_of,
                          ListedUnchecked unchecked = nullptr);
  // The body of GetNextPodmiotName: the set opened and moved to the row at
  // the zero-based position (a negative one counts as 0); null when the set
  // cannot be opened or has no rows. Catches nothing: a position at or past
  // the last row lets the engine's CDaoException through.
  CTrasRecordset* OpenPodmiotySetAtRow(int position);

  CTrasRecordset* m_pPodmiotySet;

 private:
  // Whether a listing that empties its list as `emptying` says does so, once
  // the set has been opened (has_rows: it opened and has a row).
  static bool EmptiesNow(ListEmptying emptying, bool has_rows);
};
