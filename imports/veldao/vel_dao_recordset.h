// CVelDaoRecordset: the in-house recordset base. To the platform's recordset
// it adds typed readers of the current record (each fills an out-argument)
// and a few column and position services for hosts.
#pragma once

#include "imports/veltools/vel_string.h"
#include "platform/afx/cstring.h"
#include "platform/afx/ole_date_time.h"
#include "platform/afx/ole_variant.h"
#include "platform/dao/dao_recordset.h"

// What GetColumnInfo tells of one column.
struct AFX_EXPORT tagParametryKolumny {
  CString strNazwa;  // field name as the table stores it
  short nTyp = 0;    // dbText, dbDouble, dbBoolean, dbDate, dbMemo, dbLongBinary
  long lRozmiar = 0; // bytes in the record (0 for memo fields)
};

// GetExtColumnInfo adds the table's own declaration of the column.
struct AFX_EXPORT tagExtParametryKolumny : tagParametryKolumny {
  char chTypPola = 0;   // the type letter: C N F L D M G P
  short nDlugosc = 0;   // declared length
  short nDziesietne = 0;
};

class AFX_EXPORT CVelDaoRecordset : public CDaoRecordset {
  DECLARE_DYNAMIC(CVelDaoRecordset)
 public:
  explicit CVelDaoRecordset(CDaoDatabase* pDatabase = nullptr);
  ~CVelDaoRecordset() override;

  using CDaoRecordset::GetFieldValue;
  void GetFieldValue(LPCTSTR lpszName, COleVariant& varValue) override;
  void GetFieldValue(int nIndex, COleVariant& varValue) override;
  COleVariant GetFieldValue(LPCTSTR lpszName) override;
  COleVariant GetFieldValue(int nIndex) override;
  CString GetDefaultSQL() override;

  // The position of the current record in the recordset (VT_I4), Null at BOF/EOF.
  virtual COleVariant GetId();
  // Makes the record with that id current; false (position unchanged) when there is none.
  virtual bool MoveToId(COleVariant id);
  // Column `index` of the open recordset; false when there is no such column.
  virtual BOOL GetColumnInfo(int index, tagParametryKolumny& info);
  virtual BOOL GetExtColumnInfo(int index, tagExtParametryKolumny& info);

  // Typed readers of the named field of the current record. A Null value
  // gives 0 (number, int) or "" (text) and leaves a date untouched; a value of
  // another kind is converted where the conversion is exact, otherwise
  // CDaoException 3464 is raised. Engine failures pass as CDaoException.
  void GetFieldValue(const char* name, double& value);
  void GetFieldValue(const char* name, CString& value);
  void GetFieldValue(const char* name, COleDateTime& value);
  void GetFieldValue(const char* name, int& value);

 private:
  // Fills info (and *ext, the same object, when not null) from column `index`.
  BOOL FillColumnInfo(int index, tagParametryKolumny& info, tagExtParametryKolumny* ext);
};
