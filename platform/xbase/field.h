// A field of a table as its descriptor declares it.
#pragma once

#include <cstdint>
#include <string>

namespace xbase {

// The type letters of FoxPro 2.6 and dBase III/IV tables.
enum class FieldType : char {
  kCharacter = 'C',
  kNumeric = 'N',
  kFloat = 'F',
  kLogical = 'L',
  kDate = 'D',
  kMemo = 'M',     // text memo
  kGeneral = 'G',  // binary memo (OLE object)
  kPicture = 'P',  // binary memo (picture)
};

struct FieldDescriptor {
  std::string name;    // as the descriptor stores it (upper case in most files)
  FieldType type = FieldType::kCharacter;
  int length = 0;      // bytes in the record
  int decimals = 0;
  int offset = 0;      // from the start of the record, after the deletion flag
};

}  // namespace xbase
