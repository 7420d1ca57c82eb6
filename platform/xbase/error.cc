/*
 * Assembles one message from the failure's site and throws it in an Error that also carries the
 * parts separately.
 */
#include "platform/xbase/error.h"

namespace xbase {

void Raise(ErrorKind kind, const ErrorSite& site, std::string_view reason) {
  std::string message = "table \"";
  message.append(site.file);
  message += "\": ";
  // Any negative index becomes -1, while index 0 becomes record 1.
  std::int64_t record = site.recno >= 0 ? site.recno + 1 : -1;
  if (!site.field.empty()) {
    message += "field ";
    message.append(site.field);
    message += ' ';
    if (record >= 0) message += "of ";
  }
  if (record >= 0) {
    message += "record ";
    message += std::to_string(record);
    message += ' ';
  }
  message.append(reason);
  // Owned copies, because the site's views may die during unwinding.
  throw Error(kind, std::move(message), std::string(site.file), std::string(site.field), record);
}

}  // namespace xbase
