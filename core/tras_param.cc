/*
 * Manages the life of a source's database object: the constructor leaves it null,
 * InitSourceDatabase creates it once and afterwards closes and reopens that same object, and the
 * destructor deletes it.
 */
#include "core/tras_param.h"

#include "core/source_text_check.h"
#include "core/tras_recordset.h"
#include "platform/afx/message_box.h"
#include "platform/dao/dao_database.h"
#include "platform/dao/dao_exception.h"
#include "res/resource.h"

CMap<BYTE, BYTE, BYTE, BYTE> CTrasParam::m_mapTypDok(10);

CTrasParam::CTrasParam() : m_strPath(""), m_lPodmiotID(-1), m_pSourceDatabase(nullptr) {}

CTrasParam::~CTrasParam() {
  if (m_pSourceDatabase != nullptr) {
    delete m_pSourceDatabase;
    m_pSourceDatabase = nullptr;
  }
  if (CTrasRecordset::m_pParam == this) CTrasRecordset::m_pParam = nullptr;
}

int CTrasParam::InitSourceDatabase() {
  try {
    if (m_pSourceDatabase == nullptr) {
      m_pSourceDatabase = new CDaoDatabase(nullptr);
    } else if (m_pSourceDatabase->IsOpen()) {
      m_pSourceDatabase->Close();
    }
    // Inside the try, so a folder that CheckFolderText refuses ends in the same message and -1 as
    // a failed open.
    CString folder = GetDbfsPath();
    // The folder goes into the connect text; one that could end it early is refused.
    CheckFolderText(folder);
    CString connect;
    connect.Format("FOXPRO 2.6; DATABASE=%s", folder.GetString());
    m_pSourceDatabase->Open(folder, FALSE, TRUE, connect);
    return 0;
  } catch (CDaoException* e) {
    // The exception is caught by pointer, so the handler must release it.
    e->Delete();
    AfxMessageBox(IDS_ZLA_SCIEZKA, MB_OK, static_cast<UINT>(-1));
    return -1;
  }
}
