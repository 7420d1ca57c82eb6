/*
 * Turns failures of the engine and of the file layer into one line of text ending, where known, in
 * advice to the user. DescribeEngineError only reads the exception; ThrowEngineError uses it, then
 * deletes the exception and throws the text as a data error. FileFailureText words file errors
 * with the same advice constants, so both routes tell the user the same thing.
 */
#include "host/base/engine_error.h"

#include "host/base/host_error.h"
#include "platform/afx/file_system.h"
#include "platform/dao/dao_constants.h"
#include "platform/dao/dao_exception.h"

namespace tras_host {
namespace {

constexpr const char* kAccessAdvice = "let the user running tras read that folder and its files";
constexpr const char* kReadAdvice = "check that the files can be read";

// What the user can do, by the engine's error number.
const char* Advice(long code) {
  switch (code) {
    case dao_error::kTableNotFound:
      return "check the table name: a table is a .dbf file of that folder";
    case dao_error::kNotValidPath:
      return "check the folder (and --drive for paths with a drive letter)";
    case dao_error::kDamagedFile:
      return "the file is damaged or no FoxPro/dBase table; copy it again from the source machine";
    case dao_error::kTableCutShort:
      return "the table file is cut short; copy it again from the source machine";
    case dao_error::kBadFieldValue:
    case dao_error::kBadMemoPointer:
      return "the table or its memo file is damaged at that record; repair it in the source program or copy it again";
    case dao_error::kMemoTooLarge:
      return "the memo file is damaged at that record, or the memo is really that long: then give --max-memo MB "
             "to read it";
    case dao_error::kAccessDenied:
      return kAccessAdvice;
    case dao_error::kDiskError:
      return kReadAdvice;
    case dao_error::kTooFewParameters:
    case dao_error::kItemNotFound:
      return "check the field names in --where and --order";
    case dao_error::kSyntaxInExpression:
    case dao_error::kNotSelect:
    case dao_error::kSyntaxInFrom:
    case dao_error::kSyntaxInSelect:
    case dao_error::kCharactersAfterEnd:
      return "check the --where and --order expressions";
    case dao_error::kTypeMismatch:
      return "compare fields with values of their own kind";
    default:
      // Null means no advice for this number; the text then ends after the error number.
      return nullptr;
  }
}

}  // namespace

std::string DescribeEngineError(const CException* e, const std::string& context) {
  std::string text = context;
  const auto* dao = dynamic_cast<const CDaoException*>(e);
  // A DAO exception without error info has no number to look up and takes the general path below,
  // as other exceptions do. That path dereferences e, so e must not be null.
  if (dao != nullptr && dao->m_pErrorInfo != nullptr) {
    // The closing full stop and blanks go because the error number follows in the same sentence:
    // "Cannot open. " becomes "Cannot open (error N)".
    std::string description = dao->m_pErrorInfo->m_strDescription.str();
    while (!description.empty() && (description.back() == '.' || description.back() == ' ')) description.pop_back();
    text += ": " + description + " (error " +
            std::to_string(dao->m_pErrorInfo->m_lErrorCode) + ")";
    if (const char* advice = Advice(dao->m_pErrorInfo->m_lErrorCode)) {
      text += "; ";
      text += advice;
    }
    return text;
  }
  CString description = e->ErrorText();
  text += ": " + (description.IsEmpty() ? std::string("an engine failure without a description") : description.str());
  return text;
}

std::string FileFailureText(const afx::fs::Error& error) {
  if (error.failure == afx::fs::Failure::kNotPermitted) {
    return "access to \"" + error.path + "\" is not permitted (" + error.detail + "); " + kAccessAdvice;
  }
  return "\"" + error.path + "\": " + error.detail + "; " + kReadAdvice;
}

void ThrowEngineError(CException* e, const std::string& context) {
  // The text must be complete before Delete, since the description is read from the exception
  // itself.
  std::string text = DescribeEngineError(e, context);
  e->Delete();
  ThrowDataError(text);
}

}  // namespace tras_host
