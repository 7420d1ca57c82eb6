#include "bookkeeping/ksiegowosc_param.h"

#include "platform/afx/file_find.h"
#include "platform/dao/dao_exception.h"

CKsiegowoscParam::CKsiegowoscParam()
    : m_nFiltrRoku(0), m_nRokOd(0), m_nRezerwa1(0), m_nRezerwa2(0), m_pPodmiotySet(nullptr) {}

CKsiegowoscParam::~CKsiegowoscParam() {
  if (m_pPodmiotySet != nullptr) {
    delete m_pPodmiotySet;
    m_pPodmiotySet = nullptr;
  }
}

CString CKsiegowoscParam::GetDbfsPath() { return m_strPath + "\\dbfs"; }

CString CKsiegowoscParam::GetPodmiotPath() { return GetDbfsPath() + "\\" + m_strPodmiotFolder; }

CString CKsiegowoscParam::GetArchiwPath() { return CString(); }

CString CKsiegowoscParam::GetAktYear() { return m_strAktiYear.Right(2); }

int CKsiegowoscParam::GetIloscNiePrzeniesionych(CArray<CString, CString>*) { return 0; }

bool CKsiegowoscParam::PodmiotNiePrzeniesiony(CString folder) {
  CString path = GetDbfsPath() + "\\" + folder + "\\" + "kv.tras";
  CFileFind finder;
  return !finder.FindFile(path, 0);
}

CTrasRecordset* CKsiegowoscParam::OpenPodmiotySetShared() {
  try {
    if (m_pPodmiotySet == nullptr) {
      m_pPodmiotySet = new CTrasRecordset(GetSourceDatabase());
      CTrasRecordset::m_pParam = this;
    } else if (m_pPodmiotySet->IsOpen()) {
      m_pPodmiotySet->Close();
    }
    m_pPodmiotySet->OpenCommonPodmiotRecordset("podmioty");
    return m_pPodmiotySet;
  } catch (CDaoException* e) {
    e->Delete();
    delete m_pPodmiotySet;
    m_pPodmiotySet = nullptr;
    return nullptr;
  }
}
